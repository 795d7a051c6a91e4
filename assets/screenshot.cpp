// Makes the README's pictures of the window (docs/screenshot.png, docs/project.png): opens the
// sample interview and code list, codes a few passages and saves the window as a PNG; then
// opens the sample project and retrieves a code across its interviews for the second. Run by
// hand under Xvfb after a visible change:
//   xvfb-run -s "-screen 0 1280x800x24" build/assets/screenshot docs/screenshot.png
//   docs/project.png
// The samples are copied to ~/Documents/Interviews for the run, so that the status line
// shows a path such as a user has.
#include "app/mainwindow.h"
#include "app/project/projectpane.h"
#include "app/project/retrievalpane.h"
#include "app/prompts.h"
#include "app/richeditor.h"
#include "text/messages.h"
#include "text/programfiles.h"
#include "text/version.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// The samples in a folder of the user's documents; the files, and the folders that were
// not there before, go again when the run ends.
class SampleFolder {
public:
    explicit SampleFolder(const QString& path) : m_path(path) {
        QString missing = path;
        while (!QFileInfo::exists(missing)) {
            m_made.prepend(missing);
            missing = QFileInfo(missing).path();
        }
        QDir().mkpath(path);
    }
    ~SampleFolder() {
        for (const QString& file : m_copied)
            QFile::remove(file);
        for (auto it = m_made.crbegin(); it != m_made.crend(); ++it)
            QDir().rmdir(*it); // only when empty
    }
    SampleFolder(const SampleFolder&) = delete;
    SampleFolder& operator=(const SampleFolder&) = delete;

    // Copies `source` in under its own name; a file of the user's is never replaced.
    std::optional<QString> copy(const QString& source) {
        const QString target = QDir(m_path).filePath(QFileInfo(source).fileName());
        if (QFileInfo::exists(target)) {
            err() << target << " exists already; move it away first" << Qt::endl;
            return std::nullopt;
        }
        if (!QFile::copy(source, target)) {
            err() << "cannot copy " << source << " to " << target << Qt::endl;
            return std::nullopt;
        }
        m_copied.append(target);
        return target;
    }

    const QString& path() const { return m_path; }

private:
    QString m_path;
    QStringList m_made;
    QStringList m_copied;
};

template <typename T> T* child(TForm1& form, const QString& name) {
    T* found = form.findChild<T*>(name);
    if (!found)
        err() << "the window has no " << name << Qt::endl;
    return found;
}

} // namespace

int main(int argc, char* argv[]) {
    // The samples read as on a Western Windows, whatever the locale of the machine.
    if (qEnvironmentVariableIsEmpty("TESSMARK_CODEPAGE"))
        qputenv("TESSMARK_CODEPAGE", "windows-1252");
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Tessmark"_s);
    QApplication::setApplicationDisplayName(programTitle());
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2 && arguments.size() != 3) {
        err() << "usage: screenshot OUTPUT.png [PROJECT.png]" << Qt::endl;
        return 2;
    }
    const QString output = QFileInfo(arguments[1]).absoluteFilePath();
    const QString projectOutput =
        arguments.size() == 3 ? QFileInfo(arguments[2]).absoluteFilePath() : QString();

    const QString examples = QString::fromUtf8(TESSMARK_SOURCE_DIR) + u"/examples/"_s;
    SampleFolder samples(QDir::home().filePath(u"Documents/Interviews"_s));
    const std::optional<QString> interview = samples.copy(examples + u"interview.txt"_s);
    const std::optional<QString> codes = samples.copy(examples + u"codes.ini"_s);
    if (!interview || !codes)
        return 1;
    QDir::setCurrent(samples.path());

    // Backups and reports of this run go to a folder of their own.
    const QTemporaryDir dataFolder;
    setProgramDataFolder(dataFolder.path());
    bool failed = false;
    setMessageSink([&failed](MessageKind, const QString& text) {
        err() << text << Qt::endl;
        failed = true;
    });
    setQuestionSink([](const QString&) { return Answer::No; });
    std::optional<QString> choice;
    WindowPrompts prompts;
    prompts.fileDialog = [&choice](QFileDialog& dialog) {
        dialog.selectFile(*choice);
        return true;
    };

    TForm1 form(&prompts);
    form.resize(980, 620);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        err() << "the window was never shown" << Qt::endl;
        return 1;
    }
    const auto click = [&](const QString& button, const QString& file) {
        choice = file;
        if (QToolButton* found = child<QToolButton>(form, button))
            found->click();
        else
            failed = true;
    };
    click(u"btnOpen"_s, *interview);
    click(u"btnLoadTag"_s, *codes);

    RichEditor* editor = child<RichEditor>(form, u"rdtText"_s);
    QWidget* codeBar = child<QWidget>(form, u"tbrTag"_s);
    if (!editor || !codeBar)
        return 1;
    // The caret blinks; a picture without it comes out the same every time.
    editor->setCursorWidth(0);
    RichText& rich = editor->rich();
    TextView& view = editor->view();
    const auto code = [&](const QString& words, int entry) {
        const qsizetype at = rich.text().indexOf(words);
        const QLayoutItem* item = codeBar->layout()->itemAt(entry);
        auto* button = item ? qobject_cast<QToolButton*>(item->widget()) : nullptr;
        if (at < 0 || !button) {
            err() << "cannot code \"" << words << "\" with entry " << entry << Qt::endl;
            failed = true;
            return;
        }
        view.setSelStart(at);
        view.setSelLength(words.size());
        button->click();
    };
    code(u"the hospital near her village closed its ward"_s, 0);
    code(u"Lost, to be honest"_s, 1);
    code(u"relief"_s, 1);
    code(u"think about the people first, not the money"_s, 6);
    view.setSelStart(0);
    // What the clicks posted (layout, repaints) is handled before the picture is taken.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    if (failed)
        return 1;
    if (!form.grab().save(output, "PNG")) {
        err() << "cannot write " << output << Qt::endl;
        return 1;
    }
    if (projectOutput.isEmpty())
        return 0;

    // The sample project: its interviews beside the one just coded, which is saved first.
    std::optional<QString> project;
    for (const QString& name : {u"interview-08.txt"_s, u"interview-11.txt"_s})
        failed = failed || !samples.copy(examples + name);
    project = samples.copy(examples + u"study.tessmark"_s);
    if (failed || !project)
        return 1;
    form.resize(1180, 760);
    form.openProject(*project);
    const auto waitFor = [](const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 20000)
            QTest::qWait(10);
        return done();
    };
    ProjectPane* pane = form.projectPane();
    if (!waitFor([pane] { return pane->summariesComplete(); }))
        return 1;
    form.retrieveClick();
    RetrievalPane* retrieval = form.retrievalPane();
    QListWidget* codeList = retrieval->codes();
    for (int i = 0; i < codeList->count(); ++i) {
        const bool chosen = codeList->item(i)->text() == u"Feeling"_s;
        codeList->item(i)->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
    }
    if (auto* retrieve = child<QPushButton>(form, u"btnRetrieve"_s))
        retrieve->click();
    auto* status = child<QLabel>(form, u"lblRetrievalStatus"_s);
    if (!status || !waitFor([status] { return status->text().contains(u" in "_s); }))
        return 1;
    QTreeWidget* rows = retrieval->list();
    if (rows->topLevelItemCount() > 1)
        Q_EMIT rows->itemClicked(rows->topLevelItem(1), 0);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    if (failed)
        return 1;
    if (!form.grab().save(projectOutput, "PNG")) {
        err() << "cannot write " << projectOutput << Qt::endl;
        return 1;
    }
    return 0;
}
