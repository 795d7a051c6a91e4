#include "files/opendocument.h"

#include "document/richtext.h"
#include "files/plaintextdocument.h"
#include "files/rtffile.h"
#include "officedoc/officedocument.h"
#include "rtf/rtfreader.h"
#include "text/apperror.h"
#include "text/lines.h"
#include "text/textdecode.h"
#include "text/textfile.h"
#include "text/workrunner.h"

#include <QTextDocument>

#include <memory>

using namespace Qt::StringLiterals;

bool opensAsPlainText(const QString& path) {
    return path.contains(u".txt", Qt::CaseSensitive) && !opensAsOfficeDocument(path);
}

bool opensAsWordDocument(const QString& path) {
    return opensAsOfficeDocument(path);
}

bool coloursOnOpening(const QString& path) {
    return opensAsPlainText(path) || opensAsOfficeDocument(path);
}

OpenedDocument LoadDocument(RichText& editor, const QString& path, const NarrowCodePage& narrow,
                            WorkRunner& runner) {
    // The file is read whole before the editor is touched: a file that cannot be read
    // leaves the open document as it was.
    if (opensAsOfficeDocument(path)) {
        OfficeText read;
        runner.beside([&] {
            read = readOfficeDocument(readDocumentBytes(path), path, kMaxUnpackedBytes, runner);
            checkParagraphsShowable(read, path);
        });
        editor.clear();
        editor.setDefaultColor(0);
        QTextDocument& document = *editor.document();
        const bool undo = document.isUndoRedoEnabled();
        document.setUndoRedoEnabled(false);
        insertOfficeText(read, document);
        document.setUndoRedoEnabled(undo);
        return {std::nullopt, LineEnd::CrLf, leftOutNote(read, path)};
    }
    if (opensAsPlainText(path)) {
        // Read and decoded beside the window's events: a large file takes a while.
        QStringList lines;
        TextEncoding encoding = TextEncoding::Narrow;
        LineEnd lineEnd = LineEnd::CrLf;
        runner.beside([&] {
            const QString text = decodeText(readDocumentBytes(path), narrow, &encoding);
            lineEnd = lineEndOf(text);
            lines = splitLines(text);
        });
        editor.clear();
        editor.setDefaultColor(0);
        // In parts of about a quarter of a million characters, so the window repaints between them;
        // the user's input waits.
        constexpr qsizetype kCharactersAtOnce = 1 << 18;
        Turns turns(runner);
        for (qsizetype from = 0; from < lines.size();) {
            qsizetype to = from;
            for (qsizetype characters = 0; to < lines.size() && characters < kCharactersAtOnce;)
                characters += lines[to++].size() + 1;
            editor.appendLines(lines.mid(from, to - from));
            from = to;
            if (from < lines.size() && turns.due())
                turns.take(true);
        }
        return {textSaveFormat(encoding), lineEnd, {}};
    } else {
        QByteArray bytes;
        runner.beside([&] { bytes = readDocumentBytes(path); });
        editor.clear();
        editor.setDefaultColor(0);
        std::optional<TextEncoding> readAsText;
        loadRtfBytes(editor, bytes, narrow, &readAsText);
        if (!readAsText)
            return {SaveFormat::Rtf, LineEnd::CrLf, {}};
        // CR and LF are those bytes in every encoding but UTF-16, whose save has CR LF.
        return {textSaveFormat(*readAsText), lineEndOf(QLatin1StringView(bytes)), {}};
    }
}

std::optional<OpenedDocument> documentFormatOf(const QString& path, const NarrowCodePage& narrow) {
    if (opensAsOfficeDocument(path))
        return std::nullopt;
    QByteArray bytes;
    try {
        bytes = readDocumentBytes(path);
    } catch (const AppError&) {
        return std::nullopt;
    }
    if (!opensAsPlainText(path) && looksLikeRtf(bytes))
        return OpenedDocument{SaveFormat::Rtf, LineEnd::CrLf, {}};
    TextEncoding encoding = TextEncoding::Narrow;
    const QString text = decodeText(bytes, narrow, &encoding);
    return OpenedDocument{textSaveFormat(encoding), lineEndOf(text), {}};
}

QString readDocumentText(const QString& path, const NarrowCodePage& narrow, QString* note,
                         WorkRunner& runner) {
    if (opensAsOfficeDocument(path)) {
        // The reader's text is the editor's already: its paragraph breaks are the only breaks.
        const OfficeText read =
            readOfficeDocument(readDocumentBytes(path), path, kMaxUnpackedBytes, runner);
        if (note)
            *note = leftOutNote(read, path);
        return officePlainText(read);
    }
    // The lines of a text file are the paragraphs the editor would make of them, so the
    // plain-text path needs no document; nor do RTF and text that only its signature shows to
    // be text, read by the rules the editor's document is read by.
    if (opensAsPlainText(path)) {
        QString text = readPlainTextDocument(path, narrow);
        // Inside a line, the editor's model also breaks the paragraph at these characters.
        for (const char16_t breaks : {u'\u2029', u'\uFDD0', u'\uFDD1'}) {
            if (text.contains(QChar(breaks)))
                text.replace(QChar(breaks), u"\r\n"_s);
        }
        return text;
    }
    const QByteArray bytes = readDocumentBytes(path);
    if (looksLikeRtf(bytes))
        return readRtfText(bytes, narrow);
    QString text;
    appendParagraphsCrLf(decodeText(bytes, narrow), text);
    return text;
}
