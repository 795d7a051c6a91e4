#pragma once

#include "codelist/taginfo.h"
#include "files/savedocument.h"

#include <optional>

#include <QString>
#include <QStringList>
#include <QTextStream>

// The code table of the code list at `path`; unlike the window, a file that cannot be read
// is an error here (AppError naming it), since a script would otherwise run on no codes.
TTagArray loadCodeListFile(const QString& path);

// True, with noCodeMessage(path) written to `err`, when `tags`, read from `path`, holds no
// code (see holdsCode): a command on it would do nothing in silence, so it fails with
// status 1.
bool reportsNoCode(const TTagArray& tags, const QString& path, QTextStream& err);

// True when the ini text `text` has a section with both a "begin" and an "end" key, as a
// code list's codes have and a document's text next to never does.
bool looksLikeCodeList(QStringView text);

// Writes a warning to `err` for every file of `documents` whose beginning reads as a code
// list (see looksLikeCodeList): a command given its arguments in the wrong order would
// otherwise run on a code list as its document and report nothing. Files that cannot be read
// are passed over (reading them reports that), and so are pipes and devices.
void warnAboutCodeListDocuments(const QStringList& documents, QTextStream& err);

// The text of the document at `path` as readDocumentText gives it; what the file holds that
// was not read (a Word document's headers, its footnotes) is named on `err` first.
QString readDocumentTextNoting(const QString& path, QTextStream& err);

// True, with `tessmark-cli writes no Word or OpenDocument files: "<path>".` written to `err`,
// when `output` names one (see opensAsOfficeDocument): the program reads them only.
bool refusesOfficeOutput(const QString& output, QTextStream& err);

// Takes "--name VALUE" out of `args` into `value`, which keeps its default when the option
// is absent; false when the option has no value.
bool takeOption(QStringList& args, const QString& name, QString& value);

// Takes every "--name VALUE" out of `args`, appending the values to `values` in their order;
// false when one has no value.
bool takeRepeatedOption(QStringList& args, const QString& name, QStringList& values);

// The save format named "rtf", "unicode" or "ansi"; none for any other name.
std::optional<SaveFormat> saveFormatNamed(const QString& name);

// Takes "--jobs N" out of `args`: `jobs` becomes N, or stays as it is when the option is
// absent; false when N is missing or not a whole number from 1 up.
bool takeJobsOption(QStringList& args, int& jobs);

// True, with `NAME is also an input: "<output>".` written to `err`, when the file `output`
// exists and is one of the files `inputs` name (the same file on the same device, however it
// is reached: links, "..", other spellings), so that a command never overwrites what it reads.
bool outputIsAnInput(const QString& output, const QStringList& inputs, QTextStream& err,
                     const char* name = "OUTPUT");

// True, with `"<path>" is named twice (as "<first>").` written to `err`, when two of `inputs`
// name one file (see outputIsAnInput for what counts as the same file).
bool namesAnInputTwice(const QStringList& inputs, QTextStream& err);
