#include "cli/clifiles.h"
#include "cli/commands.h"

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
        // A source of only a Word or OpenDocument file is read as the window opens one.
        const RichTextReader officeReader{
            [](const QString& path) { return opensAsOfficeDocument(path); },
            [&args](const QByteArray& bytes, const QString& path) {
                return officePlainText(readOfficeDocument(bytes, u"%1: %2"_s.arg(args[0], path)));
            }};
        const ImportedProject project =
            readProjectArchive(readFileBytes(args[0]), args[0], NarrowCodePage::system(),
                               kMaxUnpackedBytes, officeReader);
        // The folder may hold the project, but nothing written may replace it.
        const QDir folder(args[1]);
        // A project file beside them keeps the documents' memos and opens them all at once.
        const QString projectPath =
            QDir::cleanPath(QDir(folder.absolutePath())
                                .filePath(QFileInfo(args[0]).completeBaseName() + u'.' +
                                          QString::fromUtf16(Project::kExtension)));
        QStringList written{folder.filePath(QString::fromUtf16(kImportedCodeListName)),
                            projectPath};
        for (const ImportedDocument& document : project.documents)
            written.append(folder.filePath(document.fileName));
        for (const QString& path : std::as_const(written)) {
            if (outputIsAnInput(path, {args[0]}, err))
                return 2;
        }
        // A project file there may be the user's own study, with memos of its own.
        if (QFileInfo::exists(projectPath)) {
            err << u"\"%1\" exists already: import into another folder, or move that project "
                   "file first. Nothing was written."_s.arg(QDir::toNativeSeparators(projectPath))
                << '\n';
            return 2;
        }
        writeImportedProject(project, args[1]);
        Project imported(projectPath);
        imported.setCodeListPath(
            QDir(folder.absolutePath()).filePath(QString::fromUtf16(kImportedCodeListName)));
        QStringList documents;
        for (const ImportedDocument& document : project.documents)
            documents.append(QDir(folder.absolutePath()).filePath(document.fileName));
        imported.addDocuments(documents);
        for (qsizetype i = 0; i < project.documents.size(); ++i)
            imported.setMemo(i, project.documents[i].memo);
        imported.write();
        qsizetype codes = 0;
        for (const TTagInfo& tag : project.tags)
            codes += tag.Name.isEmpty() || tag.isSeparator() ? 0 : 1;
        out << QString::fromUtf16(kImportedCodeListName) << '\t' << codes << " codes\n";
        for (const ImportedDocument& document : project.documents)
            out << document.fileName << '\t' << document.codings << " codings"
                << (document.memo.isEmpty() ? "" : ", a memo") << '\n';
        out << QFileInfo(projectPath).fileName() << "\tthe project of these documents\n";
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
