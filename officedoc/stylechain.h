#pragma once

#include <QHash>
#include <QString>

#include <optional>

// A chain of styles each based on the one before (Word's based-on, OpenDocument's parent)
// longer than this is a loop: the styles word processors write go a few levels deep.
constexpr int kMaxStyleChain = 32;

// The value of the style `name` over the chain of styles it is based on: `parentOf(name)`
// names the style it is based on (empty for none), and `resolve(name, base)` makes its value,
// where calling `base()` gives the value of its parent, resolved the same way, or none when
// it has no parent or the chain has gone kMaxStyleChain styles deep. A style found in `memo`
// is taken from there, and each one resolved is put there.
template <typename Value, typename ParentOf, typename Resolve>
Value resolveStyleChain(const QString& name, const ParentOf& parentOf, const Resolve& resolve,
                        QHash<QString, Value>* memo = nullptr, int depth = 0) {
    if (memo) {
        if (const auto found = memo->constFind(name); found != memo->constEnd())
            return *found;
    }
    const QString parent = parentOf(name);
    const auto base = [&]() -> std::optional<Value> {
        if (parent.isEmpty() || depth >= kMaxStyleChain)
            return std::nullopt;
        return resolveStyleChain<Value>(parent, parentOf, resolve, memo, depth + 1);
    };
    Value value = resolve(name, base);
    if (memo)
        memo->insert(name, value);
    return value;
}
