#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

class QWidget;
struct WindowPrompts;

// The window's four file dialogs, children of the window named OpenDialog1, SaveDialog1,
// ExportDialog1 and CodeListSaveDialog1, and the folder the open dialog was last answered in.
// Each routine sets its dialog up for one command, shows it through the window's prompts and
// gives what the user chose: empty when the dialog was cancelled.
class FileChooser {
public:
    // The dialogs of `window`, shown through `prompts` (both outlive the chooser).
    FileChooser(QWidget& window, const WindowPrompts& prompts);

    // Open File: a document, from where the open dialog was last answered; its folder is
    // remembered.
    QString chooseDocument();
    // Load Code List: an ini file, from where the open dialog was last answered; its folder is
    // remembered.
    QString chooseCodeList();
    // The open dialog titled `title`, in `mode`, the files chosen as it names them (see
    // WindowHost::chooseFilesToOpen); afterwards it takes a typed name again.
    QStringList chooseFilesToOpen(const QString& title, const QString& filter,
                                  QFileDialog::FileMode mode, bool rememberFolder);
    // The export dialog titled `title` for a new file: `proposed` in the open dialog's folder,
    // `suffix` added by the dialog where it was not typed.
    QString chooseNewFile(const QString& title, const QString& filter, const QString& suffix,
                          const QString& proposed);

    // What the save dialog gave: the file and the filter chosen (path empty: cancelled).
    struct SaveChoice {
        QString filter;
        QString path;
    };
    // The save dialog of the document: in `folder`, offering `filters` with `filter` chosen
    // and `name` proposed where it is not empty.
    SaveChoice chooseSaveAs(const QString& folder, const QStringList& filters,
                            const QString& filter, const QString& name);
    // The export dialog, proposing a file named after `named` (the project's file or the
    // document's; "Untitled" in the home folder when empty) with `extension` (".csv"), which
    // the path given always ends in.
    QString chooseExportFile(const QString& filter, const QString& extension, const QString& named);
    // The file a report is saved to (".htm"), proposed beside `counted` and named after it
    // and `kind`.
    QString chooseReportPath(const QString& counted, const QString& kind);
    // Where the code list editor saves: beside `current` when the list has a file, else in
    // the folder of `work` (the project's file or the document's), else where the open
    // dialog starts; the path given ends in ".ini".
    QString chooseCodeListPath(const QString& current, const QString& work);

    // The open dialog starts next in the folder of `path` (a document opened without it).
    void rememberFolderOf(const QString& path);

private:
    bool run(QFileDialog& dialog);

    const WindowPrompts& m_prompts;
    QFileDialog* m_open;
    QFileDialog* m_save;
    QFileDialog* m_export;
    QFileDialog* m_codeListSave;
    QString m_lastOpenFolder; // where the open dialog was last answered
};
