#pragma once

#include "app/diskstate.h"
#include "files/opendocument.h"
#include "files/savedocument.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class RichText;
class WorkRunner;

// The document a window has open, without its widgets: its file, the format it was read or
// last saved in, whether it holds unsaved work, its backups. The window shows this state
// (see changed) and asks the user; the session reads, writes and remembers.
class DocumentSession : public QObject {
    Q_OBJECT

public:
    // A session over `text` (the editor's document), whose long reads and writes take `runner`.
    DocumentSession(RichText& text, WorkRunner& runner, QObject* parent = nullptr);

    // The open document's file, as chosen or saved; empty when it has none.
    const QString& path() const { return m_path; }
    // Changed since it was opened or saved.
    bool isModified() const { return m_modified; }
    void setModified(bool modified);
    // The format the document was opened or last saved in; none: Quick Save asks.
    std::optional<SaveFormat> format() const { return m_format; }
    // How the lines of the document's file end.
    LineEnd lineEnd() const { return m_lineEnd; }
    // Recovered from a backup and not saved since: saving asks where.
    bool isFromBackup() const { return m_fromBackup; }

    // "No" at the close prompt: the unsaved changes are given up.
    void giveUpChanges() { m_changesGivenUp = true; }
    // True unless the document holds changes the user has not decided about.
    bool workDecided() const { return !m_modified || m_changesGivenUp; }

    // The window slot whose files the backups go to.
    int slot() const { return m_slot; }
    void setSlot(int slot) { m_slot = slot; }

    // Reads the document at `path` into the text and takes it as the open document, after
    // `beforeTaking` (which colours it) has run; throws AppError as LoadDocument does, the
    // session then unchanged.
    OpenedDocument open(const QString& path, const std::function<void()>& beforeTaking);

    // Reads this slot's backup into the text as the unsaved document of `source` (empty: one
    // that never had a file); the save dialog then offers the format and name of that file.
    // Throws AppError as LoadDocument does.
    void recover(const QString& source);

    // Whether `path` is the document's own file and changed on disk since the session read
    // or wrote it.
    bool changedOnDisk(const QString& path) const;

    // Where Quick Save writes: the document's own file in its format; a Word or OpenDocument
    // document as the RTF copy beside it (`copyBeside`, and no file there yet). `path` empty:
    // the save dialog asks; `losesCharacters`: it asks because ANSI text cannot keep the text.
    struct SaveTarget {
        QString path;
        SaveFormat format = SaveFormat::Rtf;
        bool losesCharacters = false;
    };
    SaveTarget ownFile(bool copyBeside) const;

    // The save dialog's filters for the document (UTF-8 too for one read as UTF-8), the one to
    // preselect, and the file name to propose (empty: none).
    QStringList saveFilters() const;
    QString proposedFilter() const;
    const QString& proposedName() const { return m_saveName; }
    // The file and format the save dialog's answer (`filter` chosen, `chosen` typed) stands
    // for; the next save dialog proposes them.
    SaveTarget chosenSave(const QString& filter, const QString& chosen);

    // Writes the document to `path` in `format` and takes that file as its own; the backup
    // goes. Throws AppError as writeDocumentFile does, the session then unchanged. Returns the
    // Word or OpenDocument file whose RTF copy this was (empty for any other save).
    QString save(const QString& path, SaveFormat format);

    // Writes the backup of the document, with the notes naming its file and `codeListPath`,
    // an older backup staying whole when it fails. Empty when all went well, else what went
    // wrong (`written` says whether the backup itself was written).
    QString backUp(const QString& codeListPath, bool& written);
    // Removes this slot's backup and its notes.
    void removeBackup() const;

    // The RTF copy a Word or OpenDocument document is saved as: its name with ".rtf", beside it.
    static QString officeCopyPath(const QString& path);
    // Where window `slot` writes its backup, and the notes naming its document and code list.
    static QString backupPath(int slot);
    static QString backupSourcePath(int slot);
    static QString backupCodeListPath(int slot);
    // The UTF-8 text of the note at `path`, or nothing when there is none.
    static QString readNote(const QString& path);

Q_SIGNALS:
    // The path or the modified state changed.
    void changed();

private:
    void offerFormatOf(const QString& source);

    RichText& m_text;
    WorkRunner& m_runner;
    QString m_path;
    bool m_modified = false;
    int m_saveFilter = 0; // the save dialog's last filter and name
    QString m_saveName;
    std::optional<SaveFormat> m_format;
    // The text format the document's file had (also for one recovered from a backup, whose
    // own format is none), which a typed ".txt" and the save dialog's UTF-8 entry take.
    std::optional<SaveFormat> m_textFormat;
    LineEnd m_lineEnd = LineEnd::CrLf;
    bool m_changesGivenUp = false;
    bool m_fromBackup = false;
    // The document's file as the session last read or wrote it; none for a recovered one.
    std::optional<DiskState> m_diskState;
    int m_slot = 0;
};
