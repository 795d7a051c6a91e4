#include "app/finddialog.h"

#include "text/codepage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>

using namespace Qt::StringLiterals;

namespace {

// The find text holds at most 255 bytes in the narrow code page.
class NarrowLengthValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return NarrowCodePage::system().fromUnicode(input).size() <= 255 ? Acceptable : Invalid;
    }
};

} // namespace

FindDialog::FindDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(u"FindDialog1"_s);
    setWindowTitle(u"Find"_s);
    setModal(false);
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(u"Fi&nd what:"_s, this);
    label->setObjectName(u"findLabel"_s);
    grid->addWidget(label, 0, 0);
    m_text = new QLineEdit(this);
    label->setBuddy(m_text); // the label's mnemonic then underlines the n and focuses the text
    m_text->setObjectName(u"findText"_s);
    m_text->setValidator(new NarrowLengthValidator(m_text));
    grid->addWidget(m_text, 0, 1);
    m_findNext = new QPushButton(u"&Find Next"_s, this);
    m_findNext->setObjectName(u"findNext"_s);
    m_findNext->setDefault(true);
    grid->addWidget(m_findNext, 0, 2);
    auto* cancel = new QPushButton(u"Cancel"_s, this);
    grid->addWidget(cancel, 1, 2);
    m_wholeWord = new QCheckBox(u"Match &whole word only"_s, this);
    m_wholeWord->setObjectName(u"wholeWord"_s);
    m_wholeWord->setChecked(true);
    grid->addWidget(m_wholeWord, 1, 0, 1, 2);
    m_matchCase = new QCheckBox(u"Match &case"_s, this);
    m_matchCase->setObjectName(u"matchCase"_s);
    grid->addWidget(m_matchCase, 2, 0);
    auto* direction = new QGroupBox(u"Direction"_s, this);
    auto* row = new QHBoxLayout(direction);
    auto* up = new QRadioButton(u"&Up"_s, direction);
    auto* down = new QRadioButton(u"&Down"_s, direction);
    down->setChecked(true);
    row->addWidget(up);
    row->addWidget(down);
    direction->setEnabled(false);
    grid->addWidget(direction, 2, 1);
    connect(m_findNext, &QPushButton::clicked, this, &FindDialog::find);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

QString FindDialog::findText() const {
    return m_text->text();
}

bool FindDialog::matchCase() const {
    return m_matchCase->isChecked();
}

bool FindDialog::wholeWord() const {
    return m_wholeWord->isChecked();
}

void FindDialog::setPosition(const QPoint& topLeft) {
    move(topLeft);
}
