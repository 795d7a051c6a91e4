#pragma once

#include "officedoc/officetext.h"

class OfficeArchive;

// Reads the OpenDocument text (.odt) in `archive`: the body's paragraphs and headings, line
// breaks as paragraph breaks, tabs and spaces (white space in a row of the file's text as one
// space), links and fields by their shown text, tables one line per row with the cells
// separated by tabs, lists with their bullet or number; tracked changes as accepted.
// Runs carry bold, italic, underline, strike-out, font, size and colour from the default
// style, the paragraph and text styles (their parents) and the automatic styles. Headers and
// footers (of the master pages), footnotes, endnotes, comments and text boxes are counted,
// not read. Throws AppError naming the file for a password-protected file, one without
// "content.xml" or without a text body, and for any part that XmlPart refuses.
OfficeText readOdt(OfficeArchive& archive);
