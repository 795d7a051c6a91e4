#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/messages.h"
#include "text/version.h"

#include <QApplication>
#include <QScreen>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Tessmark"_s);
    QApplication::setApplicationDisplayName(programTitle());
    installMessageBoxes();

    // A mistyped TESSMARK_CODEPAGE must stop the program before any text is read wrongly.
    try {
        NarrowCodePage::system();
    } catch (const AppError& error) {
        showMessage(MessageKind::Error, error.message());
        return 1;
    }

    TForm1 form;
    // Maximised, and centred on the screen when the user restores it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    form.showMaximized();
    return app.exec();
}
