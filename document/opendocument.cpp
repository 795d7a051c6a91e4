#include "document/opendocument.h"

#include "document/rtffile.h"
#include "editor/richtext.h"
#include "highlight/highlight.h"
#include "text/textfile.h"

void LoadDocument(RichText& editor, const QString& path, const TTagArray& tags,
                  const NarrowCodePage& narrow) {
    editor.clear();
    editor.setDefaultColor(0);
    // The path decides, never the content: "x.TXT" is read as RTF, "a.txt/b.rtf" as text.
    if (path.contains(u".txt", Qt::CaseSensitive)) {
        editor.appendLines(loadTextLines(path, narrow));
        if (!tags.isEmpty())
            HighlightTags(tags, editor);
    } else {
        loadRtfFile(editor, path, narrow);
    }
}
