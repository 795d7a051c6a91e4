#pragma once

#include "codelist/taginfo.h"
#include "project/corpus.h"

#include <QStringList>
#include <QTextStream>

// Reads the copies at `paths` as the window opens them, side by side, codes them with `tags`
// and lines them up; warns on `err` of a copy with tags that open or close no segment and of
// one that holds no segment of the list. Throws AppError when a copy cannot be read or coded
// or the texts differ.
CodersCopies readCodersCopies(const TTagArray& tags, const QStringList& paths, QTextStream& err);

// False, with a message on `err`, when the documents of `paths` cannot be coders' copies of
// one document: fewer than two, or one file named twice.
bool areCopies(const QStringList& paths, QTextStream& err);
