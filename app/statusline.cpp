#include "app/statusline.h"

#include "app/statusnote.h"

#include <QLabel>

using namespace Qt::StringLiterals;

StatusLine::StatusLine(QWidget* parent) : QStatusBar(parent) {
    setObjectName(u"StatusBar1"_s);
    setFixedHeight(19);
    setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(u"StatusPanel%1"_s.arg(i));
        if (i < 2)
            m_panels[i]->setFixedWidth(100);
        addWidget(m_panels[i], i == 2 ? 1 : 0);
    }
    m_panels[0]->setAlignment(Qt::AlignCenter);
    // Beside the three panels, which it never replaces: where a command wrote its file.
    m_note = new StatusNote(this);
    addPermanentWidget(m_note);
}

QString StatusLine::panelText(int panel) const {
    return m_panels[panel]->text();
}

void StatusLine::setPanelText(int panel, const QString& text) {
    m_panels[panel]->setText(text);
}

void StatusLine::setStatusWord(const QString& word) {
    m_statusWord = word;
    setPanelText(0, word);
}

void StatusLine::showNote(const QString& note, const QString& shown, bool aboutDocument) {
    m_note->showNote(note, shown, aboutDocument);
}

void StatusLine::clearDocumentNote() {
    m_note->clearDocumentNote();
}
