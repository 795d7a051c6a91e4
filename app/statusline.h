#pragma once

#include <QStatusBar>
#include <QString>

class QLabel;
class StatusNote;

// The window's status line: panel 0 the status word ("Doc", "Unsaved", "Saved", "backup"),
// panel 1 the code list's file, panel 2 the document's path, and the note at the right (see
// StatusNote). What it shows is what the window set: nothing reads the window's state back
// from it but the status word.
class StatusLine : public QStatusBar {
    Q_OBJECT

public:
    explicit StatusLine(QWidget* parent = nullptr);

    // The text of panel 0, 1 or 2, and setting it.
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    // The status word, which panel 0 shows.
    const QString& statusWord() const { return m_statusWord; }
    void setStatusWord(const QString& word);
    // Shows `note` for a while, as `shown` where that is given (see StatusNote::showNote).
    void showNote(const QString& note, const QString& shown = {}, bool aboutDocument = false);
    // Takes away a note about the document that was open (another opens now).
    void clearDocumentNote();

private:
    QLabel* m_panels[3];
    StatusNote* m_note;
    QString m_statusWord; // what panel 0 says
};
