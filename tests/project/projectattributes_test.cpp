// The documents' variables and values in the project file: what is written reads back
// exactly, changes made outside stay, and a project without them is written as before.
#include "project/projectfile.h"
#include "tests/fullfilesystem.h"
#include "tests/testutil.h"
#include "text/apperror.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Reads the file from disk again at each call, so a check on its result sees what was really
// written and not what a Project still holds in memory.
QString text(const QString& path) {
    return QString::fromUtf8(TempFolder::read(path));
}

// Names and values that an ini line could misread: "=", comment and section marks, quotes,
// backslashes (one before "e" or "q", which quoted names use), blanks at the ends, line breaks.
TEST(ProjectAttributes, NamesAndValuesReadBackExactly) {
    TempFolder folder;
    const QString root = folder.path({});
    Project project(root + u"/p.tessmark"_s);
    project.addDocuments({root + u"/anna.txt"_s, root + u"/ben.txt"_s, root + u"/cleo.txt"_s});
    // The order counts: variables[i] is paired with values[i] below, 16 of each, and the list read
    // back must have the same order and types. The names "document" and "name" are also keys the
    // project file uses itself, so a variable called "document" must not be taken for the line
    // that says whose values a section holds.
    const QList<Variable> variables = {
        {u"site"_s, VariableType::Text},
        {u"age"_s, VariableType::Number},
        {u"since"_s, VariableType::Date},
        {u"consent"_s, VariableType::YesNo},
        {u"a=b"_s, VariableType::Text},
        {u";not a comment"_s, VariableType::Text},
        {u"#nor this"_s, VariableType::Text},
        {u"[not a section]"_s, VariableType::Text},
        {u"  lead"_s, VariableType::Text},
        {u"trail\t"_s, VariableType::Text},
        {u"two\nlines"_s, VariableType::Text},
        {u"\"quoted\"=x"_s, VariableType::Text},
        {u"back\\e\\q\\\\"_s, VariableType::Text},
        {u"document"_s, VariableType::Text},
        {u"Größe 年齢"_s, VariableType::Text},
        {u"name"_s, VariableType::Text},
    };
    for (const Variable& variable : variables)
        ASSERT_TRUE(project.addVariable(variable.name, variable.type))
            << variable.name.toStdString();
    const QStringList values = {u"Leipzig"_s,    u"61"_s,   u"2024-02-29"_s, u"yes"_s,
                                u"x=y"_s,        u";v"_s,   u"#v"_s,         u"[v]"_s,
                                u"  lead"_s,     u"end "_s, u"one\ntwo"_s,   u"\"q\"=\\e"_s,
                                u"C:\\x20\\n"_s, u"d"_s,    u"Lyon ü 中"_s,  u"n"_s};
    // Document 0 takes the values in order and document 2 takes them backwards: for i = 1, "age"
    // is "61" in document 0 and values[14], "Lyon ü 中", in document 2. That setValue must still
    // succeed, so a value is not checked against its variable's type. Document 1 is left without
    // values.
    for (qsizetype i = 0; i < variables.size(); ++i) {
        ASSERT_TRUE(project.setValue(0, variables[i].name, values[i]));
        ASSERT_TRUE(project.setValue(2, variables[i].name, values[values.size() - 1 - i]));
    }
    project.write();
    const QString written = text(project.path());
    // The line breaks in the searched text pin whole lines, so an escaped or quoted form of a
    // plain name such as site would fail here.
    EXPECT_TRUE(written.contains(u"\n[Variable]\nname=site\ntype=text\n"_s))
        << written.toStdString();
    EXPECT_TRUE(written.contains(u"\n[Variable]\nname=consent\ntype=yes/no\n"_s));
    // The document line comes first, with the path relative to the project's folder, and the
    // values follow in the order the variables were added.
    EXPECT_TRUE(written.contains(u"\n[Values]\ndocument=anna.txt\nsite=Leipzig\nage=61\n"_s));
    EXPECT_EQ(written.count(u"document=ben.txt"_s), 1)
        << "a document without values has no [Values] section";

    const Project read = Project::read(project.path());
    EXPECT_EQ(read.variables(), variables);
    EXPECT_EQ(read.documentCount(), 3) << "a [Values] section names no new document";
    for (qsizetype i = 0; i < variables.size(); ++i) {
        SCOPED_TRACE(variables[i].name.toStdString());
        EXPECT_EQ(read.value(0, variables[i].name), values[i]);
        // A null QString equals an empty one in Qt, so this accepts either for a document that has
        // no value.
        EXPECT_EQ(read.value(1, variables[i].name), QString());
        EXPECT_EQ(read.value(2, variables[i].name), values[values.size() - 1 - i]);
    }
    // The written bytes were checked through the reader above. Writing again shows the other
    // direction: the reader kept enough to give the same text, escapes and order included.
    read.write();
    EXPECT_EQ(text(project.path()), written) << "written again from what was read: the same";
}

// What a hand-written file may hold, read conservatively: nothing given is lost.
TEST(ProjectAttributes, AHandWrittenFileReadsWithoutLosingAValue) {
    TempFolder folder;
    // The first [Values] section stands before [Documents], so its values have to be kept until
    // anna.txt is known as a document. It also gives "site" twice, leaves "age" empty and uses
    // "region", which no [Variable] section declares.
    const QString path = folder.write(u"p.tessmark"_s, "[Values]\n"
                                                       "document=anna.txt\n"
                                                       "site = Leipzig \n"
                                                       "region=Saxony\n"
                                                       "age=\n"
                                                       "site=second\n"
                                                       "[Project]\n[Documents]\ndocument=anna.txt\n"
                                                       "document=ben.txt\n"
                                                       "[Variable]\nName=site\nType=Text\n"
                                                       "[Variable]\nname=age\ntype=Number\n"
                                                       "[Variable]\nname=site\ntype=date\n"
                                                       "[Variable]\nname=score\ntype=integer\n"
                                                       "[Values]\ndocument=gone.txt\nsite=Lyon\n"
                                                       "[Values]\ndocument=ben.txt\nage=70\n");
    const Project read = Project::read(path);
    // The [Variable] sections give site, age and score in file order. The second "site", of type
    // date, changes nothing, so the type stays Text. "region" comes last although its line stands
    // above the declarations.
    EXPECT_EQ(read.variables(), (QList<Variable>{{u"site"_s, VariableType::Text},
                                                 {u"age"_s, VariableType::Number},
                                                 {u"score"_s, VariableType::Text},
                                                 {u"region"_s, VariableType::Text}}))
        << "declared first (a name declared twice once, an unknown type as text), then the "
           "names only values give";
    EXPECT_EQ(read.value(0, u"site"_s), u"Leipzig"_s) << "the first value, blanks around it off";
    EXPECT_EQ(read.value(0, u"region"_s), u"Saxony"_s);
    EXPECT_EQ(read.value(0, u"age"_s), QString());
    // The index follows the [Documents] list, where ben.txt is second, and not the order of the
    // [Values] sections, where it is third.
    EXPECT_EQ(read.value(1, u"age"_s), u"70"_s);
    EXPECT_EQ(read.value(1, u"site"_s), QString()) << "gone.txt's value is no one else's";
    // Taken before the write, which replaces the file. The three signature bytes are the one
    // difference allowed: the second "site" line, the empty "age" and the section for gone.txt
    // must still be there, though the values read do not show them.
    const QByteArray before = TempFolder::read(path);
    read.write();
    EXPECT_EQ(TempFolder::read(path), "\xEF\xBB\xBF" + before)
        << "unchanged values keep their lines";
}

// The project is written first and changed after it is read again, so that rename and remove have
// to deal with lines already in the file, not just with values in memory.
TEST(ProjectAttributes, RenameCarriesValuesAndRemoveDropsThem) {
    TempFolder folder;
    const QString root = folder.path({});
    Project project(root + u"/p.tessmark"_s);
    project.addDocuments({root + u"/anna.txt"_s, root + u"/ben.txt"_s});
    ASSERT_TRUE(project.addVariable(u"site"_s, VariableType::Text));
    ASSERT_TRUE(project.addVariable(u"age"_s, VariableType::Number));
    // The other type makes no difference: a name identifies a variable, and the second call must
    // leave the first declaration as it is.
    EXPECT_FALSE(project.addVariable(u"site"_s, VariableType::Date)) << "a name is taken once";
    EXPECT_FALSE(project.addVariable(QString(), VariableType::Text));
    project.setValue(0, u"site"_s, u"Leipzig"_s);
    project.setValue(1, u"site"_s, u"Lyon"_s);
    project.setValue(0, u"age"_s, u"61"_s);
    EXPECT_FALSE(project.setValue(0, u"town"_s, u"x"_s)) << "no such variable";
    // Two documents have the indexes 0 and 1, so 2 is the first one past the end. It is refused
    // with false, not with an exception.
    EXPECT_FALSE(project.setValue(2, u"site"_s, u"x"_s)) << "no such document";
    project.write();

    Project changed = Project::read(project.path());
    // If this were allowed, two variables would share one name and their values could no longer be
    // told apart.
    EXPECT_FALSE(changed.renameVariable(u"site"_s, u"age"_s)) << "another variable's name";
    EXPECT_FALSE(changed.renameVariable(u"town"_s, u"place"_s));
    ASSERT_TRUE(changed.renameVariable(u"site"_s, u"city"_s));
    ASSERT_TRUE(changed.removeVariable(u"age"_s));
    EXPECT_FALSE(changed.removeVariable(u"age"_s));
    changed.write();
    const Project read = Project::read(project.path());
    // A name found in a [Values] section without a declaration is read as a text variable, as
    // "region" is in the test above. A left-over age=61 would therefore bring "age" back, so
    // removing a variable must also take its value lines out of the file.
    EXPECT_EQ(read.variables(), (QList<Variable>{{u"city"_s, VariableType::Text}}))
        << "a removed variable does not come back through its values";
    EXPECT_EQ(read.value(0, u"city"_s), u"Leipzig"_s);
    EXPECT_EQ(read.value(1, u"city"_s), u"Lyon"_s);
    EXPECT_EQ(read.value(0, u"site"_s), QString());
    EXPECT_FALSE(text(project.path()).contains(u"61"_s)) << text(project.path()).toStdString();

    // A removed document takes its values; a replaced one keeps them under its new file.
    Project documents = read;
    // Removing anna.txt moves ben.txt from index 1 to 0, so the next line replaces ben.txt. In the
    // other order the new file would take anna.txt's place and its value.
    documents.removeDocument(0);
    documents.replaceDocument(0, root + u"/ben.rtf"_s);
    documents.write();
    const Project again = Project::read(project.path());
    EXPECT_EQ(again.value(0, u"city"_s), u"Lyon"_s);
    EXPECT_FALSE(text(project.path()).contains(u"Leipzig"_s));
}

TEST(ProjectAttributes, AChangeKeepsValuesAnotherWriterAdded) {
    TempFolder folder;
    const QByteArray start = "[Project]\n[Documents]\ndocument=anna.txt\ndocument=ben.txt\n"
                             "[Variable]\nname=site\ntype=text\n"
                             "[Values]\ndocument=anna.txt\nsite=Leipzig\n";
    const QString path = folder.write(u"p.tessmark"_s, start);
    // Read before the outside change, so this copy knows neither "age" nor ben.txt's value.
    // Writing it as it stands would lose both.
    Project held = Project::read(path);
    // Another window adds a variable and a value meanwhile.
    folder.write(u"p.tessmark"_s, start + "[Variable]\nname=age\ntype=number\n"
                                          "[Values]\ndocument=ben.txt\nage=70\n");
    held.setValue(1, u"site"_s, u"stale"_s); // what this window held is not written
    // The change is run on a project read from the file as it is now. The document is looked up by
    // its path in that project, because an index remembered from an older copy could mean another
    // document by now.
    const Project written = Project::update(path, [](Project& p) {
        return p.setValue(p.indexOf(p.folder() + u"/ben.txt"_s), u"site"_s, u"Lyon"_s);
    });
    const Project read = Project::read(path);
    EXPECT_EQ(read.variables().size(), 2);
    EXPECT_EQ(read.value(1, u"age"_s), u"70"_s) << "the other writer's value was lost";
    // "stale" was set on the held copy alone. Finding "Lyon" here shows that update takes the path
    // and the change, and nothing from that copy.
    EXPECT_EQ(read.value(1, u"site"_s), u"Lyon"_s);
    EXPECT_EQ(read.value(0, u"site"_s), u"Leipzig"_s);
    EXPECT_EQ(written.value(1, u"age"_s), u"70"_s) << "update gives what it wrote";
}

TEST(ProjectAttributes, ValuesFollowTheMovedFolder) {
    TempFolder folder;
    QDir(folder.path({})).mkpath(u"study/interviews"_s);
    const QString root = folder.path(u"study"_s);
    Project project(root + u"/study.tessmark"_s);
    project.addDocuments({root + u"/interviews/anna.txt"_s});
    project.addVariable(u"site"_s, VariableType::Text);
    project.setValue(0, u"site"_s, u"Leipzig"_s);
    project.write();
    // The section names its document by the same relative path as the document list. An absolute
    // path here would still point to the old folder after the rename below, and the value would
    // belong to no document.
    EXPECT_TRUE(text(project.path()).contains(u"[Values]\ndocument=interviews/anna.txt\n"_s));
    ASSERT_TRUE(QDir().rename(root, folder.path(u"moved"_s)));
    // The project is read anew from the new place, since the object above still holds paths in the
    // old folder.
    const Project read = Project::read(folder.path(u"moved/study.tessmark"_s));
    EXPECT_EQ(read.value(read.indexOf(folder.path(u"moved/interviews/anna.txt"_s)), u"site"_s),
              u"Leipzig"_s);
}

// A project with no variables is written as it was before projects had them.
TEST(ProjectAttributes, AProjectWithoutVariablesIsWrittenAsBefore) {
    TempFolder folder;
    const QString root = folder.path({});
    Project project(root + u"/p.tessmark"_s);
    project.setCodeListPath(root + u"/codes.ini"_s);
    project.addDocuments({root + u"/anna.txt"_s, root + u"/ben.txt"_s});
    project.setMemo(0, u"first"_s);
    // fileBytes gives the content without touching the disk; p.tessmark is not written in this
    // part. The whole text is compared, so an empty [Variable] or [Values] section would show up,
    // as would a change in the order of the sections.
    EXPECT_EQ(project.fileBytes(),
              QByteArray("\xEF\xBB\xBF; Tessmark project: the code list and the documents, "
                         "relative to this file's folder.\n[Project]\ncodelist=codes.ini\n"
                         "[Documents]\ndocument=anna.txt\ndocument=ben.txt\n"
                         "[Memo]\ndocument=anna.txt\ntext=first\n"));
    // Added and taken away again: nothing of it is left.
    project.addVariable(u"site"_s, VariableType::Text);
    project.setValue(1, u"site"_s, u"Lyon"_s);
    // The value set for ben.txt has to go with its variable, or a [Values] section would remain
    // for a name that no longer exists.
    project.removeVariable(u"site"_s);
    const QByteArray fresh = project.fileBytes();
    EXPECT_FALSE(fresh.contains("[Variable]") || fresh.contains("[Values]")) << fresh.data();

    // This file has no signature and holds things the project has no use for: comments, a blank
    // line and a [Notes] section. They must come through both writes below.
    const QByteArray hand = "; ours\n[Project]\ncodelist=codes.ini\n\n[Documents]\n"
                            "document=anna.txt\n# by hand\n[Memo]\ndocument=anna.txt\n"
                            "text=m\n[Notes]\nwho=us\n";
    const QString path = folder.write(u"hand.tessmark"_s, hand);
    Project::read(path).write();
    EXPECT_EQ(TempFolder::read(path), "\xEF\xBB\xBF" + hand);
    Project memo = Project::read(path);
    memo.setMemo(0, u"changed"_s);
    memo.write();
    // The write before has already put a signature in front, and the expected text has exactly
    // one, so a second write must not add another. Apart from that, the memo's line alone may
    // differ.
    EXPECT_EQ(TempFolder::read(path),
              "\xEF\xBB\xBF" + QByteArray(hand).replace("text=m\n", "text=changed\n"));
}

TEST(ProjectAttributes, AFullDiskLeavesTheOldFileWhole) {
    FullFileSystem disk;
    REQUIRE_FULL_FILE_SYSTEM(disk);
    const QByteArray old = "[Project]\n[Documents]\ndocument=anna.txt\n"
                           "[Variable]\nname=site\ntype=text\n"
                           "[Values]\ndocument=anna.txt\nsite=Leipzig\n";
    // The old file has to exist before the disk is filled, or there would be nothing to keep.
    const QString path = disk.write(u"p.tessmark"_s, old);
    disk.fill();
    Project project = Project::read(path);
    project.addVariable(u"notes"_s, VariableType::Text);
    // This value has 65,536 characters and the old file 111 bytes, so the new content needs far
    // more room than the old file takes up.
    project.setValue(0, u"notes"_s, QString(64 * 1024, u'x'));
    try {
        project.write();
        // ADD_FAILURE lets the test go on, where FAIL would return, so the old file is still
        // compared below even if no error came.
        ADD_FAILURE() << "no error on a full disk";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.message().contains(u"p.tessmark"_s)) << error.what();
    }
    // The old text has no signature, so even a write that got no further than its first three
    // bytes would be noticed.
    EXPECT_EQ(TempFolder::read(path), old);
}

} // namespace
