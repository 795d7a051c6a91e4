#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The name in the data folder of the window file `name` ("backup.tmp", "session.lock", ...)
// of window `slot`: the first window's (slot 0) is `name` itself, as a single window has
// always named its files; the others gain "-2", "-3", ... before the extension.
QString windowFileName(const QString& name, int slot);

// Whether a window's last run ended cleanly. A run holds a lock file in the program's data
// folder while it lives, one for each window slot; a lock left behind by a process that is
// gone means that run crashed or was killed. A clean end removes the lock and notes its time.
class SessionRecord {
public:
    // The record of window `slot` in `folder` (the program's data folder).
    explicit SessionRecord(const QString& folder, int slot = 0);
    ~SessionRecord();
    SessionRecord(const SessionRecord&) = delete;
    SessionRecord& operator=(const SessionRecord&) = delete;

    // Starts this run's session; true when the last run ended without a clean end. Another
    // run still alive holds the lock: then nothing is known, and the answer is false.
    bool begin();

    // Whether begin took the lock: this run owns the slot.
    bool held() const { return m_lock != nullptr; }

    int slot() const { return m_slot; }
    QString folder() const { return m_folder; }

    // When a run last ended cleanly; invalid when none has yet.
    QDateTime lastCleanEnd() const;

    // Whether the slot's backup was written after its last clean end: work that no run has
    // decided about yet.
    bool backupWaiting() const;

    // Notes a clean end now and gives up the lock.
    void endCleanly();

private:
    QString m_folder;
    int m_slot;
    std::unique_ptr<QLockFile> m_lock;
};

// What a new start takes over from windows that are gone.
struct LeftSessions {
    // The slots whose backup waits for a decision, their locks held by this run.
    std::vector<std::unique_ptr<SessionRecord>> waiting;
    // Whether some window's run ended without a clean end, and the oldest last clean end of
    // those runs (invalid when one of them knows none).
    bool uncleanEnd = false;
    QDateTime uncleanSince;
};

// Looks at every window slot in `folder` that no living run holds.
LeftSessions takeOverLeftSessions(const QString& folder);

// A slot of its own for a new window: the first that no living run holds and whose backup
// waits for nobody, begun; null when the folder takes no lock at all.
std::unique_ptr<SessionRecord> takeFreeSession(const QString& folder);

// Another living window that has one of `paths` open.
struct OtherWindow {
    qint64 process = 0;
    QString path; // the file both have open
};

// Notes in `session`'s folder the files (document, project) its window has open, for other
// windows to see; an empty list removes the note.
void noteOpenFiles(const SessionRecord& session, const QStringList& paths);

// The first window other than `session`'s that is alive and has one of `paths` open.
std::optional<OtherWindow> windowWithOpen(const SessionRecord& session, const QStringList& paths);
