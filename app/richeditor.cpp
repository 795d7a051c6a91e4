#include "app/richeditor.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>

#include <optional>

namespace {

// How far around the selection a key may change the text (a word deleted with Ctrl+Backspace,
// a paragraph break joined); a change beyond it ends the undo history instead.
constexpr qsizetype kKeyReach = 256;

// Wrapping at word boundaries costs Qt time that grows with the square of a word's length
// (each line scans the rest of the word before it breaks it anywhere): a paragraph of one
// 100,000-character word in thousands of formats takes seconds to lay out. Past this length
// the editor breaks lines anywhere; no word of a real text comes close.
constexpr int kLongWord = 2000;

// Characters after which word wrapping may break a line. Ideographs and Hangul break
// between any two characters, so a text in them has no long words.
bool allowsBreak(QChar c) {
    const char16_t u = c.unicode();
    return c.isSpace() || u == u'-' || (u >= 0x1100 && u <= 0x11FF) ||
           (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) ||
           (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF);
}

// Whether the document holds a word of kLongWord characters or more in [from, to) or
// reaching into it. Reads the text fragment by fragment: copying a paragraph of megabytes on
// every key would cost more than the check saves.
bool hasLongWord(const QTextDocument& document, int from, int to) {
    from = qMax(0, from - kLongWord);
    to += kLongWord;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        if (block.length() <= kLongWord)
            continue;
        int run = 0; // characters since the last break
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() <= from)
                continue;
            if (fragment.position() >= to)
                break;
            const QString text = fragment.text();
            for (const QChar c : text) {
                run = allowsBreak(c) ? 0 : run + 1;
                if (run >= kLongWord)
                    return true;
            }
        }
    }
    return false;
}

bool isRedo(const QKeyEvent* event) {
    const auto keys = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier |
                                            Qt::AltModifier | Qt::MetaModifier);
    return event->matches(QKeySequence::Redo) ||
           (event->key() == Qt::Key_Y && keys == Qt::ControlModifier) ||
           (event->key() == Qt::Key_Z && keys == (Qt::ControlModifier | Qt::ShiftModifier));
}

// Keys that may change the text: they get an undo step.
bool mayEdit(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        return true;
    default:
        return !event->text().isEmpty() || event->matches(QKeySequence::Cut) ||
               event->matches(QKeySequence::Paste);
    }
}

// The widget's own cursor is the view's selection, so that the user's selection is the
// selection.
class EditorView : public TextView {
public:
    EditorView(RichText& rich, QPlainTextEdit* editor) : TextView(rich), m_editor(editor) {}

protected:
    QTextCursor cursor() const override { return m_editor->textCursor(); }
    void setCursor(const QTextCursor& cursor) override { m_editor->setTextCursor(cursor); }

private:
    QPlainTextEdit* m_editor;
};

} // namespace

RichEditor::RichEditor(QWidget* parent)
    : QPlainTextEdit(parent), m_rich(std::make_unique<RichText>(document())),
      m_view(std::make_unique<EditorView>(*m_rich, this)) {
    connect(m_rich.get(), &RichText::defaultColorChanged, this, [this](ColorValue color) {
        QPalette colors = palette();
        colors.setColor(QPalette::Text, toQColor(color));
        setPalette(colors);
    });
    QFont font(m_rich->defaults().fontName);
    font.setPointSizeF(m_rich->defaults().pointSize);
    document()->setDefaultFont(font);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setDefaultColor(0);
    // The selection shows as clearly without the focus: a match found from the find dialog
    // or the expression tester is selected while that dialog keeps the focus.
    QPalette colors = palette();
    colors.setColor(QPalette::Inactive, QPalette::Highlight,
                    colors.color(QPalette::Active, QPalette::Highlight));
    colors.setColor(QPalette::Inactive, QPalette::HighlightedText,
                    colors.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colors);
    connect(m_rich.get(), &RichText::changed, this, &RichEditor::changed);
    m_view->enableHistory();
    // Connected before the first layout of a change, which happens when the editor paints.
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int from, int, int added) { checkLongWords(from, added); });
    m_recheck.setSingleShot(true);
    m_recheck.setInterval(300);
    connect(&m_recheck, &QTimer::timeout, this, &RichEditor::recheckLongWords);
}

RichEditor::~RichEditor() = default;

void RichEditor::checkLongWords(int from, int added) {
    if (hasLongWord(*document(), from, from + added)) {
        m_recheck.stop();
        if (!m_wrapAnywhere) {
            m_wrapAnywhere = true;
            setWordWrapMode(QTextOption::WrapAnywhere);
        }
    } else if (m_wrapAnywhere) {
        m_recheck.start(); // the long word may be gone: look once the typing pauses
    }
}

void RichEditor::recheckLongWords() {
    if (m_wrapAnywhere && !hasLongWord(*document(), 0, document()->characterCount())) {
        m_wrapAnywhere = false;
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    }
    Q_EMIT wrapModeChecked();
}

void RichEditor::setDefaultColor(ColorValue color) {
    m_rich->setDefaultColor(color);
}

void RichEditor::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Undo) || isRedo(event)) {
        if (!isReadOnly()) {
            event->matches(QKeySequence::Undo) ? m_rich->undo() : m_rich->redo();
            ensureCursorVisible();
        }
        return;
    }
    std::optional<RichText::EditStep> step;
    if (mayEdit(event))
        step.emplace(*m_rich, kKeyReach, !event->text().isEmpty());
    // Shift+Enter would make a soft line break inside the paragraph; the document has none,
    // so it makes an ordinary paragraph break like Enter.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ShiftModifier)) {
        textCursor().insertBlock();
        ensureCursorVisible();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void RichEditor::cutSelection() {
    const RichText::EditStep step(*m_rich);
    cut();
}

void RichEditor::inputMethodEvent(QInputMethodEvent* event) {
    const RichText::EditStep step(*m_rich, kKeyReach, true);
    QPlainTextEdit::inputMethodEvent(event);
}

void RichEditor::insertFromMimeData(const QMimeData* source) {
    const RichText::EditStep step(*m_rich); // replaces the selection
    QPlainTextEdit::insertFromMimeData(source);
}

void RichEditor::dropEvent(QDropEvent* event) {
    // A drop may move text from anywhere to anywhere.
    const RichText::EditStep step(*m_rich, -1);
    QPlainTextEdit::dropEvent(event);
}
