/*
 * Turns an editor's document into a file on disk and settles which format that file takes. The
 * format helpers work on names, filters and encodings alone and touch no file. SaveDocument wraps
 * writeDocumentFile and turns its exceptions into a bool and a message. writeDocumentFile hands
 * RTF to saveRtfFile, while for text formats it takes the text out of the editor and passes it to
 * writeTextFile, which encodes it and replaces the file atomically.
 */
#include "files/savedocument.h"

#include "document/richtext.h"
#include "files/rtffile.h"
#include "files/textsave.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/textdecode.h"
#include "text/textfile.h"
#include "text/workrunner.h"

bool keepsLineEnds(SaveFormat format) {
    switch (format) {
    case SaveFormat::Utf8Text:
    case SaveFormat::Utf8TextWithSignature:
    case SaveFormat::AnsiText:
        return true;
    default:
        return false;
    }
}

void writeTextFile(const QString& text, const QString& path, SaveFormat format,
                   const NarrowCodePage& narrow, LineEnd lineEnd) {
    switch (format) {
    case SaveFormat::UnicodeText:
        // `lineEnd` is not used here, since unicodeTextBytes makes every break CR LF.
        writeFileAtomically(path, unicodeTextBytes(text));
        return;
    case SaveFormat::Utf8Text:
    case SaveFormat::Utf8TextWithSignature:
        writeFileAtomically(
            path, utf8TextBytes(text, format == SaveFormat::Utf8TextWithSignature, lineEnd));
        return;
    case SaveFormat::AnsiText:
        writeFileAtomically(path, ansiTextBytes(text, narrow, lineEnd));
        return;
    default:
        return;
    }
}

void writeDocumentFile(const RichText& editor, const QString& path, SaveFormat format,
                       const NarrowCodePage& narrow, WorkRunner& runner, LineEnd lineEnd) {
    // What needs the document is taken here; encoding and writing a copy go on beside
    // the window's events, since a large document takes a while to reach the disk.
    switch (format) {
    case SaveFormat::Rtf:
        saveRtfFile(editor, path, narrow, runner);
        return;
    case SaveFormat::UnicodeText:
    case SaveFormat::Utf8Text:
    case SaveFormat::Utf8TextWithSignature:
    case SaveFormat::AnsiText: {
        const QString text = editor.text();
        // The lambda holds references to `text` and the parameters, so it must have finished
        // before this call returns. It works on `text` and never touches `editor`.
        runner.beside([&] { writeTextFile(text, path, format, narrow, lineEnd); });
        return;
    }
    default:
        return;
    }
}

bool SaveDocument(const RichText& editor, const QString& path, SaveFormat format,
                  const NarrowCodePage& narrow, QString* failure, WorkRunner& runner) {
    try {
        // No line end is passed, so text formats saved this way get the default CR LF.
        writeDocumentFile(editor, path, format, narrow, runner);
        return true;
    } catch (const AppError& error) {
        if (failure)
            *failure = error.message();
        return false;
    } catch (const std::exception& error) {
        if (failure)
            *failure = QString::fromLocal8Bit(error.what());
        return false;
    }
}

SaveFormat textSaveFormat(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        return SaveFormat::UnicodeText;
    case TextEncoding::Utf8WithSignature:
        return SaveFormat::Utf8TextWithSignature;
    case TextEncoding::Utf8:
        return SaveFormat::Utf8Text;
    case TextEncoding::Narrow:
        break;
    }
    return SaveFormat::AnsiText;
}

bool narrowHoldsAll(const QString& text, const NarrowCodePage& narrow) {
    // A character the code page lacks comes back from the round trip as "?", so the comparison
    // fails; a "?" already in the text still matches.
    return narrow.toUnicode(narrow.fromUnicode(text)) == text;
}

SaveFormat chosenSaveFormat(const QStringList& filters, const QString& selectedFilter,
                            const QString& chosenName) {
    const qsizetype index = filters.indexOf(selectedFilter);
    // Filter places count from 0 and formats from 1: place 2 gives 3, AnsiText. A missing filter
    // (-1) or a place past 2 falls through to the name's extension.
    if (index >= 0 && index < 3)
        return SaveFormat(int(index) + 1);
    if (chosenName.endsWith(u".txt", Qt::CaseInsensitive))
        return SaveFormat::UnicodeText;
    return SaveFormat::Rtf;
}

SaveFormat typedSaveFormat(SaveFormat chosen, const QString& name, SaveFormat textFormat) {
    // With `textFormat` Utf8Text, "notes.txt" chosen as RTF gives Utf8Text, but "notes.TXT" stays
    // RTF.
    if (chosen == SaveFormat::Rtf && name.endsWith(u".txt"))
        return textFormat;
    if (chosen != SaveFormat::Rtf && name.endsWith(u".rtf"))
        return SaveFormat::Rtf;
    return chosen;
}
