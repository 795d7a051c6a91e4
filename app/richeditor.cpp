#include "app/richeditor.h"

#include <QKeyEvent>

#include <optional>

namespace {

// How far around the selection a key may change the text (a word deleted with Ctrl+Backspace,
// a paragraph break joined); a change beyond it ends the undo history instead.
constexpr qsizetype kKeyReach = 256;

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

// RichText over the widget's own cursor, so that the user's selection is the selection.
class EditorText : public RichText {
public:
    explicit EditorText(QPlainTextEdit* editor) : RichText(editor->document()), m_editor(editor) {}

protected:
    QTextCursor cursor() const override { return m_editor->textCursor(); }
    void setCursor(const QTextCursor& cursor) override { m_editor->setTextCursor(cursor); }
    void focus() override { m_editor->setFocus(); }

    void setDefaultColor(ColorValue color) override {
        RichText::setDefaultColor(color);
        QPalette colors = m_editor->palette();
        colors.setColor(QPalette::Text, toQColor(color));
        m_editor->setPalette(colors);
    }

private:
    QPlainTextEdit* m_editor;
};

} // namespace

RichEditor::RichEditor(QWidget* parent)
    : QPlainTextEdit(parent), m_rich(std::make_unique<EditorText>(this)) {
    QFont font(m_rich->defaults().fontName);
    font.setPointSizeF(m_rich->defaults().pointSize);
    document()->setDefaultFont(font);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setDefaultColor(0);
    // The selection shows only while the editor has the focus.
    QPalette colors = palette();
    colors.setColor(QPalette::Inactive, QPalette::Highlight, Qt::transparent);
    colors.setColor(QPalette::Inactive, QPalette::HighlightedText,
                    colors.color(QPalette::Inactive, QPalette::Text));
    setPalette(colors);
    connect(m_rich.get(), &RichText::changed, this, &RichEditor::changed);
    m_rich->enableHistory();
}

RichEditor::~RichEditor() = default;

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
