#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "app/session.h"
#include "app/startup.h"
#include "app/windowplacement.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/messages.h"
#include "text/programfiles.h"
#include "text/version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Tessmark"_s);
    QApplication::setApplicationDisplayName(programTitle());
    QApplication::setApplicationVersion(programVersion());
    // The installed .desktop file's name: Wayland desktops find the window's icon through it.
    QGuiApplication::setDesktopFileName(u"io.github.tessmark.Tessmark"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Qualitative coding of texts: marks segments of a document with a code list's tags."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        u"file"_s, u"The document (plain text or RTF) or project to open."_s, u"[FILE]"_s);
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        QTextStream(stderr) << "tessmark: one file at a time; see tessmark --help\n";
        return 2;
    }

    installMessageBoxes();

    // A mistyped TESSMARK_CODEPAGE must stop the program before any text is read wrongly.
    try {
        NarrowCodePage::system();
    } catch (const AppError& error) {
        showMessage(MessageKind::Error, error.message());
        return 1;
    }

    // Taken before the window: what windows that are gone left is this run's to offer, and a
    // window of another run still open keeps its own.
    const QString dataFolder = QFileInfo(programDataPath(u"session.lock"_s)).path();
    LeftSessions left = takeOverLeftSessions(dataFolder);

    TForm1 form;
    std::vector<std::unique_ptr<TForm1>> recoveredWindows; // a backup beyond the first
    // Where the user left it; the first time maximised, and large and centred when restored.
    if (showPlacedWindow(form, programDataPath(u"window.geometry"_s)))
        form.keepSizeForFirstProject();
    // Once the window is up, so that a question or an error box stands over it. A recovered
    // document is not replaced by the file on the command line.
    const QString path = files.isEmpty() ? QString() : QFileInfo(files.first()).absoluteFilePath();
    QTimer::singleShot(0, &form, [&form, &left, &recoveredWindows, &dataFolder, path] {
        if (!offerLeftWork(form, left, dataFolder, recoveredWindows) && !path.isEmpty())
            form.openFileArgument(path);
    });
    const int status = app.exec();
    // Work the user has not decided about is still to be offered by the next run.
    form.endSession();
    for (const std::unique_ptr<TForm1>& window : recoveredWindows)
        window->endSession();
    // Work beside the window that is stuck in a read that does not return (a file system that
    // no longer answers) must not keep the program from ending. It only reads, so nothing is
    // lost when the process ends under it; the window it reports to is left standing, since
    // taking it down would pull it from under that work.
    bool ended = form.endBackgroundWork(QDeadlineTimer(2000));
    for (const std::unique_ptr<TForm1>& window : recoveredWindows)
        ended = window->endBackgroundWork(QDeadlineTimer(2000)) && ended;
    if (!ended) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
