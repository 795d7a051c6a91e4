/*
 * Exports one document's coding, as a CSV table of segments or as a project archive. Both ways
 * first build a CodedDocument from the tags and the text, then write it out.
 */
#include "app/exportcommands.h"

#include "exchange/projectnames.h"
#include "exchange/qdpxwriter.h"
#include "exchange/tables.h"
#include "segments/codeddocument.h"
#include "text/textfile.h"

void exportSegmentsCsv(const TTagArray& tags, const QString& documentPath, const QString& text,
                       const QString& path, WorkRunner& runner) {
    const CodedDocument document =
        codeDocument(tags, exportedDocumentName(documentPath), text, runner);
    AtomicFileWriter file(path);
    writeSegmentTable(file.device(), tags, {document}, TableFormat::Csv);
    // Last, so that an exception while the table is written skips it.
    file.commit();
}

void exportRefiQdaProject(const TTagArray& tags, const QString& documentPath, const QString& text,
                          const QString& path, WorkRunner& runner, const QString& memo) {
    const CodedDocument document =
        codeDocument(tags, exportedDocumentName(documentPath), text, runner);
    // The archive is complete in memory before writing starts, and the project takes its name from
    // the target path, not from the document.
    writeFileAtomically(
        path, projectArchiveBytes(tags, {document}, projectNameFor(path), runner, {memo}));
}
