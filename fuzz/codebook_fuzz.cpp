// libFuzzer target: random bytes as a REFI-QDA codebook (.qdc). Oracles: a codebook that is
// read becomes a code list which, written as a codebook and read again, gives the same tree:
// the same codes in the same order, each nested in the same code, with the same name,
// description and memo, and the colour it had where it had one; the code list made of it is
// the first one; and writing that list gives the bytes written the first time.
#include "exchange/codebooklist.h"
#include "exchange/codebookxml.h"
#include "text/apperror.h"
#include "text/codepage.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "oracle failed: %s %s\n", what, detail.toUtf8().constData());
    std::abort();
}

QString describe(const CodebookCode& c) {
    return u"%1 name \"%2\" in %3 colour %4 description \"%5\" memo \"%6\""_s.arg(
        QString::number(c.group), c.name, QString::number(c.parent), c.colorText, c.description,
        c.memo);
}

QString describe(const TTagInfo& t) {
    return QStringList{t.Name,      t.Abbr,        t.BeginTag, t.EndTag,
                       t.ColorText, t.Description, t.Parent,   t.Memo}
        .join(u'|');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const NarrowCodePage western(u"windows-1252"_s);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Codebook read;
    try {
        read = readCodebookFile(bytes, u"in.qdc"_s);
    } catch (const AppError&) {
        return 0; // a refusal is an answer
    }
    const TTagArray tags = codeListFromCodebook(read, western);
    const QByteArray written = codebookFileBytes(tags);
    Codebook again;
    try {
        again = readCodebookFile(written, u"written.qdc"_s);
    } catch (const AppError& error) {
        fail("the codebook written is refused:", error.message());
    }
    if (again.size() != read.size())
        fail("written and read again, the number of codes changed:",
             u"%1 instead of %2"_s.arg(again.size()).arg(read.size()));
    // The code list names each code once: a name it cannot hold, or one an earlier code has,
    // is made anew there, and the codebook written from it carries that name.
    QStringList listNames;
    for (const TTagInfo& tag : tags) {
        if (!tag.isSeparator())
            listNames.append(tag.Name);
    }
    if (listNames.size() != read.size())
        fail("the code list holds another number of codes than the codebook");
    if (QSet<QString>(listNames.begin(), listNames.end()).size() != listNames.size())
        fail("two codes of the code list have one name");
    for (qsizetype i = 0; i < read.size(); ++i) {
        CodebookCode expected = read[i];
        // Half of a surrogate pair, which no file can hold, is U+FFFD in the code list.
        for (qsizetype c = 0; c < expected.name.size(); ++c) {
            const bool pairedHigh = expected.name[c].isHighSurrogate() &&
                                    c + 1 < expected.name.size() &&
                                    expected.name[c + 1].isLowSurrogate();
            if (pairedHigh)
                ++c;
            else if (expected.name[c].isSurrogate())
                expected.name[c] = QChar::ReplacementCharacter;
        }
        if (expected.name.isEmpty() || expected.name == u"-")
            expected.name = u"Code %1"_s.arg(i + 1);
        else if (listNames[i] != expected.name && !listNames[i].startsWith(expected.name + u" ("_s))
            fail("the code list renamed a code it could hold:",
                 u"%1\ninstead of\n%2"_s.arg(listNames[i], expected.name));
        expected.name = listNames[i];
        if (expected.colorText.isEmpty())
            expected.colorText = again[i].colorText;
        expected.guid = again[i].guid;
        const CodebookCode& found = again[i];
        if (describe(found) != describe(expected))
            fail("written and read again, a code changed:",
                 u"code %1: %2\ninstead of %3"_s.arg(i).arg(describe(found), describe(expected)));
    }
    const TTagArray tagsAgain = codeListFromCodebook(again, western);
    for (qsizetype i = 0; i < tags.size() && i < tagsAgain.size(); ++i) {
        if (describe(tagsAgain[i]) != describe(tags[i]))
            fail("the code list of the codebook read again differs:",
                 u"entry %1: %2\ninstead of %3"_s.arg(i).arg(describe(tagsAgain[i]),
                                                             describe(tags[i])));
    }
    if (tagsAgain.size() != tags.size())
        fail("the code list of the codebook read again has another size");
    if (codebookFileBytes(tagsAgain) != written)
        fail("written a second time, the codebook's bytes changed");
    return 0;
}
