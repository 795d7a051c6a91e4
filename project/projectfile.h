#pragma once

#include "project/attributes.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// A project: one code list and its documents, named by paths relative to the project file,
// so that a project folder can be moved, zipped or kept in version control whole. The file
// is ini text in UTF-8 (with signature):
//
//   [Project]
//   codelist=codes.ini
//   [Documents]
//   document=interviews/anna.txt
//   document=interviews/ben.rtf
//   [Memo]
//   document=interviews/anna.txt
//   text=Tired, we stopped after 40 minutes.\nShe asked for the transcript.
//
// The folder is that of the file itself where the project is opened through a symbolic link.
// A path that cannot be written relative to the project's folder (another drive) is kept
// absolute; "\\" in a path written by hand reads as "/". A path that reading would change
// (blanks or control characters at an end, a line break, a backslash, quotes around it) is
// written in quotes, escaped as escapeValue does. Documents keep their order; one is named
// once. A document's memo lives here too, so that it moves with the folder: a [Memo] section
// per document that has one, escaped as code lists escape memos (escapeMemo).
//
// The documents' variables and their values live here as well, one [Variable] section per
// variable in their order and one [Values] section per document that has a value:
//
//   [Variable]
//   name=site
//   type=text
//   [Values]
//   document=interviews/anna.txt
//   site=Leipzig
//
// A variable's name is written escaped (escapeValue); a value as a memo is (escapeMemo). A
// name that could not stand as a key as it is (one holding "=", a backslash or a line break,
// beginning with ";", "#", "[" or a quote, blanks or control characters at an end, or
// "document") is written in quotes, escaped, with "\e" for "=" and "\q" for a quote. An
// empty value is no value. Reading keeps what it can: a variable named twice is the first,
// a type the program does not know reads as text, a value for a variable no [Variable]
// section names makes that variable a text one (after the others), so that no value is lost
// by writing the file again; values of a document the project does not list are left out.
// While the variables and values are as read, their sections stay line for line; once they
// change, they are written anew after the rest of the file (comments inside them go).
class Project {
public:
    // The extension of project files, without the dot.
    static constexpr char16_t kExtension[] = u"tessmark";

    // An empty project to be saved at `path` (absolute).
    explicit Project(QString path = {});

    // Reads the project file at `path`. Throws AppError naming the file when it cannot be
    // read or holds no [Project] section; documents named twice are kept once.
    static Project read(const QString& path);

    // Writes the project file at its path in one step (see writeFileAtomically); throws
    // AppError when it cannot be written, and the file is then as it was. A project that was
    // read keeps the file's comments, blank lines, sections and keys Tessmark does not know,
    // and the lines of what did not change.
    void write() const;

    // Reads the project file at `path` as it is now, makes `change` to what it holds and,
    // when `change` returns true (it changed something), writes it, so that what changed in
    // the file since it was read here (documents added or removed, memos, comments) stays;
    // returns the project as the file now holds it. Throws AppError naming the file, and
    // writes nothing, when it can no longer be read as a project.
    static Project update(const QString& path, const std::function<bool(Project&)>& change);
    // The bytes write() writes.
    QByteArray fileBytes() const;

    // The project file, absolute.
    const QString& path() const { return m_path; }
    // The folder the other paths are relative to.
    QString folder() const;

    // The code list, absolute; empty when the project names none.
    QString codeListPath() const;
    void setCodeListPath(const QString& absolutePath);

    // The documents, absolute, in project order.
    QStringList documentPaths() const;
    qsizetype documentCount() const { return m_documents.size(); }

    // Adds the documents at `absolutePaths` at the end, leaving out those the project names
    // already; returns how many were added.
    qsizetype addDocuments(const QStringList& absolutePaths);

    // Takes the document at `index` out of the project, with its memo; its file stays.
    void removeDocument(qsizetype index);

    // Makes the file at `absolutePath` the document at `index`, in its place in the list and
    // the file and with its memo (a coded copy saved of a file the program does not write).
    void replaceDocument(qsizetype index, const QString& absolutePath);

    // The memo of the document at `index` (lines apart by LF), empty when it has none.
    QString memo(qsizetype index) const;
    void setMemo(qsizetype index, const QString& memo);

    // The index of the document at `absolutePath`, or -1.
    qsizetype indexOf(const QString& absolutePath) const;

    // The name the list shows for each document: its file name, and where two documents
    // share one, the folder (relative to the project) before it, so that they are told apart.
    QStringList shownNames() const;

    // The variables, in project order.
    const QList<Variable>& variables() const { return m_variables; }

    // Adds a variable at the end, with no values; false (and nothing changes) when `name` is
    // empty or a variable of that name exists.
    bool addVariable(const QString& name, VariableType type);
    // Gives the variable `from` the name `to`, with its values; false (and nothing changes)
    // when there is no `from`, or `to` is empty or another variable's name.
    bool renameVariable(const QString& from, const QString& to);
    // Takes the variable out of the project with all its values; false when there is none.
    bool removeVariable(const QString& name);
    // Sets a variable's type; its values stay as written. False when there is no variable.
    bool setVariableType(const QString& name, VariableType type);

    // The value of the variable `variable` for the document at `index`; empty when it has
    // none, the document or the variable does not exist.
    QString value(qsizetype index, const QString& variable) const;
    // Sets it (empty takes it away; line breaks as LF); false when there is no such document
    // or variable.
    bool setValue(qsizetype index, const QString& variable, const QString& value);

private:
    QString absolute(const QString& stored) const;
    QString editedFileText() const;
    QString stored(const QString& absolutePath) const;
    QString attributeText() const;
    qsizetype variableIndex(const QString& name) const;

    QString m_path;
    QString m_folder;        // the folder of the file itself, where m_path is a link to it
    QString m_codeList;      // as stored: relative to folder() where it can be
    QStringList m_documents; // as stored
    QStringList m_memos;     // one per document
    QList<Variable> m_variables;
    QList<QHash<QString, QString>> m_values; // one per document: variable name to value
    QString m_readAttributes; // attributeText() as the file was read: unchanged, lines stay
    QStringList m_fileLines;  // the file as read, which write() changes only where it must
    // Documents replaced since the file was read: as stored then, and as stored now.
    QHash<QString, QString> m_replaced;
};
