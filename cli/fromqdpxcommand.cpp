#include "cli/clifiles.h"
#include "cli/clirunner.h"
#include "cli/commands.h"

#include "exchange/importplan.h"
#include "exchange/qdpxreader.h"
#include "officedoc/officedocument.h"
#include "project/projectfile.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/textfile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// tessmark-cli from-qdpx IN.qdpx OUTDIR
int runFromQdpx(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 2) {
        err << "usage: tessmark-cli from-qdpx IN.qdpx OUTDIR\n";
        return 2;
    }
    try {
        // Everything is read and checked before the first file is written.
        // A source of only a Word or OpenDocument file is read as the window opens one, out
        // of the project's budget of what it may unpack, on every core as convert reads one.
        const RichTextReader officeReader{
            [](const QString& path) { return opensAsOfficeDocument(path); },
            [&args](const QByteArray& bytes, const QString& path, UnpackBudget& budget) {
                OfficeText read =
                    readOfficeDocument(bytes, ErrorPlace(args[0], path), budget, cliRunner());
                // Its paragraphs are apart by LF already, as the import counts them: CR LF
                // put in only to be taken out again costs a copy of a large text.
                if (!read.text.contains(u'\r'))
                    return std::move(read.text);
                return officePlainText(read);
            }};
        ProjectArchive archive(readRegularFileBytes(args[0], u"REFI-QDA project"_s), args[0],
                               NarrowCodePage::system(), kMaxUnpackedBytes, officeReader);
        const ImportedProject& project = archive.project();
        // A project file beside them keeps the documents' memos and opens them all at once.
        const ImportPlan plan = planImport(project, args[1],
                                           QFileInfo(args[0]).completeBaseName() + u'.' +
                                               QString::fromUtf16(Project::kExtension));
        // The folder may hold the project, but nothing written may replace it, nor anything
        // else that is there: the user's own code list, a document, a project with memos.
        for (const QString& path : plan.paths()) {
            if (outputIsAnInput(path, {args[0]}, err))
                return 2;
        }
        refuseWhatIsInTheWay(plan);
        for (const auto& [wanted, written] : plan.shortened)
            err << u"\"%1\" is too long a name for the file system of \"%2\": it is written as "
                   u"\"%3\".\n"_s.arg(wanted, QDir::toNativeSeparators(plan.folder), written);
        Project imported(plan.projectPath);
        imported.setCodeListPath(plan.codeListPath);
        imported.addDocuments(plan.documentPaths);
        for (qsizetype i = 0; i < project.documents.size(); ++i)
            imported.setMemo(i, project.documents[i].memo);
        // The documents are read out of the archive again one at a time as they are written.
        writeImportPlan(
            plan, project.tags,
            [&archive](qsizetype index, const std::function<void(QStringView)>& piece) {
                archive.documentText(index, piece);
            },
            imported.fileBytes());
        qsizetype codes = 0;
        for (const TTagInfo& tag : project.tags)
            codes += tag.Name.isEmpty() || tag.isSeparator() ? 0 : 1;
        out << QString::fromUtf16(kImportedCodeListName) << '\t' << codes << " codes\n";
        for (qsizetype i = 0; i < project.documents.size(); ++i) {
            const ImportedDocument& document = project.documents[i];
            out << QFileInfo(plan.documentPaths[i]).fileName() << '\t' << document.codings
                << " codings" << (document.memo.isEmpty() ? "" : ", a memo");
            // Only a counting other than Tessmark's own is news.
            if (document.counting != PositionCounting::CodePoints)
                out << ", " << countingDescription(document.counting);
            out << '\n';
        }
        out << QFileInfo(plan.projectPath).fileName() << "\tthe project of these documents\n";
        // What was left out is part of the result, so it is said where the result is.
        if (const QString skipped = skippedMessage(project); !skipped.isEmpty())
            out << skipped << '\n';
        for (const QString& warning : project.warnings)
            err << warning << '\n';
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
