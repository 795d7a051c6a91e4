#pragma once

#include "codelist/taginfo.h"

#include <QString>

// The code table of the code list at `path`; unlike the window, a file that cannot be read
// is an error here (AppError naming it), since a script would otherwise run on no codes.
TTagArray loadCodeListFile(const QString& path);
