/*
 * Builds four reusable file dialogs and turns each request for a path into one run of one of them.
 * A request sets folder, filter and proposed name first, then goes through run(), and reads the
 * selection only if that returned true. Because the dialogs are reused, whatever one request sets
 * is still there for the next, so a request must set or restore what it depends on. The open
 * requests update m_lastOpenFolder through rememberFolderOf(); the save and export requests at
 * most read it as a starting folder.
 */
#include "app/filechooser.h"

#include "app/prompts.h"
#include "app/savepaths.h"
#include "app/windowhost.h"
#include "text/programfiles.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// The window is the Qt parent of the dialogs and deletes them, so the chooser frees nothing
// itself.
FileChooser::FileChooser(QWidget& window, const WindowPrompts& prompts) : m_prompts(prompts) {
    m_open = new QFileDialog(&window);
    m_open->setObjectName(u"OpenDialog1"_s);
    m_open->setAcceptMode(QFileDialog::AcceptOpen);
    m_open->setFileMode(QFileDialog::AnyFile); // a typed name need not exist

    m_save = new QFileDialog(&window);
    m_save->setObjectName(u"SaveDialog1"_s);
    m_save->setAcceptMode(QFileDialog::AcceptSave);
    // The dialog asks nothing about an existing file, so whoever uses the path from chooseSaveAs
    // must ask before replacing one.
    m_save->setOption(QFileDialog::DontConfirmOverwrite);

    m_export = new QFileDialog(&window);
    m_export->setObjectName(u"ExportDialog1"_s);
    m_export->setAcceptMode(QFileDialog::AcceptSave);

    m_codeListSave = new QFileDialog(&window);
    m_codeListSave->setObjectName(u"CodeListSaveDialog1"_s);
    m_codeListSave->setAcceptMode(QFileDialog::AcceptSave);
}

bool FileChooser::run(QFileDialog& dialog) {
    return m_prompts.runFileDialog(dialog);
}

void FileChooser::rememberFolderOf(const QString& path) {
    // The path is made absolute, so a later change of the working directory does not move the
    // starting folder.
    m_lastOpenFolder = QFileInfo(path).absolutePath();
}

QString FileChooser::chooseDocument() {
    m_open->setWindowTitle(u"Open File"_s);
    m_open->setDirectory(startFolder(m_lastOpenFolder));
    m_open->setNameFilter(QString::fromUtf16(kDocumentFilter));
    if (!run(*m_open))
        return {};
    // value(0) gives an empty string for an empty selection, where at(0) or first() would assert.
    const QString path = m_open->selectedFiles().value(0);
    rememberFolderOf(path);
    return path;
}

QString FileChooser::chooseCodeList() {
    m_open->setWindowTitle(u"Load Code List"_s);
    m_open->setDirectory(startFolder(m_lastOpenFolder));
    // A caption that ends in its pattern is shown as it is, the pattern once.
    m_open->setNameFilter(u"Tagset File(*.ini)"_s);
    if (!run(*m_open))
        return {};
    const QString path = m_open->selectedFiles().value(0);
    rememberFolderOf(path);
    return path;
}

QStringList FileChooser::chooseFilesToOpen(const QString& title, const QString& filter,
                                           QFileDialog::FileMode mode, bool rememberFolder) {
    m_open->setWindowTitle(title);
    m_open->setDirectory(startFolder(m_lastOpenFolder));
    m_open->setNameFilter(filter);
    m_open->setFileMode(mode);
    const bool chosen = run(*m_open);
    // Restored before the cancel check, so that both outcomes leave the shared dialog as
    // chooseDocument and chooseCodeList need it; neither sets the mode itself.
    m_open->setFileMode(QFileDialog::AnyFile);
    if (!chosen)
        return {};
    const QStringList paths = m_open->selectedFiles();
    // Files chosen together are represented by the first. For a chosen folder such as /work/texts,
    // the folder remembered is its parent, /work.
    if (rememberFolder && !paths.isEmpty())
        rememberFolderOf(paths.first());
    return paths;
}

QString FileChooser::chooseNewFile(const QString& title, const QString& filter,
                                   const QString& suffix, const QString& proposed) {
    m_export->setWindowTitle(title);
    m_export->setNameFilter(filter);
    // The suffix is added only to a name without one: with "csv", "list" becomes "list.csv" but
    // "list.txt" stays, and nothing below changes it.
    m_export->setDefaultSuffix(suffix);
    m_export->setDirectory(startFolder(m_lastOpenFolder));
    m_export->selectFile(proposed);
    if (!run(*m_export))
        return {};
    return m_export->selectedFiles().value(0);
}

FileChooser::SaveChoice FileChooser::chooseSaveAs(const QString& folder, const QStringList& filters,
                                                  const QString& filter, const QString& name) {
    m_save->setDirectory(folder);
    m_save->setNameFilters(filters);
    // Selected after the list is set, since the filter has to be among those offered.
    m_save->selectNameFilter(filter);
    if (!name.isEmpty())
        m_save->selectFile(name);
    if (!run(*m_save))
        return {};
    // The filter goes back with the path because filters may share a pattern such as *.txt, and
    // the path alone could not tell them apart.
    return {m_save->selectedNameFilter(), m_save->selectedFiles().value(0)};
}

QString FileChooser::chooseExportFile(const QString& filter, const QString& extension,
                                      const QString& named) {
    m_export->setWindowTitle(u"Export"_s);
    m_export->setNameFilter(filter);
    // Drops the leading dot: ".csv" becomes "csv".
    m_export->setDefaultSuffix(extension.mid(1));
    const QFileInfo source(named);
    m_export->setDirectory(named.isEmpty() ? QDir::homePath() : source.path());
    // completeBaseName() removes only the last suffix, so "talk.v2.rtf" with ".csv" is proposed as
    // "talk.v2.csv".
    m_export->selectFile((named.isEmpty() ? u"Untitled"_s : source.completeBaseName()) + extension);
    if (!run(*m_export))
        return {};
    // The default suffix does not touch a name typed with another suffix, so the extension is
    // enforced here.
    return EnsureExtension(m_export->selectedFiles().value(0), extension);
}

QString FileChooser::chooseReportPath(const QString& counted, const QString& kind) {
    // Named after what it counts (the project, or the document), in its folder.
    const QFileInfo where(counted);
    m_export->setNameFilter(u"Web page (*.htm)"_s);
    m_export->setDefaultSuffix(u"htm"_s);
    m_export->setDirectory(counted.isEmpty() ? QDir::homePath() : where.path());
    // For /work/talk.rtf and the kind "statistics" this proposes "talk-statistics.htm", so reports
    // of different kinds on one document get different names.
    m_export->selectFile((counted.isEmpty() ? u"Untitled"_s : where.completeBaseName()) + u'-' +
                         kind + u".htm"_s);
    if (!run(*m_export))
        return {};
    return EnsureExtension(m_export->selectedFiles().value(0), u".htm"_s);
}

QString FileChooser::chooseCodeListPath(const QString& current, const QString& work) {
    m_codeListSave->setWindowTitle(u"Save Code List"_s);
    m_codeListSave->setNameFilter(u"Tagset File(*.ini)"_s);
    m_codeListSave->setDefaultSuffix(u"ini"_s);
    // A new list starts beside the work: the project's folder, else the document's, else
    // where the open dialogs start (never the folder of an installed program).
    m_codeListSave->setDirectory(!current.isEmpty() ? folderPart(current)
                                 : !work.isEmpty()  ? QFileInfo(work).absolutePath()
                                                    : startFolder(m_lastOpenFolder));
    // A list that has a file is proposed under its own full name, so accepting the dialog
    // unchanged saves it back to that file.
    m_codeListSave->selectFile(current.isEmpty() ? u"codes.ini"_s : QFileInfo(current).fileName());
    if (!run(*m_codeListSave))
        return {};
    return EnsureExtension(m_codeListSave->selectedFiles().value(0), u".ini"_s);
}
