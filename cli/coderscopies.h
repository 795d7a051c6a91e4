#pragma once

#include "agreement/sharedcoding.h"
#include "codelist/taginfo.h"
#include "segments/codeddocument.h"

#include <QList>
#include <QStringList>
#include <QTextStream>

// The coders' copies of one document, coded and lined up on their shared text.
struct CodersCopies {
    QList<CodedDocument> copies;
    QStringList names; // each copy's file name, or its path where two share a file name
    SharedCoding shared;
};

// Reads the copies at `paths` as the window opens them, side by side, codes them with `tags`
// and lines them up; warns on `err` of a copy with tags that open or close no segment and of
// one that holds no segment of the list. Throws AppError when a copy cannot be read or coded
// or the texts differ.
CodersCopies readCodersCopies(const TTagArray& tags, const QStringList& paths, QTextStream& err);

// False, with a message on `err`, when the documents of `paths` cannot be coders' copies of
// one document: fewer than two, or one file named twice.
bool areCopies(const QStringList& paths, QTextStream& err);
