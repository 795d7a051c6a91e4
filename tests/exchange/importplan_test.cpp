#include "exchange/importplan.h"
#include "exchange/qdpxreader.h"
#include "exchange/qdpxwriter.h"
#include "segments/codeddocument.h"
#include "tests/exchange/exchangecorpus.h"
#include "tests/testutil.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/lines.h"
#include "text/textfile.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const NarrowCodePage& western() {
    static const NarrowCodePage page(u"windows-1252"_s);
    return page;
}

QByteArray projectOf(const TTagArray& tags, const QStringList& texts) {
    QList<CodedDocument> documents;
    for (qsizetype i = 0; i < texts.size(); ++i)
        documents.append(codeDocument(tags, u"doc %1.txt"_s.arg(i + 1), texts[i]));
    return projectArchiveBytes(tags, documents, u"corpus"_s);
}

TEST(ImportPlan, ImportWritesTheCodeListAndTheDocuments) {
    TempFolder folder;
    const TTagArray tags = corpusCodes(2);
    const QString text = u"a<K0>b\U0001F600</K0>\r\nc\nd\r\n"_s;
    const ImportedProject project =
        readProjectArchive(projectOf(tags, {text}), u"p.qdpx"_s, western());
    const QString out = folder.path(u"new/sub"_s);
    writeImportedProject(project, out);
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({u"codes.ini"_s, u"doc 1.txt"_s}));
    const QByteArray document = TempFolder::read(out + u"/doc 1.txt"_s);
    ASSERT_TRUE(document.startsWith("\xFF\xFE"));
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(document.constData() + 2),
                                 (document.size() - 2) / 2),
              u"a<K0>b\U0001F600</K0>\r\nc\r\nd\r\n"_s);
    EXPECT_TRUE(TempFolder::read(out + u"/codes.ini"_s).startsWith("\xEF\xBB\xBF[Code 0]\r\n"));

    const QString file = folder.write(u"file"_s, "x");
    EXPECT_THROW(writeImportedProject(project, file + u"/out"_s), AppError);
}

// A document is written as it is handed over, in pieces, with the bytes saveTextLinesUtf16
// writes of its lines: a CR LF cut between two pieces is one break, a lone CR or LF is CR LF,
// a last line gets its break, even one that ends in NUL.
TEST(ImportPlan, DocumentsWrittenInPiecesAreTheLinesOfTheirText) {
    const QList<QStringList> cases{
        {u"a\r"_s, u"\nb"_s},
        {u"a\r"_s, u"\r\n"_s, u"\n"_s},
        {u"x\n"_s, QString(), u"\ny"_s, QString(u'\0')},
        {},
        {u"\r"_s},
        {QString(3 << 20, u'w') + u'\r', u"\n\U0001F600"_s},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        TempFolder folder;
        ImportedProject project;
        project.documents.append({u"d.txt"_s, {}, 0, {}});
        const ImportPlan plan = planImport(project, folder.path(u"out"_s));
        writeImportPlan(plan, corpusCodes(1),
                        [&](qsizetype, const std::function<void(QStringView)>& piece) {
                            for (const QString& part : cases[i])
                                piece(part);
                        });
        const QString expected = folder.path(u"expected.txt"_s);
        saveTextLinesUtf16(expected, splitLines(cases[i].join(QString())));
        EXPECT_EQ(TempFolder::read(plan.documentPaths[0]), TempFolder::read(expected)) << i;
    }
}

// Names that fit stay as they are, also where a shortened one would have been the same;
// shortened ones keep their extension and stay apart regardless of letter case.
TEST(ImportPlan, PlannedNamesFitTheFileSystem) {
    ImportedProject project;
    const QString stem(40, u'n');
    for (const QString& name :
         QStringList{stem + u"X.txt"_s, stem + u"Y.txt"_s, u"short.txt"_s,
                     QString(20, u'n') + u".txt"_s, stem.first(19) + u"\u00e9.txt"_s})
        project.documents.append({name, {}, 0, {}});
    // 24 bytes: 20 for the stem, 4 for ".txt".
    const ImportPlan plan =
        planImport(project, u"/nowhere/out"_s, QString(30, u'q') + u".tessmark"_s, 24);
    QStringList names;
    for (const QString& path : plan.documentPaths)
        names.append(QFileInfo(path).fileName());
    EXPECT_EQ(names, QStringList({QString(16, u'n') + u" (2).txt"_s,
                                  QString(16, u'n') + u" (3).txt"_s, u"short.txt"_s,
                                  QString(20, u'n') + u".txt"_s, stem.first(19) + u".txt"_s}));
    EXPECT_EQ(QFileInfo(plan.projectPath).fileName(), QString(15, u'q') + u".tessmark"_s);
    EXPECT_EQ(plan.shortened.size(), 4);
    EXPECT_EQ(plan.paths().size(), 7);
}

} // namespace
