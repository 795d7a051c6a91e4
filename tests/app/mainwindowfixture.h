#pragma once

#include "app/mainwindow.h"
#include "app/prompts.h"
#include "app/richeditor.h"
#include "tests/testutil.h"
#include "text/messages.h"
#include "text/programfiles.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QLayout>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

// Records the URLs the program asks the desktop to open, instead of opening them.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

// Drives the real main window: its file dialogs answer with `choice` (nullopt: cancel),
// and messages are recorded instead of shown.
class MainWindowTest : public testing::Test {
protected:
    MainWindowTest() {
        prompts.fileDialog = [this](QFileDialog& dialog) {
            dialogFilters.append(dialog.nameFilters().join(u';'));
            dialogFolders.append(dialog.directory().absolutePath());
            if (!choice)
                return false;
            if (filterChoice)
                dialog.selectNameFilter(dialog.nameFilters().value(*filterChoice));
            dialog.selectFile(*choice);
            return true;
        };
        setQuestionSink([this](const QString& question) {
            questions.append(question);
            return answers.isEmpty() ? Answer::Closed : answers.takeFirst();
        });
        QDesktopServices::setUrlHandler(u"file"_s, &urls, "open");
        // Backups and reports of this test stay in its own folder.
        setProgramDataFolder(dataFolder.path(QString()));
        setMessageSink([this](MessageKind kind, const QString& text) {
            messages.append((kind == MessageKind::Error ? u"error: "_s : u""_s) + text);
        });
        form.show();
    }
    ~MainWindowTest() override {
        setMessageSink({});
        setQuestionSink({});
        QDesktopServices::unsetUrlHandler(u"file"_s);
        setProgramDataFolder(QString());
    }

    template <typename T> T* find(const QString& name) {
        T* found = form.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QToolButton* button(const QString& name) { return find<QToolButton>(name); }
    RichText& rich() { return find<RichEditor>(u"rdtText"_s)->rich(); }
    TextView& view() { return find<RichEditor>(u"rdtText"_s)->view(); }
    QWidget* codeBar() { return find<QWidget>(u"tbrTag"_s); }

    void open(const QString& path) {
        choice = path;
        button(u"btnOpen"_s)->click();
    }
    void loadCodes(const QString& path) {
        choice = path;
        button(u"btnLoadTag"_s)->click();
    }
    QStringList panels() { return {form.panelText(0), form.panelText(1), form.panelText(2)}; }

    TempFolder dataFolder;
    // What the window's file dialogs and code list editor do, before the window that uses them.
    WindowPrompts prompts;
    TForm1 form{&prompts};
    TempFolder folder;
    // Waits, handling the window's events, until `done` holds; false after 20 s.
    static bool waitUntil(const std::function<bool()>& done) {
        return QTest::qWaitFor(done, 20'000);
    }

    std::optional<QString> choice;
    std::optional<int> filterChoice;
    QList<Answer> answers;
    QStringList questions;
    UrlRecorder urls;
    QStringList dialogFilters;
    QStringList dialogFolders;
    QStringList messages;
};
