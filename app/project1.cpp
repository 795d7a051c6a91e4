#include "app/unit1.h"
#include "platform/apperror.h"
#include "platform/codepage.h"
#include "platform/messages.h"

#include <QApplication>
#include <QScreen>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Tessmark"_s);
    QApplication::setApplicationDisplayName(u"Tessmark 1.1"_s);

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
