#pragma once

#include "officedoc/officetext.h"

class OfficeArchive;

// Reads the Word document (WordprocessingML, .docx) in `archive`: the body's paragraphs,
// line, page and column breaks as paragraph breaks, tabs, the text of hyperlinks, fields'
// shown results and content controls; tables one line per row with the cells separated by
// tabs; lists with their bullet or number; tracked changes as accepted. Runs carry bold,
// italic, underline, strike-out, font, size and colour, from the document's defaults, its
// paragraph and character styles (their based-on chains) and the run's own properties.
// Headers, footers, footnotes, endnotes, comments and text boxes are counted, not read.
// Throws AppError naming the file for a file without the document part and for any part
// that XmlPart refuses.
OfficeText readDocx(OfficeArchive& archive);
