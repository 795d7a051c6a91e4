#include "app/session.h"

#include "text/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

using namespace Qt::StringLiterals;

namespace {

// Beyond this many windows a new one gets no slot; far more than anyone opens.
constexpr int kSlotLimit = 64;

QString windowFile(const QString& folder, const QString& name, int slot) {
    return QDir(folder).filePath(windowFileName(name, slot));
}

QString lockPath(const QString& folder, int slot) {
    return windowFile(folder, u"session.lock"_s, slot);
}

QString cleanEndPath(const QString& folder, int slot) {
    return windowFile(folder, u"clean-end"_s, slot);
}

QString openFilesPath(const QString& folder, int slot) {
    return windowFile(folder, u"session.files"_s, slot);
}

// The slots that have left any file in `folder`, the first window's always among them.
QList<int> knownSlots(const QString& folder) {
    static const QRegularExpression numbered(
        u"^(?:session|backup|clean-end)-([0-9]{1,2})(?:\\.|$)"_s);
    QList<int> found{0};
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = numbered.match(name);
        const int slot = match.hasMatch() ? match.captured(1).toInt() - 1 : 0;
        if (slot > 0 && slot < kSlotLimit && !found.contains(slot))
            found.append(slot);
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool processAlive(qint64 process) {
    if (process == QCoreApplication::applicationPid())
        return true;
#ifdef Q_OS_UNIX
    return process > 0 && (::kill(pid_t(process), 0) == 0 || errno == EPERM);
#else
    return process > 0; // a lock of a process that is gone is taken over at the next start
#endif
}

// The file's path as two windows would both name it.
QString samePath(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

QString windowFileName(const QString& name, int slot) {
    if (slot <= 0)
        return name;
    const qsizetype dot = name.indexOf(u'.');
    const QString number = u"-%1"_s.arg(slot + 1);
    if (dot < 0)
        return name + number;
    return name.left(dot) + number + name.mid(dot);
}

SessionRecord::SessionRecord(const QString& folder, int slot) : m_folder(folder), m_slot(slot) {}

SessionRecord::~SessionRecord() = default;

bool SessionRecord::begin() {
    QDir().mkpath(m_folder);
    const bool leftBehind = QFileInfo::exists(lockPath(m_folder, m_slot));
    m_lock = std::make_unique<QLockFile>(lockPath(m_folder, m_slot));
    // Only a dead owner makes a lock stale: a long run must not look like a crashed one.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return false; // another run is alive, or the folder cannot be written
    }
    // What a window that is gone had open is open nowhere now.
    QFile::remove(openFilesPath(m_folder, m_slot));
    return leftBehind;
}

QDateTime SessionRecord::lastCleanEnd() const {
    QFile file(cleanEndPath(m_folder, m_slot));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QDateTime::fromString(QString::fromLatin1(file.readAll().trimmed()), Qt::ISODateWithMs);
}

bool SessionRecord::backupWaiting() const {
    const QFileInfo backup(windowFile(m_folder, u"backup.tmp"_s, m_slot));
    const QDateTime cleanEnd = lastCleanEnd();
    return backup.isFile() && (!cleanEnd.isValid() || backup.lastModified() > cleanEnd);
}

void SessionRecord::endCleanly() {
    try {
        writeFileAtomically(cleanEndPath(m_folder, m_slot),
                            QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1());
    } catch (...) {
        // Without a note the next run only loses the check against the backup's time.
    }
    QFile::remove(openFilesPath(m_folder, m_slot));
    m_lock.reset();
}

LeftSessions takeOverLeftSessions(const QString& folder) {
    LeftSessions left;
    bool sinceKnown = true;
    for (const int slot : knownSlots(folder)) {
        auto record = std::make_unique<SessionRecord>(folder, slot);
        const bool unclean = record->begin();
        if (!record->held())
            continue; // a living window's
        if (unclean) {
            const QDateTime cleanEnd = record->lastCleanEnd();
            if (!cleanEnd.isValid())
                sinceKnown = false;
            else if (!left.uncleanEnd || cleanEnd < left.uncleanSince)
                left.uncleanSince = cleanEnd;
            left.uncleanEnd = true;
        }
        if (record->backupWaiting())
            left.waiting.push_back(std::move(record));
    }
    if (!sinceKnown)
        left.uncleanSince = QDateTime();
    return left;
}

std::unique_ptr<SessionRecord> takeFreeSession(const QString& folder) {
    for (int slot = 0; slot < kSlotLimit; ++slot) {
        auto record = std::make_unique<SessionRecord>(folder, slot);
        record->begin();
        if (record->held() && !record->backupWaiting())
            return record;
        // A folder that takes no lock file takes none for any slot.
        if (!record->held() && !QFileInfo::exists(lockPath(folder, slot)))
            return nullptr;
    }
    return nullptr;
}

void noteOpenFiles(const SessionRecord& session, const QStringList& paths) {
    const QString note = openFilesPath(session.folder(), session.slot());
    QStringList lines;
    for (const QString& path : paths)
        if (!path.isEmpty())
            lines.append(samePath(path));
    if (lines.isEmpty()) {
        QFile::remove(note);
        return;
    }
    try {
        writeFileAtomically(note, (lines.join(u'\n') + u'\n').toUtf8());
    } catch (...) {
        // Without the note another window only misses the warning about this one.
    }
}

std::optional<OtherWindow> windowWithOpen(const SessionRecord& session, const QStringList& paths) {
    QStringList wanted;
    for (const QString& path : paths)
        if (!path.isEmpty())
            wanted.append(samePath(path));
    if (wanted.isEmpty())
        return std::nullopt;
    for (const int slot : knownSlots(session.folder())) {
        if (slot == session.slot())
            continue;
        QFile note(openFilesPath(session.folder(), slot));
        if (!note.open(QIODevice::ReadOnly))
            continue;
        const QStringList open = QString::fromUtf8(note.readAll()).split(u'\n', Qt::SkipEmptyParts);
        const auto shared =
            std::find_if(wanted.cbegin(), wanted.cend(),
                         [&open](const QString& path) { return open.contains(path); });
        if (shared == wanted.cend())
            continue;
        qint64 process = 0;
        QString host;
        QString application;
        if (QLockFile(lockPath(session.folder(), slot))
                .getLockInfo(&process, &host, &application) &&
            processAlive(process))
            return OtherWindow{process, *shared};
    }
    return std::nullopt;
}
