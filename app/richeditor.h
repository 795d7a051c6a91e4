#pragma once

#include "document/richtext.h"
#include "document/textview.h"

#include <QPlainTextEdit>
#include <QTimer>

#include <memory>

// The document editor: a plain-text edit widget (it keeps per-character colour, size, face
// and style, and stays fast on large documents) whose content is reached through RichText
// in the program's units, and whose selection is reached through its TextView.
class RichEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit RichEditor(QWidget* parent = nullptr);
    ~RichEditor() override;

    RichText& rich() { return *m_rich; }
    const RichText& rich() const { return *m_rich; }
    // The user's selection, in the document's units.
    TextView& view() { return *m_view; }
    const TextView& view() const { return *m_view; }

    // The colour of text that carries none of its own.
    void setDefaultColor(ColorValue color);

    // Cut as one step of the undo history (copy and paste need nothing of the kind).
    void cutSelection();

    // Whether lines break anywhere because the document holds a word too long for word
    // wrapping; the switch back waits until the typing pauses.
    bool wrapsAnywhere() const { return m_wrapAnywhere; }

Q_SIGNALS:
    // Raised synchronously for every change of the content, formatting included.
    void changed();
    // Raised each time the document has been searched again for long words after a pause in
    // the typing, whether or not the wrap mode changed.
    void wrapModeChecked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;

private:
    void checkLongWords(int from, int added);
    void recheckLongWords();

    std::unique_ptr<RichText> m_rich;
    std::unique_ptr<TextView> m_view;
    // Set while the document holds a word too long for word wrapping to lay out quickly.
    bool m_wrapAnywhere = false;
    QTimer m_recheck;
};
