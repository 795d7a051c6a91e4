#include "document/opendocument.h"

#include "document/rtffile.h"
#include "editor/richtext.h"
#include "highlight/highlight.h"
#include "text/textfile.h"

void LoadDocument(RichText& editor, const QString& path, const TTagArray& tags,
                  const NarrowCodePage& narrow) {
    // The file is read whole before the editor is touched: a file that cannot be read
    // leaves the open document as it was.
    // The path decides, never the content: "x.TXT" is read as RTF, "a.txt/b.rtf" as text.
    if (path.contains(u".txt", Qt::CaseSensitive)) {
        const QStringList lines = loadTextLines(path, narrow);
        editor.clear();
        editor.setDefaultColor(0);
        editor.appendLines(lines);
        if (!tags.isEmpty())
            HighlightTags(tags, editor);
    } else {
        const QByteArray bytes = readFileBytes(path);
        editor.clear();
        editor.setDefaultColor(0);
        loadRtfBytes(editor, bytes, narrow);
    }
}
