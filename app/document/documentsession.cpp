#include "app/document/documentsession.h"

#include "app/savepaths.h"
#include "app/session.h"
#include "document/richtext.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/programfiles.h"
#include "text/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The save dialog's filters; each caption ends in its pattern, which the dialog then shows once.
const QStringList& saveDialogFilters() {
    static const QStringList filters{u"Rich Text Format (*.rtf)"_s,
                                     u"Unicode Text Format (*.txt)"_s,
                                     u"ANSI Text Format (*.txt)"_s};
    return filters;
}

// The place of `format` among the save dialog's filters; UTF-8 is the fourth, shown for a
// document read as UTF-8.
int filterIndex(SaveFormat format) {
    switch (format) {
    case SaveFormat::Rtf:
    case SaveFormat::UnicodeText:
    case SaveFormat::AnsiText:
        return int(format) - 1;
    case SaveFormat::Utf8Text:
    case SaveFormat::Utf8TextWithSignature:
        return 3;
    }
    return 0;
}

bool isUtf8(std::optional<SaveFormat> format) {
    return format == SaveFormat::Utf8Text || format == SaveFormat::Utf8TextWithSignature;
}

} // namespace

DocumentSession::DocumentSession(RichText& text, WorkRunner& runner, QObject* parent)
    : QObject(parent), m_text(text), m_runner(runner) {}

void DocumentSession::setModified(bool modified) {
    if (modified == m_modified)
        return;
    m_modified = modified;
    Q_EMIT changed();
}

OpenedDocument DocumentSession::open(const QString& path,
                                     const std::function<void()>& beforeTaking) {
    // Looked at before reading: a write in between makes a later save ask, not lose it.
    const DiskState before = DiskState::stat(path);
    const OpenedDocument opened = LoadDocument(m_text, path, NarrowCodePage::system(), m_runner);
    m_diskState = DiskState::after(before, path);
    m_format = opened.format;
    m_textFormat = opened.format == SaveFormat::Rtf ? std::nullopt : opened.format;
    m_lineEnd = opened.lineEnd;
    m_fromBackup = false;
    if (beforeTaking)
        beforeTaking();
    m_path = path;
    // A format the program does not write (Word, OpenDocument) is unsaved work until it is
    // saved under a new name, by default as RTF beside the original.
    m_modified = !opened.format;
    if (!opened.format) {
        m_saveFilter = int(SaveFormat::Rtf) - 1;
        m_saveName = QFileInfo(officeCopyPath(path)).fileName();
    }
    m_changesGivenUp = false;
    Q_EMIT changed();
    return opened;
}

void DocumentSession::recover(const QString& source) {
    LoadDocument(m_text, backupPath(m_slot), NarrowCodePage::system(), m_runner);
    m_path = source;
    // Not saved anywhere yet: closing and opening ask first, and Quick Save asks where.
    m_modified = true;
    m_changesGivenUp = false;
    m_format.reset();
    m_diskState.reset();
    offerFormatOf(source);
    Q_EMIT changed();
}

void DocumentSession::offerFormatOf(const QString& source) {
    m_fromBackup = true;
    m_textFormat.reset();
    m_lineEnd = LineEnd::CrLf;
    if (source.isEmpty())
        return;
    if (opensAsWordDocument(source)) {
        m_saveFilter = filterIndex(SaveFormat::Rtf);
        m_saveName = QFileInfo(officeCopyPath(source)).fileName();
        return;
    }
    // The backup is RTF whatever the file was: the file itself says what it was.
    const std::optional<OpenedDocument> had = documentFormatOf(source, NarrowCodePage::system());
    if (!had || !had->format)
        return;
    m_saveFilter = filterIndex(*had->format);
    m_saveName = QFileInfo(source).fileName();
    m_lineEnd = had->lineEnd;
    if (*had->format != SaveFormat::Rtf)
        m_textFormat = had->format;
}

bool DocumentSession::changedOnDisk(const QString& path) const {
    return m_diskState && QDir::cleanPath(path) == QDir::cleanPath(m_path) &&
           m_diskState->changedAt(path);
}

DocumentSession::SaveTarget DocumentSession::ownFile(bool copyBeside) const {
    if (m_path.isEmpty() || m_fromBackup)
        return {};
    if (!m_format) {
        // A Word or OpenDocument file is never written: its coding goes to the RTF copy
        // beside it, unless a file is there already, which the dialog asks about.
        const QString copy = officeCopyPath(m_path);
        if (!copyBeside || !opensAsWordDocument(m_path) || QFileInfo::exists(copy))
            return {};
        return {copy, SaveFormat::Rtf};
    }
    // A character the code page lacks would be lost without a word: the user chooses a
    // format that keeps it.
    if (*m_format == SaveFormat::AnsiText &&
        !narrowHoldsAll(m_text.text(), NarrowCodePage::system()))
        return {QString(), SaveFormat::Rtf, true};
    return {m_path, *m_format};
}

QStringList DocumentSession::saveFilters() const {
    QStringList shown = saveDialogFilters();
    // A document read as UTF-8 can be saved so again, with or without its signature as read.
    if (isUtf8(m_textFormat))
        shown.append(u"UTF-8 Text Format (*.txt)"_s);
    return shown;
}

QString DocumentSession::proposedFilter() const {
    const QStringList shown = saveFilters();
    return shown.value(m_saveFilter, shown.first());
}

DocumentSession::SaveTarget DocumentSession::chosenSave(const QString& filter,
                                                        const QString& chosen) {
    const QStringList& filters = saveDialogFilters();
    const QStringList shown = saveFilters();
    SaveFormat format = chosenSaveFormat(filters, filter, chosen);
    if (shown.size() > filters.size() && filter == shown.last())
        format = *m_textFormat;
    // A name typed with the other format's extension keeps it and takes that format.
    const SaveFormat textFormat =
        m_textFormat && (m_textFormat != SaveFormat::AnsiText ||
                         narrowHoldsAll(m_text.text(), NarrowCodePage::system()))
            ? *m_textFormat
            : SaveFormat::UnicodeText;
    format = typedSaveFormat(format, chosen, textFormat);
    m_saveFilter = filterIndex(format);
    m_saveName = QFileInfo(chosen).fileName();
    return {EnsureExtension(chosen, format == SaveFormat::Rtf ? u".rtf"_s : u".txt"_s), format};
}

QString DocumentSession::save(const QString& path, SaveFormat format) {
    writeDocumentFile(m_text, path, format, NarrowCodePage::system(), m_runner, m_lineEnd);
    removeBackup();
    m_diskState = DiskState::of(path);
    const QString before = m_path;
    // A Word or OpenDocument document has no format: it was never written.
    const bool officeCopy =
        !m_format && opensAsWordDocument(before) &&
        QFileInfo(path).absoluteFilePath() == QFileInfo(officeCopyPath(before)).absoluteFilePath();
    m_path = path;
    m_format = format;
    if (format != SaveFormat::Rtf)
        m_textFormat = format;
    m_fromBackup = false;
    m_modified = false;
    Q_EMIT changed();
    return officeCopy ? before : QString();
}

QString DocumentSession::backUp(const QString& codeListPath, bool& written) {
    QString failure;
    written = SaveDocument(m_text, backupPath(m_slot), SaveFormat::Rtf, NarrowCodePage::system(),
                           &failure, m_runner);
    if (!written)
        return failure;
    // What the backup was made of, for recovery after a crash. A note naming another document
    // must not stay beside this backup: recovery would give it the wrong path.
    const QList<std::pair<QString, QString>> notes = {{backupSourcePath(m_slot), m_path},
                                                      {backupCodeListPath(m_slot), codeListPath}};
    for (const auto& [path, value] : notes) {
        if (QFileInfo::exists(path) && readNote(path) == value)
            continue;
        try {
            writeFileAtomically(path, value.toUtf8());
        } catch (const AppError& error) {
            QFile::remove(path);
            if (failure.isEmpty())
                failure = error.message();
        }
    }
    return failure;
}

void DocumentSession::removeBackup() const {
    for (const QString& path :
         {backupPath(m_slot), backupSourcePath(m_slot), backupCodeListPath(m_slot)})
        QFile::remove(path);
}

QString DocumentSession::officeCopyPath(const QString& path) {
    const QFileInfo office(path);
    return office.dir().filePath(office.completeBaseName() + u".rtf"_s);
}

QString DocumentSession::backupPath(int slot) {
    return programDataPath(windowFileName(u"backup.tmp"_s, slot));
}

QString DocumentSession::backupSourcePath(int slot) {
    return programDataPath(windowFileName(u"backup.source"_s, slot));
}

QString DocumentSession::backupCodeListPath(int slot) {
    return programDataPath(windowFileName(u"backup.codelist"_s, slot));
}

QString DocumentSession::readNote(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
