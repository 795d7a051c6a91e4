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

// What a table command adds to the common run: options of its own, files of its own beside
// the table, and a table made for the code list once it is read.
class TableCommand {
public:
    virtual ~TableCommand() = default;
    // The command's own options as its usage line shows them, each after a space.
    virtual const char* options() const = 0;
    // Takes those options out of `args`; false when one is malformed.
    virtual bool takeOptions(QStringList& args) = 0;
    // The files those options name to be written, which may not be inputs either.
    virtual QStringList outputs() const = 0;
    // Readies the command for the code list `tags`, read from `path`, before any document is
    // read; throws AppError when its options do not fit the list, and nothing is written.
    virtual void prepare(const TTagArray& tags, const QString& path) = 0;
    // The table on `out`, made when the first document has been coded.
    virtual std::unique_ptr<CorpusTable> make(QIODevice& out, const TTagArray& tags,
                                              TableFormat format) = 0;
    // Replaces the files the command writes beside the table, once the table is complete.
    virtual void commit() = 0;
};

// Runs a table command "NAME CODELIST DOCUMENT... [--tsv] [--output FILE] [--jobs N]": reads
// the code list, codes the documents one at a time on N threads and adds them in their
// order to the table, written to FILE or standard output. Returns the exit status as the
// commands do.
int runTableCommand(const char* name, const QStringList& args, QTextStream& out, QTextStream& err,
                    TableMaker make);

// The same with the options and files of `command` besides.
int runTableCommand(const char* name, const QStringList& args, QTextStream& out, QTextStream& err,
                    TableCommand& command);
