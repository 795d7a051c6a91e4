#include "bench/officertf.h"

namespace {

constexpr char kHeader[] =
    "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff31507\\deff0\\stshfdbch31505"
    "\\stshfloch31506\\stshfhich31506\\stshfbi31507\\deflang1033\\deflangfe1033\\themelang1033"
    "{\\fonttbl{\\f0\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New "
    "Roman;}{\\f13\\fbidi \\fnil\\fcharset134\\fprq2{\\*\\panose 02010600030101010101}SimSun;}"
    "{\\f37\\fbidi \\fswiss\\fcharset0\\fprq2{\\*\\panose 020f0502020204030204}Calibri;}}"
    "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;}"
    "{\\*\\defchp \\f31506\\fs22 }{\\*\\defpap \\ql \\li0\\ri0\\sa160\\sl259\\slmult1"
    "\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 }"
    "{\\stylesheet{\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\wrapdefault\\aspalpha"
    "\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 \\rtlch\\fcs1 \\af31507\\afs22\\alang1025 "
    "\\ltrch\\fcs0 \\f31506\\fs22\\lang1033\\langfe1033\\cgrid\\langnp1033\\langfenp1033 "
    "\\snext0 \\sqformat \\spriority0 Normal;}}"
    "{\\*\\rsidtbl \\rsid4923121\\rsid7417233}"
    "{\\*\\generator Microsoft Word 16.0;}{\\info{\\title Interview}{\\author Transcriber}"
    "{\\creatim\\yr2026\\mo11\\dy3\\hr10\\min4}}"
    "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\\gutter0\\ltrsect\r\n";

constexpr char kParagraph[] =
    "\\pard \\ltrpar\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\wrapdefault\\aspalpha"
    "\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 {\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 "
    "\\insrsid4923121 ";
constexpr char kBold[] = "{\\rtlch\\fcs1 \\ab\\af31507 \\ltrch\\fcs0 \\b\\insrsid7417233 ";

void appendEscaped(QByteArray& rtf, QChar c) {
    const char16_t u = c.unicode();
    if (u == u'\\' || u == u'{' || u == u'}') {
        rtf += '\\';
        rtf += char(u);
    } else if (u < 0x80) {
        rtf += char(u);
    } else if (u <= 0xFF) {
        static const char digits[] = "0123456789abcdef";
        rtf += "\\'";
        rtf += digits[u >> 4];
        rtf += digits[u & 15];
    } else {
        rtf += "\\u" + QByteArray::number(u < 0x8000 ? int(u) : int(u) - 65536) + "\\'3f";
    }
}

} // namespace

QByteArray officeStyleRtf(const QString& text) {
    QByteArray rtf = kHeader;
    rtf.reserve(text.size() * 5 / 2);
    int word = 0;
    rtf += kParagraph;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            rtf += "}\\par\r\n";
            rtf += kParagraph;
            continue;
        }
        if (c == u' ' && ++word % 15 == 0) {
            // The next word bold, in a run of its own.
            rtf += ' ';
            rtf += kBold;
            qsizetype end = i + 1;
            while (end < text.size() && text[end] != u' ' && text[end] != u'\r' &&
                   text[end] != u'\n')
                ++end;
            for (qsizetype k = i + 1; k < end; ++k)
                appendEscaped(rtf, text[k]);
            rtf += '}';
            i = end - 1;
            continue;
        }
        appendEscaped(rtf, c);
    }
    rtf += "}\\par}";
    return rtf;
}
