#pragma once

#include "exchange/tables.h"
#include "segments/codeddocument.h"

#include <QIODevice>
#include <QStringList>
#include <QTextStream>

#include <memory>

// Makes one table of the coded documents on a device (see segmentTable).
using TableMaker = std::unique_ptr<CorpusTable> (*)(QIODevice& out, const TTagArray& tags,
                                                    TableFormat format);

// Runs a table command "NAME CODELIST DOCUMENT... [--tsv] [--output FILE] [--jobs N]": reads
// the code list, codes the documents one at a time on N threads and adds them in their
// order to the table, written to FILE or standard output. Returns the exit status as the
// commands do.
int runTableCommand(const char* name, const QStringList& args, QTextStream& out, QTextStream& err,
                    TableMaker make);

// The documents at `paths`, read as the window opens them and coded with `tags`, named by
// file name.
QList<CodedDocument> readCodedDocuments(const TTagArray& tags, const QStringList& paths);
