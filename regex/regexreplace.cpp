#include "regex/regexreplace.h"

namespace {

constexpr int kNoGroup = ReplaceTemplate::kNoGroup;

bool isDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Reads the digits at `i`, moving `i` past them; the value saturates at kNoGroup.
int readNumber(QStringView text, qsizetype& i) {
    int value = 0;
    while (i < text.size() && isDigit(text[i])) {
        value = qMin(value * 10 + (text[i].unicode() - u'0'), kNoGroup);
        ++i;
    }
    return value;
}

} // namespace

QString literalTemplate(QStringView text) {
    QString replaceTemplate;
    replaceTemplate.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'$' || c == u'\\')
            replaceTemplate += u'\\';
        replaceTemplate += c;
    }
    return replaceTemplate;
}

ReplaceTemplate::ReplaceTemplate(QStringView text) {
    QString literal;
    qsizetype literalFrom = 0;
    qsizetype i = 0;
    const auto addGroup = [&](int group) {
        if (!literal.isEmpty())
            m_pieces.append({literal, -1, literalFrom});
        literal.clear();
        m_pieces.append({{}, group, i});
    };
    while (i < text.size()) {
        const QChar c = text[i];
        if (literal.isEmpty())
            literalFrom = i;
        if (c == u'\\') {
            literal += i + 1 < text.size() ? text[i + 1] : c;
            i += 2;
            continue;
        }
        if (c != u'$' || i + 1 >= text.size()) {
            literal += c;
            ++i;
            continue;
        }
        const QChar next = text[i + 1];
        if (next == u'&') {
            addGroup(0);
            i += 2;
        } else if (isDigit(next)) {
            qsizetype j = i + 1;
            addGroup(readNumber(text, j));
            i = j;
        } else if (next == u'{') {
            qsizetype j = i + 2;
            int group = -1;
            if (j < text.size() && text[j] == u'&') {
                group = 0;
                ++j;
            } else if (j < text.size() && isDigit(text[j])) {
                group = readNumber(text, j);
            }
            if (group >= 0 && j < text.size() && text[j] == u'}') {
                addGroup(group);
                i = j + 1;
            } else {
                literal += c;
                ++i;
            }
        } else {
            literal += c;
            ++i;
        }
    }
    if (!literal.isEmpty())
        m_pieces.append({literal, -1, literalFrom});
}
