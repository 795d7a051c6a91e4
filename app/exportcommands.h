#pragma once

#include "codelist/taginfo.h"
#include "text/workrunner.h"

#include <QString>

// What the window's Statistics menu exports, for the open document and the loaded code list.
// `documentPath` is the document's file (its name goes into the export; empty for a document
// never saved). Each replaces the file at `path` in one step and throws AppError when a code's
// tags are malformed patterns or the file cannot be written. A large document is coded, and
// the project compressed, on the threads of `runner`.

// Writes the segment table of the document `text` as CSV (see segmentTable).
void exportSegmentsCsv(const TTagArray& tags, const QString& documentPath, const QString& text,
                       const QString& path, WorkRunner& runner = serialRunner());

// Writes a REFI-QDA project holding the document `text` and its `memo` as a note on it (see
// projectArchiveBytes), named after the file at `path`.
void exportRefiQdaProject(const TTagArray& tags, const QString& documentPath, const QString& text,
                          const QString& path, WorkRunner& runner = serialRunner(),
                          const QString& memo = {});
