#pragma once

#include "officedoc/officetext.h"

#include "text/workrunner.h"

#include <QtGlobal>

class OfficeArchive;

// How readDocx reads a large body: cut before paragraphs into as many pieces as the runner
// has threads, each at least `pieceBytes` bytes of XML, read at once by its parallelFor. The
// text is the same however the body is cut: lists count on across the pieces; a piece that
// needs what came before it is read again after the pieces before it, one whose cut was not
// between the body's blocks joined with the next; a body that holds a fault is read again at
// once, which names the fault where it is.
struct DocxReading {
    qsizetype pieceBytes = qsizetype(4) << 20;
    // Receives the number of pieces the body was read in, those joined counted once: 1 when
    // it was read at once.
    int* pieces = nullptr;
};

// Reads the Word document (WordprocessingML, .docx) in `archive`: the body's paragraphs,
// line, page and column breaks as paragraph breaks, tabs, the text of hyperlinks, fields'
// shown results and content controls; tables one line per row with the cells separated by
// tabs; lists with their bullet or number; tracked changes as accepted. Runs carry bold,
// italic, underline, strike-out, font, size and colour, from the document's defaults, its
// paragraph and character styles (their based-on chains) and the run's own properties.
// Headers, footers, footnotes, endnotes, comments and text boxes are counted, not read.
// Throws AppError naming the file for a file without the document part and for any part
// that XmlPart refuses.
OfficeText readDocx(OfficeArchive& archive, WorkRunner& runner = serialRunner(),
                    const DocxReading& reading = {});
