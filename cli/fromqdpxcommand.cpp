#include "cli/clifiles.h"
#include "cli/commands.h"

#include "exchange/qdpxreader.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/textfile.h"

#include <QDir>

using namespace Qt::StringLiterals;

// tessmark-cli from-qdpx IN.qdpx OUTDIR
int runFromQdpx(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 2) {
        err << "usage: tessmark-cli from-qdpx IN.qdpx OUTDIR\n";
        return 2;
    }
    try {
        // Everything is read and checked before the first file is written.
        const ImportedProject project =
            readProjectArchive(readFileBytes(args[0]), args[0], NarrowCodePage::system());
        // The folder may hold the project, but nothing written may replace it.
        const QDir folder(args[1]);
        QStringList written{folder.filePath(QString::fromUtf16(kImportedCodeListName))};
        for (const ImportedDocument& document : project.documents)
            written.append(folder.filePath(document.fileName));
        for (const QString& path : std::as_const(written)) {
            if (outputIsAnInput(path, {args[0]}, err))
                return 2;
        }
        writeImportedProject(project, args[1]);
        qsizetype codes = 0;
        for (const TTagInfo& tag : project.tags)
            codes += tag.Name.isEmpty() || tag.isSeparator() ? 0 : 1;
        out << QString::fromUtf16(kImportedCodeListName) << '\t' << codes << " codes\n";
        for (const ImportedDocument& document : project.documents)
            out << document.fileName << '\t' << document.codings << " codings\n";
        // What was left out is part of the result, so it is said where the result is.
        if (const QString skipped = skippedMessage(project); !skipped.isEmpty())
            out << skipped << '\n';
        if (project.mergedCodings > 0)
            err << u"Joined %1 codings with an overlapping coding of the same code.\n"_s.arg(
                project.mergedCodings);
    } catch (const AppError& error) {
        out.flush();
        err << error.message() << '\n';
        return 2;
    }
    return 0;
}
