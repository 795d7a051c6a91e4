// libFuzzer target: random expressions, subjects and templates through the whole engine.
// Input: one flag byte, then expression, subject and template separated by NUL bytes,
// each read as UTF-8 so that any UTF-16 unit can appear.
#include "regex/regexengine.h"
#include "text/apperror.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const bool caseInsensitive = data[0] & 1;
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)).split('\0');
    const auto part = [&](qsizetype i) {
        return i < parts.size() ? QString::fromUtf8(parts[i]) : QString();
    };
    RegexEngine engine;
    engine.setExpression(part(0));
    engine.setCaseInsensitive(caseInsensitive);
    const QString subject = part(1);
    try {
        qsizetype last = 0;
        for (bool found = engine.exec(subject); found; found = engine.execNext()) {
            const qsizetype pos = engine.matchPos();
            if (pos < 1 || pos < last || pos - 1 + engine.matchLen() > subject.size())
                __builtin_trap();
            last = pos;
            for (int g = 1; g <= engine.groupCount(); ++g)
                (void)engine.match(g);
        }
        (void)engine.replaceAll(subject, part(2));
    } catch (const AppError&) {
    }
    return 0;
}
