#pragma once

#include "codelist/taginfo.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <utility>

struct ImportedProject;

// The file name of the code list writeImportedProject writes.
inline constexpr char16_t kImportedCodeListName[] = u"codes.ini";

// Every file a project's import writes, planned before the first byte is: all of them lie
// directly in `folder`, each under a name that the folder's file system takes.
struct ImportPlan {
    QString folder; // absolute, as it was named: links on the way to it are the user's
    QString codeListPath;
    QStringList documentPaths; // one per document of the project, in its order
    QString projectPath;       // the project file; empty when the import writes none
    // The names too long for the file system, each with the shorter one it is written as.
    QList<std::pair<QString, QString>> shortened;

    // Every path of the plan, the code list first and the project file last.
    QStringList paths() const;
};

// The longest file name, in bytes of UTF-8, that the file system of `folder` (or of the
// nearest folder above it that exists) takes: 255 where it does not say.
qsizetype longestFileName(const QString& folder);

// Plans the import of `project` into `folder`: the code list "codes.ini", each document
// under its file name, and, where `projectFileName` is not empty, the project file of that
// name. Names are cut to `maxNameBytes` (longestFileName of the folder when 0) keeping their
// extension, and stay unique regardless of letter case; a name that fits is kept as it is.
ImportPlan planImport(const ImportedProject& project, const QString& folder,
                      const QString& projectFileName = {}, qsizetype maxNameBytes = 0);

// Throws AppError when the plan cannot be written as it stands: the folder is something else
// than a folder, or anything at all (a file, a folder, a symbolic link, whether it leads
// anywhere or not) stands at one of its paths; the message names every one of them.
void refuseWhatIsInTheWay(const ImportPlan& plan);

// Hands the text of the document at `index`, with its tags, to `piece` a part at a time.
using DocumentTexts =
    std::function<void(qsizetype index, const std::function<void(QStringView)>& piece)>;

// Writes the plan: the folder where it is missing, the code list `tags` (UTF-8 with
// signature), every document as UTF-16 text with signature and CR LF line breaks, its text
// from `texts` one document at a time, and `projectFileBytes` as the project file. Every file
// is a new one (see NewFileWriter); when one fails, the files and folders written so far are
// removed again and AppError names the file and the reason.
void writeImportPlan(const ImportPlan& plan, const TTagArray& tags, const DocumentTexts& texts,
                     const QByteArray& projectFileBytes = {});

// Writes the code list as "codes.ini" (UTF-8 with signature) and every document as UTF-16
// text with signature and CR LF line breaks into `folder`, which is made when missing, as
// planImport plans them and writeImportPlan writes them: nothing when a file is in the way.
// Throws AppError naming the folder or file that fails.
void writeImportedProject(const ImportedProject& project, const QString& folder);
