#include "cli/clifiles.h"
#include "cli/clirunner.h"
#include "cli/commands.h"
#include "cli/tablecommand.h"

#include "exchange/documentsarchive.h"
#include "exchange/projectnames.h"
#include "project/projectfile.h"
#include "text/apperror.h"
#include "text/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The documents `arguments` name, with their memos: a project file stands for its documents.
struct NamedDocuments {
    QStringList paths;
    QStringList memos;
};

NamedDocuments namedDocuments(const QStringList& arguments) {
    NamedDocuments named;
    const QString projectEnd = u"."_s + QString::fromUtf16(Project::kExtension);
    for (const QString& argument : arguments) {
        if (!argument.endsWith(projectEnd, Qt::CaseInsensitive)) {
            named.paths.append(argument);
            named.memos.append(QString());
            continue;
        }
        const Project project = Project::read(argument);
        named.paths += project.documentPaths();
        for (qsizetype i = 0; i < project.documentCount(); ++i)
            named.memos.append(project.memo(i));
    }
    return named;
}

// `named` with each document once, at the place it is first named, with the first memo it is
// given: a document named twice (also through a project that holds it) would be a second
// source with every coding again. Says so on `err` for each one left out.
NamedDocuments eachOnce(const NamedDocuments& named, QTextStream& err) {
    NamedDocuments once;
    QHash<QString, qsizetype> seen;
    for (qsizetype i = 0; i < named.paths.size(); ++i) {
        const QFileInfo file(named.paths[i]);
        const QString canonical = file.canonicalFilePath();
        const QString key = canonical.isEmpty() ? file.absoluteFilePath() : canonical;
        if (const auto first = seen.constFind(key); first != seen.cend()) {
            if (once.memos[*first].isEmpty())
                once.memos[*first] = named.memos[i];
            err << u"\"%1\" is named more than once: it is written once.\n"_s.arg(
                QDir::toNativeSeparators(named.paths[i]));
            continue;
        }
        seen.insert(key, once.paths.size());
        once.paths.append(named.paths[i]);
        once.memos.append(named.memos[i]);
    }
    return once;
}

} // namespace

// tessmark-cli qdpx CODELIST DOCUMENT... OUT.qdpx, where a DOCUMENT may be a project file
int runQdpx(const QStringList& args, QTextStream& out, QTextStream& err) {
    // The project must be named as one, so that a forgotten OUT.qdpx never overwrites the
    // last document.
    // A project file stands for documents, never for the code list that comes first.
    const QString projectEnd = u"."_s + QString::fromUtf16(Project::kExtension);
    if (args.size() < 3 || !args.last().endsWith(u".qdpx"_s, Qt::CaseInsensitive) ||
        args[0].endsWith(projectEnd, Qt::CaseInsensitive)) {
        err << "usage: tessmark-cli qdpx CODELIST DOCUMENT... OUT.qdpx\n";
        return 2;
    }
    const QString output = args.last();
    if (outputIsAnInput(output, args.mid(0, args.size() - 1), err, "OUT.qdpx"))
        return 2;
    warnAboutCodeListDocuments(args.mid(1, args.size() - 2), err);
    try {
        const TTagArray tags = loadCodeListFile(args[0]);
        if (reportsNoCode(tags, args[0], err))
            return 1;
        const NamedDocuments named = eachOnce(namedDocuments(args.mid(1, args.size() - 2)), err);
        if (outputIsAnInput(output, named.paths, err, "OUT.qdpx"))
            return 2;
        const DocumentsArchive archive = documentsArchive(
            tags, named.paths, named.memos, projectNameFor(output), cliRunner(),
            [&](qsizetype i) { return readDocumentTextNoting(named.paths[i], err); });
        writeFileAtomically(output, archive.bytes);
        out << u"%1 documents, %2 codings written to %3\n"_s.arg(archive.documents)
                   .arg(archive.codings)
                   .arg(output);
    } catch (const AppError& error) {
        err << error.message() << '\n';
        return 2;
    }
    return 0;
}
