#include "app/session.h"

#include "text/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString lockPath(const QString& folder) {
    return QDir(folder).filePath(u"session.lock"_s);
}

QString cleanEndPath(const QString& folder) {
    return QDir(folder).filePath(u"clean-end"_s);
}

} // namespace

SessionRecord::SessionRecord(const QString& folder) : m_folder(folder) {}

SessionRecord::~SessionRecord() = default;

bool SessionRecord::begin() {
    QDir().mkpath(m_folder);
    const bool leftBehind = QFileInfo::exists(lockPath(m_folder));
    m_lock = std::make_unique<QLockFile>(lockPath(m_folder));
    // Only a dead owner makes a lock stale: a long run must not look like a crashed one.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return false; // another run is alive, or the folder cannot be written
    }
    return leftBehind;
}

QDateTime SessionRecord::lastCleanEnd() const {
    QFile file(cleanEndPath(m_folder));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QDateTime::fromString(QString::fromLatin1(file.readAll().trimmed()), Qt::ISODateWithMs);
}

void SessionRecord::endCleanly() {
    try {
        writeFileAtomically(cleanEndPath(m_folder),
                            QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1());
    } catch (...) {
        // Without a note the next run only loses the check against the backup's time.
    }
    m_lock.reset();
}
