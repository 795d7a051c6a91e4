#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QString>

#include <memory>

// Whether the program's last run ended cleanly. A run holds a lock file in the program's data
// folder while it lives; a lock left behind by a process that is gone means that run crashed
// or was killed. A clean end removes the lock and notes its time.
class SessionRecord {
public:
    // The record in `folder` (the program's data folder).
    explicit SessionRecord(const QString& folder);
    ~SessionRecord();
    SessionRecord(const SessionRecord&) = delete;
    SessionRecord& operator=(const SessionRecord&) = delete;

    // Starts this run's session; true when the last run ended without a clean end. Another
    // run still alive holds the lock: then nothing is known, and the answer is false.
    bool begin();

    // When a run last ended cleanly; invalid when none has yet.
    QDateTime lastCleanEnd() const;

    // Notes a clean end now and gives up the lock.
    void endCleanly();

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
};
