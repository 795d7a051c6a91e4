#pragma once

#include "sheets/csvtable.h"
#include "zip/ziparchive.h"

// The cells of the first worksheet of the XLSX workbook `bytes`, as rows from the sheet's
// first row and column on: each cell in the column its reference names, the cells and rows
// it skips empty, empty rows at the end left out. Shared and inline strings give their
// text, numbers their digits as written, booleans TRUE or FALSE, formulas the value stored
// with them. The parts unpack out of `budget`. Throws AppError at `place` (the part and line
// with them where known) for bytes that are no workbook, a part it lacks and malformed XML.
SheetTable readXlsxTable(const QByteArray& bytes, const ErrorPlace& place, UnpackBudget& budget);
// As above, with a budget of its own of kMaxUnpackedBytes.
SheetTable readXlsxTable(const QByteArray& bytes, const ErrorPlace& place);
