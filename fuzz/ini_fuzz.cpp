// libFuzzer target: random bytes as a code list file.
// Oracles: read as an editable file and saved unchanged, it gives back the bytes read; its
// table is the loader's table of those bytes; edited, saved and read again, it gives the
// table it held after the edit.
#include "codelist/codelistfile.h"
#include "codelist/loadtagfile.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/inireader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QTemporaryDir>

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

QString describe(const TTagInfo& t) {
    return QStringList{
        t.Name,      t.Abbr,     t.BeginTag,    t.EndTag,  QString::number(t.Color.packed()),
        t.ColorText, t.IconFile, t.Description, t.RegExpr, t.RegExprCase,
        t.Parent,    t.Memo}
        .join(u'|');
}

void expectSameTable(const char* what, const TTagArray& expected, const TTagArray& found) {
    if (found.size() != expected.size())
        fail(what, u"%1 entries instead of %2"_s.arg(found.size()).arg(expected.size()));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (describe(found[i]) != describe(expected[i]))
            fail(what, u"entry %1: %2\ninstead of %3"_s.arg(i).arg(describe(found[i]),
                                                                   describe(expected[i])));
    }
}

// The loader's table of `bytes`, or nothing when the loader refuses them.
std::optional<TTagArray> loaderTable(QByteArrayView bytes, const NarrowCodePage& narrow) {
    static const QTemporaryDir folder;
    const QString path = folder.filePath(u"codes.ini"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), bytes.size()) != bytes.size())
        fail("cannot write", path);
    file.close();
    TTagArray tags;
    try {
        LoadTagFile(IniReader(path, narrow), tags);
    } catch (const AppError&) {
        return std::nullopt;
    }
    return tags;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const NarrowCodePage gbk(u"GBK"_s);
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CodeListFile file = CodeListFile::fromBytes(bytes, gbk);
    if (file.toBytes() != bytes)
        fail("saved unchanged, the file's bytes changed");
    if (const std::optional<TTagArray> loaded = loaderTable(bytes, gbk))
        expectSameTable("the editable file and the loader read other tables:", *loaded,
                        file.tags());

    // Edits of every kind, with text the narrow code page may lack (the file then turns
    // UTF-8) and characters that mean something in an ini file.
    if (file.size() > 0) {
        TTagInfo first = file.tag(0);
        first.Description = u"edited; [x]=y # \u4E2D \U0001F600"_s;
        first.BeginTag = first.BeginTag + u"<\u00E9>"_s;
        first.RegExpr = QString();
        file.setTag(0, first);
    }
    TTagInfo added;
    added.Name = u"Added = [new]"_s;
    added.Abbr = u"Add"_s;
    added.BeginTag = u"<A=1>"_s;
    added.EndTag = u"</A;>"_s;
    added.ColorText = u"00FF80"_s;
    added.Color = ColorValue::fromCodeListText(added.ColorText);
    added.RegExpr = u"\\b(a|b)\\b"_s;
    file.insert(file.size(), added);
    file.move(file.size() - 1, 0);
    if (file.size() > 2)
        file.remove(2);
    const TTagArray edited = file.tags();
    const CodeListFile again = CodeListFile::fromBytes(file.toBytes(), gbk);
    expectSameTable("edited, saved and read again, the table changed:", edited, again.tags());
    return 0;
}
