/*
 * Lets a test run a controller against the WindowHost interface with no main form behind it. The
 * test first fills the public fields that the overrides read, such as the path, the code table and
 * the dialog answers. The controller then calls the overrides, and the test reads the lists they
 * append to. Calls with nothing to answer or record do nothing.
 */
#pragma once

#include "app/windowhost.h"
#include "app/windowrunner.h"
#include "document/richtext.h"
#include "text/apperror.h"

#include <QMainWindow>
#include <QTextDocument>

#include <memory>
#include <utility>

// A window host without the window: a feature's controller run on its own, what it asks
// recorded. The document is `rich`, at `path`; each file dialog gives `chosen`.
class FakeHost : public WindowHost {
public:
    FakeHost() {
        window.resize(800, 600); // room for a dock's rows
        window.show();
    }

    QMainWindow& hostWindow() override { return window; }
    void addDock(QDockWidget* dock, Qt::DockWidgetArea area, QDockWidget*) override {
        window.addDockWidget(area, dock);
    }
    QString documentPath() const override { return path; }
    bool documentModified() const override { return false; }
    QString documentText() const override { return rich.text(); }
    quint64 documentRevision() const override { return rich.textRevision(); }
    RichText& documentRich() override { return rich; }
    // Keeps the selected words instead of positions, so a test can compare them with plain text.
    void selectRange(qsizetype start, qsizetype length) override {
        selections.append(rich.text().mid(start, length));
    }
    void openThroughSaveQuestion(const QString& opened) override { openings.append(opened); }
    void recolourDocument() override {}
    const TTagArray& codeTable() const override { return tags; }
    bool codeListLoaded() const override { return !tags.isEmpty(); }
    QString codeListPath() const override { return {}; }
    void loadCodeListAt(const QString&) override {}
    void showStatusNote(const QString& note) override { notes.append(note); }
    // Records just the message of an AppError; another exception type passes through and fails the
    // test.
    void guarded(const QString&, const std::function<void()>& handler) override {
        try {
            handler();
        } catch (const AppError& error) {
            errors.append(error.message());
        }
    }
    WindowRunner& runner() override { return windowRunner; }
    // Starts the work at once and drops the callback, so code that waits for the callback sees
    // nothing happen.
    void startBeside(BackgroundWork& work, const QString&, std::function<void()>) override {
        work.start();
    }
    QStringList chooseFilesToOpen(const QString&, const QString&, QFileDialog::FileMode,
                                  bool) override {
        return chosen;
    }
    QString chooseNewFile(const QString&, const QString&, const QString&, const QString&) override {
        // An empty list yields an empty string, so leaving `chosen` unset acts as a cancelled
        // dialog.
        return chosen.value(0);
    }
    QString chooseExportFile(const QString&, const QString&) override { return chosen.value(0); }
    QString chooseReportPath(const QString&, const QString&) override { return chosen.value(0); }
    void projectChanged(const QString&) override {}
    void tellOfOtherWindow(const QString&, const QString&) override {}

    QMainWindow window;
    // Must stay above `rich`, which is built on this document and destroyed before it.
    std::unique_ptr<QTextDocument> document{RichText::newDocument()};
    RichText rich{document.get()};
    WindowRunner windowRunner;
    TTagArray tags;
    QString path;
    QStringList chosen;
    QStringList selections; // the text of each range selected
    QStringList openings;
    QStringList notes;
    QStringList errors;
};
