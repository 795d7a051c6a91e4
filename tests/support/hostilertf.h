#pragma once

// The hostile RTF documents, with the text each must read as: the command-line tool's table
// of hostile inputs runs them, and the reader's two paths (into the editor's document and
// into the text alone) are held to the same text over them.

#include <QByteArray>
#include <QList>
#include <QString>

struct HostileRtf {
    const char* name;
    QByteArray rtf;
    QString text; // as a text save writes it: a CR LF after the last line
};

inline const QList<HostileRtf>& hostileRtfDocuments() {
    using namespace Qt::StringLiterals;
    static const QList<HostileRtf> documents = {
        {"RtfNested100000GroupsDeep",
         "{\\rtf1 " + QByteArray(100'000, '{') + "deep" + QByteArray(100'000, '}') + "}",
         u"deep\r\n"_s},
        {"RtfBinLargerThanTheFile", "{\\rtf1 before\\bin999999999 xyz}", u"before\r\n"_s},
        {"RtfUnicodeOutOfRangeAndU0", "{\\rtf1 a\\u99999999?b\\u-99999?c\\u0?d\\u65?e}",
         u"a\uffffb\u8000cdAe\r\n"_s},
        {"RtfUnterminatedGroups", "{\\rtf1 {\\b bold {\\i more", u"bold more\r\n"_s},
        {"RtfParameterOfElevenDigits", "{\\rtf1 \\fs99999999999 huge \\fs2147483647 too}",
         u"huge too\r\n"_s},
    };
    return documents;
}
