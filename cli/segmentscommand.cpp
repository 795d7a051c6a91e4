#include "cli/commands.h"
#include "cli/tablecommand.h"

#include "exchange/tables.h"

// tessmark-cli segments CODELIST DOCUMENT... [--tsv] [--output FILE] [--jobs N]
int runSegments(const QStringList& args, QTextStream& out, QTextStream& err) {
    return runTableCommand("segments", args, out, err, segmentTable);
}
