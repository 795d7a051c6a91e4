#include "platform/apperror.h"
#include "platform/codepage.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Tessmark"_s);
    QApplication::setApplicationDisplayName(u"Tessmark 1.1"_s);
    const QString title = u"Tessmark 1.1"_s;

    // A mistyped TESSMARK_CODEPAGE must stop the program before any text is read wrongly.
    try {
        NarrowCodePage::system();
    } catch (const AppError& error) {
        QMessageBox::critical(nullptr, title, error.message() + u'.');
        return 1;
    }

    QMainWindow window;
    window.setWindowTitle(title);
    window.resize(494, 497);
    window.showMaximized();
    return app.exec();
}
