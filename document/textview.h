#pragma once

#include "document/charattributes.h"

#include <QString>
#include <QTextCursor>

class RichText;

// One view's selection over a RichText, in the document's units (a paragraph break counts
// two). The document keeps none: each view has its own, and an editor widget's is the
// widget's cursor. A view without a widget keeps a cursor of its own.
class TextView {
public:
    explicit TextView(RichText& rich);
    virtual ~TextView();
    TextView(const TextView&) = delete;
    TextView& operator=(const TextView&) = delete;

    RichText& rich() const { return m_rich; }

    // Keeps the document's undo history (see RichText::enableHistory) with this view's
    // selection: a step undone or redone puts it back as it was.
    void enableHistory();

    // Selection start and length in text units; setting the start collapses the selection.
    qsizetype selStart() const;
    qsizetype selLength() const;
    void setSelStart(qsizetype start);
    void setSelLength(qsizetype length);

    // The selected text with CR LF paragraph breaks.
    QString selText() const;

    // Replaces the selection with `text` (CR LF, CR or LF make paragraph breaks) and leaves
    // the caret after it.
    void replaceSelection(const QString& text);

    // Attributes of the selected characters.
    void setSelColor(ColorValue color);
    void setSelStyles(quint8 styles);
    void setSelSize(double points);
    void setSelFontName(const QString& name);

protected:
    // The cursor that holds the selection; an editor widget gives its own.
    virtual QTextCursor cursor() const;
    virtual void setCursor(const QTextCursor& cursor);

private:
    void mergeIntoSelection(const QTextCharFormat& format);

    RichText& m_rich;
    QTextCursor m_cursor;
};
