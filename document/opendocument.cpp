#include "document/opendocument.h"

#include "document/rtffile.h"
#include "editor/pendingevents.h"
#include "editor/richtext.h"
#include "highlight/highlight.h"
#include "text/lines.h"
#include "text/textdecode.h"
#include "text/textfile.h"

SaveFormat LoadDocument(RichText& editor, const QString& path, const TTagArray& tags,
                        const NarrowCodePage& narrow) {
    // The file is read whole before the editor is touched: a file that cannot be read
    // leaves the open document as it was.
    // The path decides, never the content: "x.TXT" is read as RTF, "a.txt/b.rtf" as text.
    if (path.contains(u".txt", Qt::CaseSensitive)) {
        // Read and decoded beside the window's events: a large file takes a while.
        QStringList lines;
        TextEncoding encoding = TextEncoding::Narrow;
        runBesideEvents(
            [&] { lines = splitLines(decodeText(readFileBytes(path), narrow, &encoding)); });
        editor.clear();
        editor.setDefaultColor(0);
        // In parts of about a quarter of a million characters, so the window repaints between them;
        // the user's input waits.
        constexpr qsizetype kCharactersAtOnce = 1 << 18;
        PendingEvents events;
        for (qsizetype from = 0; from < lines.size();) {
            qsizetype to = from;
            for (qsizetype characters = 0; to < lines.size() && characters < kCharactersAtOnce;)
                characters += lines[to++].size() + 1;
            editor.appendLines(lines.mid(from, to - from));
            from = to;
            if (from < lines.size() && events.due())
                events.process(true);
        }
        if (!tags.isEmpty())
            HighlightTags(tags, editor);
        return textSaveFormat(encoding);
    } else {
        QByteArray bytes;
        runBesideEvents([&] { bytes = readFileBytes(path); });
        editor.clear();
        editor.setDefaultColor(0);
        std::optional<TextEncoding> readAsText;
        loadRtfBytes(editor, bytes, narrow, &readAsText);
        return readAsText ? textSaveFormat(*readAsText) : SaveFormat::Rtf;
    }
}
