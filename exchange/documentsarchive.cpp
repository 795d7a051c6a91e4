/*
 * Codes the documents one after another, in the order of `paths`, and adds up their segments on
 * the way; projectArchiveBytes then turns the finished list into the archive's bytes, so an
 * exception while a document is read or coded leaves before any archive exists.
 */
#include "exchange/documentsarchive.h"

#include "exchange/qdpxwriter.h"
#include "segments/codeddocument.h"

#include <QFileInfo>

DocumentsArchive documentsArchive(const TTagArray& tags, const QStringList& paths,
                                  const QStringList& memos, const QString& projectName,
                                  WorkRunner& runner,
                                  const std::function<QString(qsizetype index)>& textOf) {
    QList<CodedDocument> documents;
    DocumentsArchive archive;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        documents.append(codeDocument(tags, QFileInfo(paths[i]).fileName(), textOf(i), runner));
        archive.codings += documents.last().segments.size();
    }
    archive.documents = documents.size();
    archive.bytes = projectArchiveBytes(tags, documents, projectName, runner, memos);
    return archive;
}
