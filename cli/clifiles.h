#pragma once

#include "codelist/taginfo.h"
#include "document/savedocument.h"

#include <optional>

#include <QString>
#include <QStringList>

// The code table of the code list at `path`; unlike the window, a file that cannot be read
// is an error here (AppError naming it), since a script would otherwise run on no codes.
TTagArray loadCodeListFile(const QString& path);

// Takes "--name VALUE" out of `args` into `value`, which keeps its default when the option
// is absent; false when the option has no value.
bool takeOption(QStringList& args, const QString& name, QString& value);

// The save format named "rtf", "unicode" or "ansi"; none for any other name.
std::optional<SaveFormat> saveFormatNamed(const QString& name);
