#pragma once

#include "officedoc/officetext.h"

class XmlPart;

// Which elements of a drawing are a text box, and which hold alternatives of one drawing (of
// which the one with the most boxes counts): each format names its own.
struct DrawingNames {
    bool (*isTextBox)(XmlPart& part);
    bool (*isAlternatives)(XmlPart& part) = nullptr;
};

// The body of a Word or OpenDocument document written into an OfficeText, for both readers:
// each maps its elements to these calls, so the same construct gives the same text in either
// format. A paragraph's break is written when the next block starts, which lets a paragraph
// join the next (a deleted paragraph mark, a drop cap) by ending without one; in a table's
// cell breaks are spaces and the row stays one line, its cells apart by tabs.
class OfficeBodyWriter {
public:
    // What a writer started inside a body throws when it needs to know what came before.
    struct NeedsEarlierText {};

    // Starts the writer inside a body, at a cut before its next paragraph: until that
    // paragraph's attributes are set it knows neither the break before it nor the attributes
    // of the paragraph before, and what needs them throws NeedsEarlierText.
    void startInside() {
        m_breakUnknown = true;
        m_attributesKnown = false;
    }

    // Writes the break the paragraph before leaves, before a paragraph or a table's row.
    void startParagraph();

    // Takes `attributes` as the paragraph's: its break and the tabs of a cell are in them.
    void setParagraphAttributes(const CharAttributes& attributes) {
        m_paragraphAttributes = attributes;
        m_attributesKnown = true;
    }

    // The attributes of the last paragraph; throws NeedsEarlierText when they are not known.
    const CharAttributes& paragraphAttributes() const;

    // Ends the paragraph: the next block starts after a break.
    void endParagraph() { m_pendingBreak = true; }

    // A line, page or column break in `attributes`: the end of the editor's paragraph, a
    // space in a table's cell.
    void lineBreak(const CharAttributes& attributes) {
        m_out.appendChar(m_inCell ? u' ' : u'\n', attributes);
    }

    // Appends text, a character or a count of what is left out, as OfficeTextBuilder does.
    void append(QStringView text, const CharAttributes& attributes) {
        m_out.append(text, attributes);
    }
    void appendChar(char16_t c, const CharAttributes& attributes) {
        m_out.appendChar(c, attributes);
    }
    void leave(LeftOut kind, int count = 1) { m_out.leave(kind, count); }
    // The length of the text written so far.
    qsizetype size() const { return m_out.size(); }

    // A table's row being written; the state of the row around it when it is in a cell.
    struct Row {
        bool outerCell = false;
        bool firstCell = true;
    };
    // Starts a row of a table, as a paragraph of its own.
    Row startRow();
    // Starts a cell of `row`, apart from the cell before it by a tab.
    void startCell(Row& row);
    // Ends the cell started last, which spans `columns` of the table's columns: the row's
    // other cells stay in their columns.
    void endCell(int columns);
    // Ends `row`: the next block starts after a break.
    void endRow(const Row& row);

    // Skips the drawing the part stands on, counting the text boxes in it as `names` tells
    // them: none of their text is read.
    void skipDrawing(XmlPart& part, const DrawingNames& names);

    // Whether the first paragraph of a writer started inside a body takes the break the text
    // before it leaves.
    bool takesEarlierBreak() const { return m_takesEarlierBreak; }
    // Whether the paragraph's attributes are known (always, unless started inside a body).
    bool attributesKnown() const { return m_attributesKnown; }
    // Whether the last block ended with a break that the next one writes.
    bool pendingBreak() const { return m_pendingBreak; }

    // Goes on from where `piece`, the writer of the text written after this one's, left the
    // break and the attributes of the last paragraph, as far as it knows them.
    void carryOn(const OfficeBodyWriter& piece);

    // Takes `text` as what is written so far.
    void setText(OfficeTextBuilder text) { m_out = std::move(text); }

    // The text; the writer's text is left empty.
    OfficeText take() { return m_out.take(); }

private:
    OfficeTextBuilder m_out;
    CharAttributes m_paragraphAttributes;
    bool m_pendingBreak = false;
    bool m_inCell = false;
    bool m_breakUnknown = false;
    bool m_takesEarlierBreak = false;
    bool m_attributesKnown = true;
};
