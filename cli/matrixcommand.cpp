#include "cli/commands.h"
#include "cli/tablecommand.h"

#include "exchange/tables.h"

// tessmark-cli matrix CODELIST DOCUMENT... [--tsv] [--output FILE] [--jobs N]
int runMatrix(const QStringList& args, QTextStream& out, QTextStream& err) {
    return runTableCommand("matrix", args, out, err, codeDocumentMatrix);
}
