// libFuzzer target: random bytes as a code list file, through decoding and the ini parser.
#include "text/codepage.h"
#include "text/inireader.h"
#include "text/textdecode.h"

#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const NarrowCodePage gbk(u"GBK"_s);
    const QString text =
        decodeText(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), gbk);
    for (const IniSection& section : parseIniText(text)) {
        for (const QString& line : section.lines) {
            if (!line.contains(u'='))
                __builtin_trap();
        }
    }
    return 0;
}
