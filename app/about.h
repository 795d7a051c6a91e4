#pragma once

#include <QDialog>

// The About window: a picture of a highlighter pen, the release date and the About text.
// Not modal; every use makes a new one.
class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget* parent = nullptr);
};
