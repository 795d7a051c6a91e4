#include "document/edithistory.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <climits>

namespace {

QTextCursor selecting(QTextDocument* document, int anchor, int position) {
    QTextCursor c(document);
    c.setPosition(anchor);
    c.setPosition(position, QTextCursor::KeepAnchor);
    return c;
}

} // namespace

EditHistory::Content EditHistory::copy(int start, int end,
                                       const std::function<void()>& between) const {
    Content content;
    if (start >= end)
        return content;
    content.text.reserve(end - start);
    QHash<int, int> charFormats, blockFormats; // the document's format index -> ours
    const auto formatOf = [&content](QHash<int, int>& known, int index, const auto& format) {
        const auto found = known.constFind(index);
        if (found != known.constEnd())
            return *found;
        content.formats.append(format());
        return known[index] = int(content.formats.size() - 1);
    };
    // A paragraph's formats: those of the break before it (see QTextBlock::charFormat) and
    // its own.
    const auto paragraph = [&](const QTextBlock& block, int length) {
        return Content::Run{
            length,
            formatOf(charFormats, block.charFormatIndex(), [&block] { return block.charFormat(); }),
            formatOf(blockFormats, block.blockFormatIndex(),
                     [&block] { return block.blockFormat(); })};
    };
    const QTextBlock first = m_document->findBlock(start);
    if (first.position() == start)
        content.firstParagraph = paragraph(first, 0);
    int untilBetween = kCopyPart;
    for (QTextBlock block = first; block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = qMax(fragment.position(), start);
            const int to = qMin(fragment.position() + fragment.length(), end);
            if (from >= to)
                continue;
            content.text +=
                QStringView(fragment.text()).sliced(from - fragment.position(), to - from);
            const int format = formatOf(charFormats, fragment.charFormatIndex(),
                                        [&fragment] { return fragment.charFormat(); });
            if (!content.runs.empty() && content.runs.back().blockFormat < 0 &&
                content.runs.back().charFormat == format)
                content.runs.back().length += to - from;
            else
                content.runs.push_back({to - from, format});
            untilBetween -= to - from;
            if (untilBetween <= 0 && between) {
                untilBetween = kCopyPart;
                between();
            }
        }
        const int separator = block.position() + block.length() - 1;
        if (separator >= start && separator < end) {
            content.text += QChar::ParagraphSeparator;
            content.runs.push_back(paragraph(block.next(), 1));
        }
    }
    return content;
}

EditHistory::Content EditHistory::sliceOf(const Content& content, int start, int end) {
    Content part;
    part.formats = content.formats;
    part.text = content.text.mid(start, end - start);
    if (start == 0)
        part.firstParagraph = content.firstParagraph;
    int at = 0; // where the current run starts
    for (const Content::Run& run : content.runs) {
        const int from = qMax(start, at), to = qMin(end, at + run.length);
        if (from < to) {
            part.runs.push_back(run);
            part.runs.back().length = to - from;
        } else if (at + run.length == start && run.blockFormat >= 0) {
            part.firstParagraph = {0, run.charFormat, run.blockFormat}; // the break before
        }
        at += run.length;
    }
    return part;
}

void EditHistory::insert(QTextCursor& cursor, const Content& content) {
    if (content.firstParagraph.blockFormat >= 0) {
        cursor.setBlockFormat(content.formats[content.firstParagraph.blockFormat].toBlockFormat());
        cursor.setBlockCharFormat(
            content.formats[content.firstParagraph.charFormat].toCharFormat());
    }
    int at = 0;
    for (const Content::Run& run : content.runs) {
        const QTextCharFormat format = content.formats[run.charFormat].toCharFormat();
        if (run.blockFormat >= 0)
            cursor.insertBlock(content.formats[run.blockFormat].toBlockFormat(), format);
        else
            cursor.insertText(content.text.mid(at, run.length), format);
        at += run.length;
    }
}

EditHistory::EditHistory(QTextDocument* document, std::function<QTextCursor()> selection,
                         std::function<void(const QTextCursor&)> select)
    : m_document(document), m_selection(std::move(selection)), m_select(std::move(select)),
      m_length(document->characterCount()) {}

void EditHistory::clear() {
    m_steps.clear();
    m_undone = 0;
    m_characters = 0;
}

void EditHistory::open(qsizetype reach, bool typing, bool recoloured,
                       const std::function<void()>& between) {
    QTextDocument* document = m_document;
    const QTextCursor selection = m_selection();
    const int last = document->characterCount() - 1; // the final paragraph end is no position
    int start = 0;
    int end = last;
    if (reach >= 0) {
        const int step = int(qMin<qsizetype>(reach, INT_MAX / 2));
        start = qMax(0, selection.selectionStart() - step);
        end = qMin(last, selection.selectionEnd() + step);
    }
    m_open = true;
    m_typing = typing;
    m_recoloured = recoloured;
    m_changed = false;
    m_windowStart = start;
    m_windowLength = end - start;
    m_window = copy(start, end, between);
    m_length = document->characterCount();
    m_lengthBefore = m_length;
    m_changeStart = INT_MAX;
    m_tail = INT_MAX;
    m_anchorBefore = selection.anchor();
    m_caretBefore = selection.position();
}

void EditHistory::contentsChanged(int position, int removed, int /*added*/) {
    const int lengthBefore = m_length;
    m_length = m_document->characterCount();
    if (m_replaying > 0)
        return;
    if (!m_open) {
        clear();
        return;
    }
    m_changed = true;
    m_changeStart = qMin(m_changeStart, position);
    m_tail = qMin(m_tail, qMax(0, lengthBefore - (position + removed)));
}

void EditHistory::close() {
    m_open = false;
    Content window = std::move(m_window);
    m_window = {};
    if (!m_changed)
        return;
    const int start = m_changeStart;
    const int endBefore = qMax(start, qMin(m_lengthBefore - m_tail, m_lengthBefore - 1));
    const int endAfter = qMax(start, qMin(m_length - m_tail, m_length - 1));
    if (start < m_windowStart || endBefore > m_windowStart + m_windowLength) {
        clear(); // what the change replaced was not captured
        return;
    }
    Step step;
    step.position = start;
    step.length = endAfter - start;
    if (endBefore > start) {
        step.content = start == m_windowStart && endBefore == m_windowStart + m_windowLength
                           ? std::move(window)
                           : sliceOf(window, start - m_windowStart, endBefore - m_windowStart);
    }
    step.characters = endBefore - start;
    step.anchorBefore = m_anchorBefore;
    step.caretBefore = m_caretBefore;
    const QTextCursor selection = m_selection();
    step.anchorAfter = selection.anchor();
    step.caretAfter = selection.position();
    step.typing = m_typing;
    step.recoloured = m_recoloured;
    push(std::move(step));
}

void EditHistory::push(Step step) {
    while (m_undone > 0) {
        m_characters -= m_steps.back().characters;
        m_steps.pop_back();
        --m_undone;
    }
    // Typing on where the last typing ended is one step, as in any editor.
    if (step.typing && step.content.empty() && !m_steps.empty()) {
        Step& last = m_steps.back();
        if (last.typing && last.position + last.length == step.position) {
            last.length += step.length;
            last.anchorAfter = step.anchorAfter;
            last.caretAfter = step.caretAfter;
            return;
        }
    }
    m_characters += step.characters;
    m_steps.push_back(std::move(step));
    while (m_steps.size() > 1 &&
           (m_steps.size() > size_t(kMaxSteps) || m_characters > kMaxCharacters)) {
        m_characters -= m_steps.front().characters;
        m_steps.pop_front();
    }
}

void EditHistory::swap(Step& step, bool undoing) {
    QTextDocument* document = m_document;
    QTextCursor c = selecting(document, step.position, step.position + step.length);
    // What an undo of a recoloured step takes away is kept as plain text: its colours come
    // back from highlighting on redo, and a copy of every colour run would cost more than
    // the text.
    const bool keepPlain = undoing && step.recoloured;
    Content now;
    QString nowPlain;
    if (keepPlain)
        nowPlain = c.selectedText().replace(QChar::ParagraphSeparator, u'\n');
    else
        now = copy(step.position, step.position + step.length);
    ++m_replaying;
    c.beginEditBlock();
    c.removeSelectedText();
    if (!step.plain.isEmpty())
        c.insertText(step.plain, QTextCharFormat());
    else
        insert(c, step.content);
    c.endEditBlock();
    --m_replaying;
    const int restored = c.position() - step.position;
    m_characters += step.length - step.characters;
    step.characters = step.length;
    step.length = restored;
    step.content = std::move(now);
    step.plain = std::move(nowPlain);
    m_select(undoing ? selecting(document, step.anchorBefore, step.caretBefore)
                     : selecting(document, step.anchorAfter, step.caretAfter));
}

void EditHistory::undo() {
    if (!canUndo() || m_open)
        return;
    swap(m_steps[m_steps.size() - 1 - size_t(m_undone)], true);
    ++m_undone;
}

bool EditHistory::redo() {
    if (!canRedo() || m_open)
        return false;
    Step& step = m_steps[m_steps.size() - size_t(m_undone)];
    const bool plain = !step.plain.isEmpty();
    swap(step, false);
    --m_undone;
    return plain;
}
