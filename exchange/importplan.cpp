/*
 * Turns an imported project into files of a folder in three steps: planImport fixes every path,
 * refuseWhatIsInTheWay checks that nothing stands there, and writeImportPlan writes.
 * writeImportedProject runs them in that order, and the plan is what they share. Document texts
 * pass through Utf16LinesWriter piece by piece, so a caller need not hold a whole text. If a write
 * throws, the files and folders made so far are taken back and the same exception goes on to the
 * caller.
 */
#include "exchange/importplan.h"

#include "codelist/codelistini.h"
#include "exchange/projectnames.h"
#include "exchange/qdpximport.h"
#include "text/apperror.h"
#include "text/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// What stands at `path` itself, a symbolic link not followed: empty for nothing.
QString whatStandsAt(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat status {};
    // lstat describes the link itself, so a link that leads nowhere is still reported; a failed
    // call gives the empty string that stands for nothing there.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    if (S_ISLNK(status.st_mode))
        return u"a symbolic link"_s;
    if (S_ISDIR(status.st_mode))
        return u"a folder"_s;
    if (!S_ISREG(status.st_mode))
        return u"a special file"_s;
    return u"a file"_s;
#else
    const QFileInfo info(path);
    // Asked before exists(), which follows links and is false for one that leads nowhere.
    if (info.isSymLink())
        return u"a symbolic link"_s;
    if (!info.exists())
        return {};
    return info.isDir() ? u"a folder"_s : u"a file"_s;
#endif
}

// Writes a document's text as UTF-16 LE with signature, every line break (CR LF, a lone CR
// or LF) CR LF and one after the last line, as saveTextLinesUtf16 writes the text's lines,
// a part at a time.
class Utf16LinesWriter {
public:
    explicit Utf16LinesWriter(NewFileWriter& file) : m_file(file) { m_bytes.append("\xFF\xFE"); }

    void append(QStringView text) {
        for (const QChar c : text) {
            // The flag outlives a call, so a break split between two pieces stays one: "a\r" and
            // then "\nb" give a, CR LF, b. `m_last` remains the CR, which finish() also takes for
            // a line break.
            if (c == u'\n' && m_afterCr) {
                m_afterCr = false;
                continue; // the CR before it wrote the break
            }
            m_afterCr = c == u'\r';
            if (c == u'\r' || c == u'\n') {
                unit(u'\r');
                unit(u'\n');
            } else {
                unit(c.unicode());
            }
            m_last = c.unicode();
            m_any = true;
        }
        // Between pieces the buffer goes out once it holds 1 MiB; inside one long piece unit()
        // lets it grow to 2 MiB first.
        if (m_bytes.size() >= kChunk)
            flush();
    }

    void finish() {
        // Only a last line without a break gets one. An empty text gets none, so its file holds
        // just the two bytes of the signature.
        if (m_any && m_last != u'\r' && m_last != u'\n') {
            unit(u'\r');
            unit(u'\n');
        }
        flush();
    }

private:
    static constexpr qsizetype kChunk = 1 << 20;

    void unit(char16_t c) {
        uchar bytes[2];
        qToLittleEndian<quint16>(c, bytes);
        m_bytes.append(reinterpret_cast<const char*>(bytes), 2);
        if (m_bytes.size() >= 2 * kChunk)
            flush();
    }

    void flush() {
        m_file.write(m_bytes);
        m_bytes.resize(0);
    }

    NewFileWriter& m_file;
    QByteArray m_bytes;
    bool m_afterCr = false;
    bool m_any = false; // a character was written
    char16_t m_last = 0;
};

} // namespace

QStringList ImportPlan::paths() const {
    QStringList all{codeListPath};
    all += documentPaths;
    if (!projectPath.isEmpty())
        all.append(projectPath);
    return all;
}

qsizetype longestFileName(const QString& folder) {
#ifdef Q_OS_UNIX
    QString existing = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // pathconf needs a path that exists: for "/data/new/sub" with only "/data" there, the question
    // goes to "/data". The test for the root ends the climb in any case.
    while (!QFileInfo(existing).isDir() && existing != QDir::rootPath())
        existing = QFileInfo(existing).path();
    const long longest = ::pathconf(QFile::encodeName(existing).constData(), _PC_NAME_MAX);
    // pathconf gives -1 both for an error and for no fixed limit; either way the 255 below is
    // used.
    if (longest > 0)
        return qsizetype(longest);
#else
    Q_UNUSED(folder);
#endif
    return 255;
}

ImportPlan planImport(const ImportedProject& project, const QString& folder,
                      const QString& projectFileName, qsizetype maxNameBytes) {
    const qsizetype longest = maxNameBytes > 0 ? maxNameBytes : longestFileName(folder);
    ImportPlan plan;
    plan.folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QDir dir(plan.folder);
    // Names that fit are taken first, so that none of them changes for a shortened one.
    QSet<QString> taken{QString::fromUtf16(kImportedCodeListName).toCaseFolded()};
    const auto fits = [longest](const QString& name) { return name.toUtf8().size() <= longest; };
    for (const ImportedDocument& document : project.documents) {
        if (fits(document.fileName))
            taken.insert(document.fileName.toCaseFolded());
    }
    // Shortened names may meet, so each is checked against all names taken so far and numbered
    // from 2. With a limit of 16 bytes, "interview-one-long.txt" becomes "interview-on.txt", and
    // "interview-one-late.txt", cut to the same, becomes "intervie (2).txt".
    const auto fitted = [&](const QString& name) {
        QString candidate = fittedFileName(name, longest);
        for (int number = 2; taken.contains(candidate.toCaseFolded()); ++number)
            candidate = fittedFileName(name, longest, u" (%1)"_s.arg(number));
        taken.insert(candidate.toCaseFolded());
        plan.shortened.append({name, candidate});
        return candidate;
    };
    plan.codeListPath = dir.filePath(QString::fromUtf16(kImportedCodeListName));
    for (const ImportedDocument& document : project.documents)
        plan.documentPaths.append(
            dir.filePath(fits(document.fileName) ? document.fileName : fitted(document.fileName)));
    if (!projectFileName.isEmpty()) {
        QString name = projectFileName;
        // A name that fits may still be taken by the code list or a document: "codes.ini" comes
        // back from the first cut unchanged, is found taken and becomes "codes (2).ini". Documents
        // keep their names because the project file is named last.
        if (!fits(name) || taken.contains(name.toCaseFolded()))
            name = fitted(name);
        plan.projectPath = dir.filePath(name);
    }
    return plan;
}

void refuseWhatIsInTheWay(const ImportPlan& plan) {
    const QString folder = QDir::toNativeSeparators(plan.folder);
    // The folder is taken as it was named, through links; only what the import writes into
    // it must not be there yet.
    const QFileInfo info(plan.folder);
    if (info.exists() && !info.isDir())
        throw AppError(u"Cannot import into \"%1\": it is %2, not a folder. Nothing was "
                       u"written."_s.arg(folder, whatStandsAt(plan.folder)));
    QStringList inTheWay;
    // All the paths are looked at before anything is thrown, so the user can clear the folder in
    // one go.
    for (const QString& path : plan.paths()) {
        if (const QString what = whatStandsAt(path); !what.isEmpty())
            inTheWay.append(u"\"%1\" (%2)"_s.arg(QFileInfo(path).fileName(), what));
    }
    if (inTheWay.isEmpty())
        return;
    throw AppError(u"%1 %2 already in \"%3\", and the import writes over nothing: import into "
                   u"another folder, or move %4 first. Nothing was written."_s.arg(
                       inTheWay.join(u", "_s),
                       inTheWay.size() == 1 ? u"exists"_s : u"each exists"_s, folder,
                       inTheWay.size() == 1 ? u"it"_s : u"them"_s));
}

void writeImportPlan(const ImportPlan& plan, const TTagArray& tags, const DocumentTexts& texts,
                     const QByteArray& projectFileBytes) {
    // The folders made, outermost first, and the files written, for taking them back.
    QStringList madeFolders;
    // Must run before mkpath, after which nothing would be missing. With only "/a" there, "/a/b/c"
    // gives "/a/b" and "/a/b/c". A link ends the search even when it leads nowhere, so it is not
    // taken for a folder made here.
    for (QString missing = plan.folder;
         !QFileInfo(missing).exists() && !QFileInfo(missing).isSymLink();
         missing = QFileInfo(missing).path())
        madeFolders.prepend(missing);
    QStringList written;
    try {
        // The second test catches a path that is there but does not lead to a folder, such as a
        // link that leads nowhere, which passes refuseWhatIsInTheWay.
        if (!QDir().mkpath(plan.folder) || !QFileInfo(plan.folder).isDir())
            throw AppError(
                u"Cannot create folder \"%1\""_s.arg(QDir::toNativeSeparators(plan.folder)));
        // A path joins `written` only after commit() has returned. A file that could not be made,
        // for instance because another one appeared at its path after the check, is therefore not
        // deleted by the cleanup.
        const auto writeFile = [&written](const QString& path, const auto& write) {
            NewFileWriter file(path);
            write(file);
            file.commit();
            written.append(path);
        };
        writeFile(plan.codeListPath,
                  [&tags](NewFileWriter& file) { file.write(codeListFileBytes(tags)); });
        for (qsizetype i = 0; i < plan.documentPaths.size(); ++i) {
            writeFile(plan.documentPaths[i], [&texts, i](NewFileWriter& file) {
                Utf16LinesWriter lines(file);
                texts(i, [&lines](QStringView piece) { lines.append(piece); });
                lines.finish();
            });
        }
        if (!plan.projectPath.isEmpty())
            writeFile(plan.projectPath,
                      [&projectFileBytes](NewFileWriter& file) { file.write(projectFileBytes); });
    } catch (...) {
        // Each was made new by this import, so nothing of the user's goes with them.
        for (const QString& path : std::as_const(written))
            QFile::remove(path);
        // Innermost first, since rmdir removes only an empty folder; one that has received
        // something else in the meantime stays.
        for (auto folder = madeFolders.crbegin(); folder != madeFolders.crend(); ++folder)
            QDir().rmdir(*folder);
        throw;
    }
}

void writeImportedProject(const ImportedProject& project, const QString& folder) {
    const ImportPlan plan = planImport(project, folder);
    refuseWhatIsInTheWay(plan);
    // The texts are already whole in memory here, so each is handed over as a single piece.
    writeImportPlan(plan, project.tags,
                    [&project](qsizetype index, const std::function<void(QStringView)>& piece) {
                        piece(project.documents[index].text);
                    });
}
