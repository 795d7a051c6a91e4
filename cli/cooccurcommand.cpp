#include "cli/commands.h"
#include "cli/tablecommand.h"

#include "exchange/tables.h"

// tessmark-cli cooccur CODELIST DOCUMENT... [--tsv] [--output FILE] [--jobs N]
int runCooccur(const QStringList& args, QTextStream& out, QTextStream& err) {
    return runTableCommand("cooccur", args, out, err, cooccurrenceTable);
}
