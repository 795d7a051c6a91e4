#pragma once

#include "codelist/taginfo.h"
#include "document/savedocument.h"

#include <optional>

#include <QString>
#include <QStringList>
#include <QTextStream>

// The code table of the code list at `path`; unlike the window, a file that cannot be read
// is an error here (AppError naming it), since a script would otherwise run on no codes.
TTagArray loadCodeListFile(const QString& path);

// True when `tags` holds a code: an entry with a name that is not a separator. An empty,
// binary or section-less file holds none, and a command on it would do nothing in silence.
bool holdsCode(const TTagArray& tags);

// Takes "--name VALUE" out of `args` into `value`, which keeps its default when the option
// is absent; false when the option has no value.
bool takeOption(QStringList& args, const QString& name, QString& value);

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
