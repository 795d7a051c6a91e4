// The project file: paths relative to it, so that the folder can move; what a hand-edited or
// broken file gives; a failed write leaves the old file.
#include "project/projectfile.h"
#include "tests/testutil.h"
#include "text/apperror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The folder is renamed after writing, so a stored absolute path would lead to a place that is
// gone. Document paths are relative to the project file's folder and become absolute again when
// read.
TEST(ProjectFile, PathsAreStoredRelativeAndFollowTheMovedFolder) {
    TempFolder folder;
    QDir(folder.path({})).mkpath(u"study/interviews"_s);
    const QString root = folder.path(u"study"_s);
    Project project(root + u"/study.tessmark"_s);
    project.setCodeListPath(root + u"/codes.ini"_s);
    // The result counts the documents really added. Three paths are given, but
    // interviews/../interviews/anna.txt becomes interviews/anna.txt once cleaned and equals the
    // first, which leaves 2.
    EXPECT_EQ(project.addDocuments({root + u"/interviews/anna.txt"_s, root + u"/ben.rtf"_s,
                                    root + u"/interviews/../interviews/anna.txt"_s}),
              2)
        << "the same file named twice is one document";
    project.write();

    const QByteArray written = TempFolder::read(project.path());
    EXPECT_TRUE(written.contains("codelist=codes.ini\n")) << written.toStdString();
    // Both lines are searched as one text, which also fixes their order: documents are written in
    // the order they were added.
    EXPECT_TRUE(written.contains("document=interviews/anna.txt\ndocument=ben.rtf\n"))
        << written.toStdString();

    ASSERT_TRUE(QDir().rename(root, folder.path(u"moved"_s)));
    const QString moved = folder.path(u"moved"_s);
    const Project read = Project::read(moved + u"/study.tessmark"_s);
    EXPECT_EQ(read.codeListPath(), moved + u"/codes.ini"_s);
    EXPECT_EQ(read.documentPaths(),
              (QStringList{moved + u"/interviews/anna.txt"_s, moved + u"/ben.rtf"_s}));
}

TEST(ProjectFile, AHandWrittenFileReads) {
    TempFolder folder;
    // No signature, CR LF, blanks, comments, keys in other case, a document named twice, one
    // with backslashes, one elsewhere, and a missing one: all kept, none dropped.
    const QString path =
        folder.write(u"p.tessmark"_s, "; mine\r\n[project]\r\n CodeList = lists/codes.ini \r\n"
                                      "[Documents]\r\ndocument = a.txt\r\nDOCUMENT=sub\\b.txt\r\n"
                                      "document=a.txt\r\ndocument=/elsewhere/c.rtf\r\n"
                                      "document=missing.txt\r\nother=x\r\n"
                                      "document=M\xC3\xBCller.txt\r\n");
    const Project project = Project::read(path);
    const QString root = folder.path({});
    // The key is CodeList, with blanks around it and around its value. Neither the letter case nor
    // the blanks may reach the path.
    EXPECT_EQ(project.codeListPath(), QDir::cleanPath(root + u"/lists/codes.ini"_s));
    // Six document lines give five paths: the second a.txt falls away, and "other=x" is no
    // document. The backslash in sub\b.txt is read as a folder separator, and the absolute path
    // stays outside the project's folder.
    EXPECT_EQ(
        project.documentPaths(),
        (QStringList{QDir::cleanPath(root + u"/a.txt"_s), QDir::cleanPath(root + u"/sub/b.txt"_s),
                     u"/elsewhere/c.rtf"_s, QDir::cleanPath(root + u"/missing.txt"_s),
                     QDir::cleanPath(root + u"/M\u00FCller.txt"_s)}))
        << "UTF-8 without a signature reads as UTF-8";
}

TEST(ProjectFile, WhatCannotBeReadIsAnErrorNamingTheFile) {
    TempFolder folder;
    // Three different failures: nothing at the path, a folder where a file is expected, and a
    // readable file that has sections but no [Project].
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"missing", folder.path(u"none.tessmark"_s)},
        {"folder", folder.path({})},
        {"not a project", folder.write(u"codes.tessmark"_s, "[Hardship]\nbegin=<H>\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Project::read(c.path);
            // FAIL leaves the whole test, so the cases after one that wrongly reads are not tried.
            FAIL() << "read";
        } catch (const AppError& error) {
            // The message is expected to hold the full path, written with the system's own
            // separators, so the path is brought into that form before it is compared.
            EXPECT_TRUE(error.message().contains(
                QDir::toNativeSeparators(QFileInfo(c.path).absoluteFilePath())))
                << error.message().toStdString();
        }
    }
}

TEST(ProjectFile, AFailedWriteLeavesTheFileAsItWas) {
    TempFolder folder;
    // A path below a regular file cannot be created, whatever rights the user has. A folder
    // without write permission would not stop an administrator, and the test would then depend on
    // who runs it.
    const QString blocker = folder.write(u"blocker"_s, "a file, not a folder");
    Project project(blocker + u"/p.tessmark"_s);
    project.addDocuments({folder.path(u"a.txt"_s)});
    EXPECT_THROW(project.write(), AppError);
    EXPECT_EQ(TempFolder::read(blocker), "a file, not a folder");
}

TEST(ProjectFile, MemosKeepTheirLinesAndGoWithTheirDocuments) {
    TempFolder folder;
    const QString root = folder.path({});
    Project project(root + u"/p.tessmark"_s);
    project.addDocuments({root + u"/anna.txt"_s, root + u"/ben.txt"_s, root + u"/cleo.txt"_s});
    // The memo mixes what could end or change its line: a semicolon, brackets, an equals sign,
    // backslashes and two kinds of line break. The last character lies outside the 16-bit range,
    // so it takes two QChars in memory and four bytes in UTF-8.
    const QString memo =
        u"Tired; we stopped early.\r\n[Ask again] a=b \\ C:\\path\n\u4E2D\U0001F600"_s;
    project.setMemo(0, memo);
    project.setMemo(2, u"third"_s);
    project.write();
    const Project read = Project::read(project.path());
    EXPECT_EQ(read.memo(0), QString(memo).remove(u'\r')) << "CR LF kept as one line break";
    EXPECT_EQ(read.memo(1), QString());
    EXPECT_EQ(read.memo(2), u"third"_s);
    EXPECT_EQ(read.documentCount(), 3) << "a memo's lines are not documents";

    Project changed = read;
    // The later documents move down by one: ben.txt, without a memo, becomes 0 and cleo.txt
    // becomes 1. Memos kept by number alone would now give ben.txt's place the wrong text.
    changed.removeDocument(0);
    EXPECT_EQ(changed.memo(0), QString());
    EXPECT_EQ(changed.memo(1), u"third"_s) << "the memo goes with its document";
}

// Paths and memos come back exactly, whatever they begin or end with or hold; what needs no
// escape is written as before.
TEST(ProjectFile, PathsAndMemosReadBackExactly) {
    TempFolder folder;
    const QString root = folder.path({});
    Project project(root + u"/p.tessmark"_s);
    // A bare backslash in a document line is read as a folder separator, as sub\b.txt shows above.
    // The name back\slash.txt must therefore be written in another form to come back as one file
    // name. The blanks at the ends need the same care, since plain ones are trimmed on reading.
    const QStringList documents{root + u"/ lead.txt"_s,
                                root + u"/trail.txt "_s,
                                root + u"/tab\t.txt"_s,
                                root + u"/back\\slash.txt"_s,
                                root + u"/\"quoted\".txt"_s,
                                root + u"/line\nbreak.txt"_s,
                                u"/elsewhere/ dir /c.rtf\u00A0 "_s,
                                root + u"/plain.txt"_s};
    // Stops the test if a path was refused or taken for a duplicate, because the loops below use
    // the indexes 0 to 7.
    ASSERT_EQ(project.addDocuments(documents), documents.size());
    project.setCodeListPath(root + u"/codes.ini\t"_s);
    // One memo per document, in the same order. The fourth holds a real tab and also the plain
    // texts \t and \x20, which must not become the same thing when read. QChar(1) stands apart
    // from its literal because in "\x1control" the "c" would count as a hex digit.
    const QStringList memos{u"  two blanks before"_s,
                            u"after\t"_s,
                            QChar(1) + u"control\x7F"_s,
                            u"a\tb \\t \\x20"_s,
                            u" "_s,
                            u"\n\nbreaks first"_s,
                            u"\\"_s,
                            u"plain"_s};
    for (qsizetype i = 0; i < memos.size(); ++i)
        project.setMemo(i, memos[i]);
    project.write();
    const QByteArray written = TempFolder::read(project.path());
    // Ordinary paths and memos stay readable in the file: the line breaks around the text show
    // that no quotes or escapes were added.
    EXPECT_TRUE(written.contains("\ndocument=plain.txt\n")) << written.data();
    EXPECT_TRUE(written.contains("\ntext=plain\n")) << written.data();
    const Project read = Project::read(project.path());
    EXPECT_EQ(read.documentPaths(), documents);
    EXPECT_EQ(read.codeListPath(), root + u"/codes.ini\t"_s);
    for (qsizetype i = 0; i < memos.size(); ++i)
        EXPECT_EQ(read.memo(i), memos[i]) << i;
    // Written again from what was read: the same bytes.
    read.write();
    // If reading undid an escape that writing did not put back in the same way, the file would
    // change at each save without any edit.
    EXPECT_EQ(TempFolder::read(project.path()), written);
}

// A file written by hand: backslashes in a memo's document, the escapes code lists know, and a
// file written before paths and memos were escaped.
TEST(ProjectFile, HandWrittenMemosReadAsCodeListsReadThem) {
    TempFolder folder;
    const QString path = folder.write(
        u"p.tessmark"_s, "[Project]\n[Documents]\ndocument=sub\\b.txt\ndocument=c.txt\n"
                         "[Memo]\ndocument=sub\\b.txt\ntext= a\\tb\\qc\\x41\\\\n\\nd \n"
                         "[Memo]\ndocument=c.txt\ntext=C:\\\\new\\nline\n");
    const Project read = Project::read(path);
    // The memo sections repeat sub\b.txt with its backslash. They must not count as further
    // documents, and the first memo has to find its document under that spelling.
    ASSERT_EQ(read.documentCount(), 2);
    EXPECT_EQ(read.memo(0), u"a\\tb\\qc\\x41\\n\nd"_s);
    EXPECT_EQ(read.memo(1), u"C:\\new\nline"_s);
    // Another document added: both memos stay, and so do their lines.
    Project::update(path, [&](Project& p) { return p.addDocuments({p.folder() + u"/d.txt"_s}); });
    const QByteArray after = TempFolder::read(path);
    // The blank after "text=" is still there although the memo was read without it, so an
    // unchanged memo keeps its own line and is not written out anew.
    EXPECT_TRUE(after.contains("[Memo]\ndocument=sub\\b.txt\ntext= a\\tb")) << after.data();
    const Project again = Project::read(path);
    EXPECT_EQ(again.memo(0), read.memo(0));
    EXPECT_EQ(again.memo(1), read.memo(1));
}

// A project file linked from elsewhere names its documents beside the file itself.
TEST(ProjectFile, ALinkedProjectFileFindsItsDocumentsBesideTheRealFile) {
    TempFolder folder;
    QDir(folder.path({})).mkpath(u"real/interviews"_s);
    QDir(folder.path({})).mkpath(u"desk"_s);
    const QString real =
        folder.write(u"real/p.tessmark"_s,
                     "[Project]\ncodelist=codes.ini\n[Documents]\ndocument=interviews/a.txt\n");
    const QString link = folder.path(u"desk/p.tessmark"_s);
    ASSERT_TRUE(QFile::link(real, link));
    Project project = Project::read(link);
    // path() stays the link the user opened, while folder() is that of the file it points to.
    // Taken from the link's folder, the document would be looked for at desk/interviews/a.txt,
    // which does not exist.
    EXPECT_EQ(project.path(), link);
    EXPECT_EQ(project.folder(), folder.path(u"real"_s));
    EXPECT_EQ(project.documentPaths(), QStringList{folder.path(u"real/interviews/a.txt"_s)});
    EXPECT_EQ(project.codeListPath(), folder.path(u"real/codes.ini"_s));
    // Written through the link, the link stays and the real file changes.
    project.addDocuments({folder.path(u"real/b.txt"_s)});
    project.write();
    // Both checks are needed: a write that put a new file in the link's place would leave the
    // link's path readable, but the real file would be unchanged and the two would drift apart.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(TempFolder::read(real).contains("\ndocument=b.txt\n"));
}

// A Word document's coded RTF copy takes its place: its line and its memo's section are
// rewritten where they stand, every other line is as it was.
TEST(ProjectFile, AReplacedDocumentKeepsItsPlaceAndItsMemo) {
    TempFolder folder;
    const QByteArray before = "\xEF\xBB\xBF; study\n[Project]\ncodelist=codes.ini\n[Documents]\n"
                              "document=anna.txt\ndocument=ben.docx\ndocument=cleo.txt\n"
                              "[Memo]\ndocument=ben.docx\n; by phone\ntext=Short.\n"
                              "[Memo]\ndocument=cleo.txt\ntext=Long.\n";
    const QString path = folder.write(u"study.tessmark"_s, before);
    // Replacing changes the entry at index 1 where it is. Removing ben.docx and adding ben.rtf
    // would put it after cleo.txt and lose the memo.
    const Project changed = Project::update(path, [&folder](Project& project) {
        project.replaceDocument(1, folder.path(u"ben.rtf"_s));
        return true;
    });
    QByteArray expected = before;
    // QByteArray::replace changes both places where the name stands, the line in [Documents] and
    // the one in [Memo]. The comment "; by phone" inside the memo's section has to stay.
    expected.replace("ben.docx", "ben.rtf");
    EXPECT_EQ(TempFolder::read(path), expected);
    EXPECT_EQ(changed.documentPaths(),
              (QStringList{folder.path(u"anna.txt"_s), folder.path(u"ben.rtf"_s),
                           folder.path(u"cleo.txt"_s)}));
    EXPECT_EQ(changed.memo(1), u"Short."_s);
}

TEST(ProjectFile, SharedNamesAreToldApartByTheirFolder) {
    TempFolder folder;
    const QString root = folder.path({});
    Project project(root + u"/p.tessmark"_s);
    project.addDocuments(
        {root + u"/2023/anna.txt"_s, root + u"/2024/anna.txt"_s, root + u"/ben.txt"_s});
    // The folder is added just to names that occur more than once, so ben.txt stays short.
    EXPECT_EQ(project.shownNames(),
              (QStringList{u"anna.txt (2023)"_s, u"anna.txt (2024)"_s, u"ben.txt"_s}));
    // With one anna.txt left its folder is no longer shown, so shown names depend on the whole
    // list and can change when another document goes. They are no lasting key for a document; its
    // path is.
    project.removeDocument(0);
    EXPECT_EQ(project.shownNames(), (QStringList{u"anna.txt"_s, u"ben.txt"_s}));
    EXPECT_EQ(project.indexOf(root + u"/ben.txt"_s), 1);
}

// The window holds the project it read; the file may change beside it (a colleague, a
// script, an editor). Each change the window makes starts from the file as it is then.
struct OutsideEdit {
    const char* name;
    QByteArray file; // what the file holds when the window makes its change
    // Run by Project::update on the project as it was just read from the file, so it must find
    // documents by path and not by an index from the held copy.
    std::function<bool(Project&)> change;
    QStringList documents; // file names, in order, after the change
    QStringList memos;     // of those documents
    QStringList kept;      // lines of the file that must still be in it
};

TEST(ProjectFile, AChangeIsMadeOnTopOfWhatTheFileHoldsNow) {
    // The text has an unknown key, an unknown section and a comment between two documents. A
    // writer that built the file from the project's own data would drop them.
    const QByteArray start = "\xEF\xBB\xBF; our study\n[Project]\ncodelist=codes.ini\n"
                             "owner=Dana\n[Documents]\ndocument=anna.txt\n"
                             "; ben added by hand\ndocument=ben.txt\n"
                             "[Memo]\ndocument=anna.txt\ntext=first talk\n[Notes]\nwho=us\n";
    const QList<OutsideEdit> cases = {
        {"AddKeepsADocumentAddedOutside",
         start + "",
         [](Project& p) {
             p.addDocuments({p.folder() + u"/cleo.txt"_s});
             return true;
         },
         {u"anna.txt"_s, u"ben.txt"_s, u"cleo.txt"_s},
         {u"first talk"_s, QString(), QString()},
         {u"; our study"_s, u"owner=Dana"_s, u"; ben added by hand"_s, u"[Notes]"_s, u"who=us"_s}},
        {"MemoKeepsADocumentRemovedOutside",
         QByteArray(start).replace("document=ben.txt\n", ""),
         [](Project& p) {
             // ben.txt was removed from the file after the window read it. Its absence from the
             // expected documents shows that a change to a memo does not bring it back.
             p.setMemo(p.indexOf(p.folder() + u"/anna.txt"_s), u"second"_s);
             return true;
         },
         {u"anna.txt"_s},
         {u"second"_s},
         {u"; ben added by hand"_s, u"owner=Dana"_s}},
        {"MemoKeepsAMemoWrittenOutside",
         start + "[Memo]\ndocument=ben.txt\ntext=from outside\n",
         [](Project& p) {
             p.setMemo(p.indexOf(p.folder() + u"/anna.txt"_s), u"mine"_s);
             return true;
         },
         {u"anna.txt"_s, u"ben.txt"_s},
         {u"mine"_s, u"from outside"_s},
         {u"who=us"_s}},
        {"RemoveLeavesTheOthersAndTheirComments",
         start,
         [](Project& p) {
             // The memo "first talk" has to go with anna.txt, while the comment right after its
             // line belongs to ben.txt and stays.
             p.removeDocument(p.indexOf(p.folder() + u"/anna.txt"_s));
             return true;
         },
         {u"ben.txt"_s},
         {QString()},
         {u"; ben added by hand"_s, u"[Notes]"_s}},
        {"CodeListChangesItsLineOnly",
         start,
         [](Project& p) {
             p.setCodeListPath(p.folder() + u"/other.ini"_s);
             return true;
         },
         {u"anna.txt"_s, u"ben.txt"_s},
         {u"first talk"_s, QString()},
         {u"codelist=other.ini"_s, u"owner=Dana"_s}},
    };
    for (const OutsideEdit& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const QString path = folder.write(u"p.tessmark"_s, start);
        Project held = Project::read(path); // what the window holds
        // The order is what matters here: the project is read from the first text, then the file
        // changes, then the change is made. Just the held project's path is passed on, so nothing
        // it remembers can reach the file.
        folder.write(u"p.tessmark"_s, c.file);
        const Project written = Project::update(held.path(), c.change);
        const Project read = Project::read(path);
        QStringList names;
        QStringList memos;
        for (qsizetype i = 0; i < read.documentCount(); ++i) {
            names.append(QFileInfo(read.documentPaths()[i]).fileName());
            memos.append(read.memo(i));
        }
        EXPECT_EQ(names, c.documents);
        EXPECT_EQ(memos, c.memos);
        EXPECT_EQ(written.documentPaths(), read.documentPaths()) << "update gives what it wrote";
        // Split into lines so that a kept line must match as a whole. The first one, "; our
        // study", matches because QString::fromUtf8 leaves out the signature in front of it.
        const QStringList lines = QString::fromUtf8(TempFolder::read(path)).split(u'\n');
        for (const QString& line : c.kept)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString() << " was lost";
        // Lines added or changed have to go into the existing sections; a second [Project] would
        // mean that a new project was put after the old text.
        EXPECT_EQ(lines.filter(u"[Project]"_s).size(), 1);
    }
}

TEST(ProjectFile, AFileThatIsNoLongerAProjectIsNotOverwritten) {
    TempFolder folder;
    const QString path = folder.write(u"p.tessmark"_s, "[Project]\n[Documents]\ndocument=a.txt\n");
    const QByteArray other = "this is no project any more, but someone's notes\n";
    folder.write(u"p.tessmark"_s, other);
    bool changed = false;
    try {
        // The function notes that it was called and returns true. It must not be reached, because
        // the file is read first and that fails.
        Project::update(path, [&changed](Project&) { return changed = true; });
        ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
        // The message has to say that the change was not saved, and to which file, as the user
        // would otherwise take the edit for done.
        EXPECT_TRUE(error.message().contains(u"not written"_s)) << error.what();
        EXPECT_TRUE(error.message().contains(QDir::toNativeSeparators(path))) << error.what();
    }
    EXPECT_FALSE(changed);
    EXPECT_EQ(TempFolder::read(path), other);
    QFile::remove(path);
    // A missing file is an error for update, unlike for write, which creates one in the tests
    // above.
    EXPECT_THROW(Project::update(path, [](Project&) { return true; }), AppError);
    EXPECT_FALSE(QFile::exists(path)) << "a project deleted outside was written again";
}

} // namespace
// A blank last line is a line of the file like any other: written again, it stays, and a
// file written twice is the same both times.
TEST(ProjectFile, ABlankLastLineStays) {
    TempFolder folder;
    const QString path =
        folder.write(u"p.tessmark"_s, "; notes\n[Project]\n[Documents]\ndocument=a.txt\n\n");
    // The first write adds the signature that the text above lacks, so the second result is
    // compared with the first and not with the original.
    Project::read(path).write();
    const QByteArray once = TempFolder::read(path);
    // Two line breaks at the end mean that the blank line is still there. Dropping it, or adding
    // one more at each write, would make the file differ after saves that change nothing.
    EXPECT_TRUE(once.endsWith("document=a.txt\n\n")) << once.data();
    Project::read(path).write();
    EXPECT_EQ(TempFolder::read(path), once);
}
