#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The modeless find dialog: a find text, match case, whole word (ticked at first) and a
// direction that is always down. Its find-next button raises find().
class FindDialog : public QDialog {
    Q_OBJECT

public:
    explicit FindDialog(QWidget* parent = nullptr);

    QString findText() const;
    bool matchCase() const;
    bool wholeWord() const;

    // Where the dialog opens; moves an open dialog there at once.
    void setPosition(const QPoint& topLeft);

Q_SIGNALS:
    void find();

private:
    QLineEdit* m_text;
    QCheckBox* m_matchCase;
    QCheckBox* m_wholeWord;
    QPushButton* m_findNext;
};
