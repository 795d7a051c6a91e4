#pragma once

#include "exchange/codeddocument.h"
#include "exchange/delimited.h"

#include <QIODevice>
#include <QStringList>
#include <QTextStream>

#include <functional>

// Writes one table of the coded documents to a device.
using TableWriter = std::function<void(QIODevice& out, const TTagArray& tags,
                                       const QList<CodedDocument>& documents, TableFormat)>;

// Runs a table command "NAME CODELIST DOCUMENT... [--tsv] [--output FILE]": reads the code
// list and the documents, and writes the table to FILE or standard output. Returns the exit
// status as the commands do.
int runTableCommand(const char* name, const QStringList& args, QTextStream& out, QTextStream& err,
                    const TableWriter& write);

// The documents at `paths`, read as plain text and coded with `tags`, named by file name.
QList<CodedDocument> readCodedDocuments(const TTagArray& tags, const QStringList& paths);
