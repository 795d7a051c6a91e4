#include "files/rtffile.h"

#include "document/richtext.h"
#include "rtf/rtfreader.h"
#include "rtf/rtfwriter.h"
#include "text/codepage.h"
#include "text/textdecode.h"
#include "text/textfile.h"
#include "text/workrunner.h"

#include <QTextCursor>
#include <QTextDocument>

void loadRtfBytes(RichText& rich, const QByteArray& bytes, const NarrowCodePage& narrow,
                  std::optional<TextEncoding>* readAsText) {
    QTextDocument& document = *rich.document();
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor edit(&document);
    edit.beginEditBlock();
    if (looksLikeRtf(bytes)) {
        readRtf(bytes, document, narrow);
        if (readAsText)
            readAsText->reset();
    } else {
        TextEncoding encoding = TextEncoding::Narrow;
        rich.setText(decodeText(bytes, narrow, &encoding)); // a text file's signature still counts
        if (readAsText)
            *readAsText = encoding;
    }
    edit.endEditBlock();
    document.setUndoRedoEnabled(undo);
}

QByteArray documentRtf(const RichText& rich, const NarrowCodePage& narrow, WorkRunner& runner) {
    return writeRtf(*rich.document(), rich.defaults(), narrow, runner);
}

void saveRtfFile(const RichText& rich, const QString& path, const NarrowCodePage& narrow,
                 WorkRunner& runner) {
    // The RTF goes to the file as it is made, a part at a time: a large document's RTF is
    // several times its text. Making it needs the document, so it happens here, between the
    // window's events; the wait for the disk at the end goes on beside them.
    AtomicFileWriter file(path);
    writeRtf(
        *rich.document(), rich.defaults(), narrow,
        [&file](QByteArrayView part) { file.write(part); }, runner);
    runner.beside([&file] { file.commit(); });
}
