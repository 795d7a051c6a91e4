// The window's own files when the program is installed. install_test.sh copies this program
// beside the installed tessmark and runs it from there, from that folder, as a user who may
// write neither, with HOME set to a folder of its own.
#include "app/mainwindow.h"
#include "app/prompts.h"
#include "app/richeditor.h"
#include "stats/report.h"
#include "tests/testutil.h"
#include "text/messages.h"
#include "text/programfiles.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Records the URLs the program asks the desktop to open, instead of opening them.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

QString reportText(const QString& path) {
    const QByteArray bytes = TempFolder::read(path);
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE")) << "UTF-16 LE with signature";
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                              (bytes.size() - 2) / 2);
}

TEST(InstalledWindow, BackupAndReportGoToTheUserDataFolderFromTheShippedTemplate) {
    // The name the program gives itself, which names its data folder.
    QCoreApplication::setApplicationName(u"Tessmark"_s);
    const QString installed = QDir::cleanPath(programFolder() + u"/../share/tessmark"_s);
    ASSERT_TRUE(QFileInfo(installed + u"/result.tpl"_s).isFile())
        << "run by install_test.sh from an installed bin folder";
    // Run as an ordinary user, neither folder takes files; run as root would, both do.
    const bool writable = qEnvironmentVariableIsSet("TESSMARK_PROBE_WRITABLE");
    ASSERT_EQ(QFileInfo(programFolder()).isWritable(), writable) << "the program's folder";
    ASSERT_EQ(QFileInfo(QDir::currentPath()).isWritable(), writable) << "the current folder";
    const QString userData = QDir::homePath() + u"/.local/share/Tessmark"_s;
    const QString marker = qEnvironmentVariable("TESSMARK_TEMPLATE_MARKER");
    ASSERT_FALSE(marker.isEmpty()) << "the line install_test.sh adds to the installed template";

    QStringList messages;
    setMessageSink([&messages](MessageKind kind, const QString& text) {
        messages.append((kind == MessageKind::Error ? u"error: "_s : u""_s) + text);
    });
    UrlRecorder urls;
    QDesktopServices::setUrlHandler(u"file"_s, &urls, "open");
    const QString codes = installed + u"/codes.ini"_s;
    QStringList startedIn; // where each open dialog started
    WindowPrompts prompts;
    prompts.fileDialog = [&codes, &startedIn](QFileDialog& dialog) {
        startedIn.append(dialog.directory().absolutePath());
        if (dialog.nameFilters().join(u';').contains(u"*.rtf"_s))
            return false; // the Open command's dialog: only where it starts counts
        dialog.selectFile(codes);
        return true;
    };

    TForm1 form(&prompts);
    form.show();
    form.openDocument(installed + u"/interview.txt"_s);
    form.findChild<QToolButton*>(u"btnLoadTag"_s)->click();
    ASSERT_FALSE(form.tags().isEmpty()) << messages.join(u'|').toStdString();
    // Not in the system folder the program lives in: the user's home (the test's has no
    // Documents folder), then the folder last chosen from.
    form.findChild<QToolButton*>(u"btnOpen"_s)->click();
    EXPECT_EQ(startedIn, QStringList({QDir::homePath(), QDir(installed).absolutePath()}));

    EXPECT_EQ(TForm1::backupPath(), userData + u"/backup.tmp"_s);
    // A backup is written of unsaved work only.
    RichEditor* editor = form.findChild<RichEditor*>(u"rdtText"_s);
    editor->view().setSelStart(editor->rich().textLength());
    editor->view().replaceSelection(u" "_s);
    form.Timer1Timer();
    EXPECT_TRUE(TempFolder::read(userData + u"/backup.tmp"_s).startsWith("{\\rtf"));

    form.findChild<QToolButton*>(u"btnAutoTag"_s)->click();
    form.findChild<QToolButton*>(u"btnStat"_s)->click();
    const QString report = userData + u"/result.htm"_s;
    ASSERT_EQ(urls.opened, QList<QUrl>{QUrl::fromLocalFile(report)})
        << messages.join(u'|').toStdString();
    const QString text = reportText(report);
    EXPECT_TRUE(text.contains(marker)) << "the report is not made from " << installed.toStdString();
    EXPECT_TRUE(text.contains(u"Family"_s));
    for (const QString& message : messages)
        EXPECT_FALSE(message.startsWith(u"error: "_s)) << message.toStdString();

    QDesktopServices::unsetUrlHandler(u"file"_s);
    setMessageSink({});
}

} // namespace

#include "installedwindow_test.moc"
