#include "app/richeditor.h"

#include <QKeyEvent>

namespace {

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
}

RichEditor::~RichEditor() = default;

void RichEditor::setDefaultColor(ColorValue color) {
    m_rich->setDefaultColor(color);
}

void RichEditor::keyPressEvent(QKeyEvent* event) {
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
