#include "officedoc/bodywriter.h"

#include "officedoc/xmlpart.h"

#include <algorithm>
#include <utility>

void OfficeBodyWriter::startParagraph() {
    if (m_breakUnknown) {
        // The first paragraph after the cut: the break, if the text before leaves one, is put
        // in front of it when the texts are put together.
        m_breakUnknown = false;
        m_takesEarlierBreak = true;
        if (!m_out.isEmpty() || m_inCell)
            throw NeedsEarlierText{};
        return;
    }
    if (m_pendingBreak) {
        m_out.appendChar(m_inCell ? u' ' : u'\n', paragraphAttributes());
        m_pendingBreak = false;
    }
}

const CharAttributes& OfficeBodyWriter::paragraphAttributes() const {
    // A writer started inside a body starts at a paragraph, which makes them known; were it
    // cut elsewhere, this keeps the text right.
    if (!m_attributesKnown)
        throw NeedsEarlierText{};
    return m_paragraphAttributes;
}

OfficeBodyWriter::Row OfficeBodyWriter::startRow() {
    startParagraph();
    return {std::exchange(m_inCell, true), true};
}

void OfficeBodyWriter::startCell(Row& row) {
    if (!row.firstCell)
        m_out.appendChar(u'\t', paragraphAttributes());
    row.firstCell = false;
    m_pendingBreak = false;
}

void OfficeBodyWriter::endCell(int columns) {
    m_pendingBreak = false;
    for (int column = 1; column < columns; ++column)
        m_out.appendChar(u'\t', paragraphAttributes());
}

void OfficeBodyWriter::endRow(const Row& row) {
    m_inCell = row.outerCell;
    m_pendingBreak = true;
}

namespace {

// The text boxes in the element the part stands on, which it skips. The alternatives of one
// drawing count as the one with the most boxes.
int textBoxesIn(XmlPart& part, const DrawingNames& names) {
    const bool alternatives = names.isAlternatives && names.isAlternatives(part);
    int boxes = 0;
    while (part.nextChild()) {
        if (names.isTextBox(part)) {
            part.skip();
            ++boxes;
        } else if (alternatives) {
            boxes = std::max(boxes, textBoxesIn(part, names));
        } else {
            boxes += textBoxesIn(part, names);
        }
    }
    return boxes;
}

} // namespace

void OfficeBodyWriter::skipDrawing(XmlPart& part, const DrawingNames& names) {
    if (const int boxes = textBoxesIn(part, names); boxes > 0)
        m_out.leave(LeftOut::TextBox, boxes);
}

void OfficeBodyWriter::carryOn(const OfficeBodyWriter& piece) {
    if (!piece.m_breakUnknown)
        m_pendingBreak = piece.m_pendingBreak;
    if (piece.m_attributesKnown)
        m_paragraphAttributes = piece.m_paragraphAttributes;
}
