/*
 * Holds a project (its code list, documents, memos, variables and values) in memory and reads and
 * writes it as an INI-like text file. Paths are kept in one stored form, relative to the project
 * file's folder where possible, and absolute and stored convert between the two. Memos and values
 * sit in lists that run parallel to the documents, so an index means the same document in each.
 * read also keeps the file's lines and a snapshot of its attributes; on writing, fileBytes edits
 * those lines rather than making the file anew, so what a user wrote by hand survives.
 */
#include "project/projectfile.h"

#include "codelist/loadtagfile.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/inireader.h"
#include "text/lines.h"
#include "text/textdecode.h"
#include "text/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString kProjectSection = u"Project"_s;
const QString kDocumentsSection = u"Documents"_s;
const QString kCodeListKey = u"codelist"_s;
const QString kDocumentKey = u"document"_s;
const QString kMemoSection = u"Memo"_s;
const QString kTextKey = u"text"_s;
const QString kVariableSection = u"Variable"_s;
const QString kValuesSection = u"Values"_s;
const QString kNameKey = u"name"_s;
const QString kTypeKey = u"type"_s;

// The value of a "key=value" line whose key is `key` (regardless of case), or nothing.
std::optional<QString> valueOf(const QString& line, const QString& key) {
    // The first "=" ends the key, so a value may hold more of them: "document=a=b.txt" gives
    // "a=b.txt".
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0 || trimBlank(line.left(equals)).compare(key, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return trimBlank(line.sliced(equals + 1));
}

// A path as written in the file. One in quotes is escaped (see pathValue); any other is
// written as it is, and there "\\" is read as "/" too, so that a file written by hand on
// Windows reads everywhere.
QString fromFile(const QString& value) {
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        return unescapeValue(QStringView(value).sliced(1, value.size() - 2));
    QString path = value;
    path.replace(u'\\', u'/');
    return path;
}

// A stored path as the file writes it: as it is, unless reading it so would change it (blanks
// or control characters at an end, a line break, a backslash, quotes around it); then in
// quotes, escaped.
QString pathValue(const QString& path) {
    // This must list whatever fromFile or valueOf would alter. A blank at an end would be trimmed,
    // a backslash turned into "/", and a line break would end the entry early.
    const bool plain = !path.isEmpty() && path.front() > u' ' && path.back() > u' ' &&
                       !path.contains(u'\\') && !path.contains(u'\n') && !path.contains(u'\r') &&
                       !(path.startsWith(u'"') && path.endsWith(u'"'));
    if (plain)
        return path;
    return u'"' + escapeValue(path) + u'"';
}

// Paths are stored with "/" on every system, so that a project made on one reads on another.
QString comparable(const QString& absolutePath) {
    // cleanPath also resolves "." and "..", so "/p/a/../b.txt" and "/p/b.txt" compare as the same
    // document.
    return QDir::cleanPath(QDir::fromNativeSeparators(absolutePath));
}

// A variable's name as the key of a [Values] line (see the class comment).
QString nameKey(const QString& name) {
    // Each test stands for a way the line could be misread: as a comment, a section, a quoted key,
    // or a key cut at the wrong "=". A variable named "Document" is quoted too, or its line would
    // be taken for the one naming the section's document.
    const bool plain = !name.isEmpty() && name.front() > u' ' && name.back() > u' ' &&
                       !name.contains(u'=') && !name.contains(u'\\') && !name.contains(u'\n') &&
                       !name.contains(u'\r') && !name.startsWith(u';') && !name.startsWith(u'#') &&
                       !name.startsWith(u'[') && !name.startsWith(u'"') &&
                       name.compare(kDocumentKey, Qt::CaseInsensitive) != 0;
    if (plain)
        return name;
    QString key;
    // "=" and quotes get escapes of their own, so that within the key no quote comes before the
    // closing one. The name a=b is written as "a\eb" in quotes.
    for (const QChar c : escapeValue(name)) {
        if (c == u'=')
            key += u"\\e"_s;
        else if (c == u'"')
            key += u"\\q"_s;
        else
            key += c;
    }
    return u'"' + key + u'"';
}

// The variable's name and the value (unescaped) of a [Values] line, or nothing.
std::optional<std::pair<QString, QString>> valueLine(const QString& line) {
    const QString trimmed = trimBlank(line);
    QString name;
    QStringView rest;
    if (trimmed.startsWith(u'"')) {
        // nameKey writes quotes inside a name as \q, so the next quote is the closing one.
        const qsizetype close = trimmed.indexOf(u'"', 1);
        if (close < 0)
            return std::nullopt;
        QString escaped;
        const QStringView inner = QStringView(trimmed).sliced(1, close - 1);
        // Undoes only the two escapes nameKey adds and leaves the others to unescapeValue. A
        // doubled backslash is passed over as a pair; otherwise the second one in \\e would join
        // the "e" and be read as "=".
        for (qsizetype i = 0; i < inner.size(); ++i) {
            const QChar next = i + 1 < inner.size() ? inner[i + 1] : QChar();
            if (inner[i] == u'\\' && (next == u'e' || next == u'q')) {
                escaped += next == u'e' ? u'=' : u'"';
                ++i;
            } else if (inner[i] == u'\\' && next == u'\\') {
                escaped += u"\\\\"_s; // left for unescapeValue
                ++i;
            } else {
                escaped += inner[i];
            }
        }
        name = unescapeValue(escaped);
        rest = trimBlankView(QStringView(trimmed).sliced(close + 1));
        if (!rest.startsWith(u'='))
            return std::nullopt;
    } else {
        const qsizetype equals = trimmed.indexOf(u'=');
        // Without a quoted key, a line with no "=" or with nothing before it holds no value.
        if (equals <= 0)
            return std::nullopt;
        name = trimBlank(trimmed.left(equals));
        rest = QStringView(trimmed).sliced(equals);
    }
    // In both branches rest starts at the "=", which is dropped here.
    return std::pair{name, unescapeMemo(trimBlankView(rest.sliced(1)))};
}

} // namespace

namespace {

// The folder of the file at `path`, or of the file it links to where it is a symbolic link:
// a project file linked from elsewhere names the documents beside it.
QString folderOfFile(const QString& path) {
    QFileInfo file(path);
    // Follows one link at a time, since a link may lead to another. The limit ends the loop when
    // links lead round in a circle.
    for (int links = 0; file.isSymLink() && links < 40; ++links)
        file = QFileInfo(file.symLinkTarget());
    return file.absolutePath();
}

} // namespace

// The folder is worked out from m_path because path has been moved from by then. This needs m_path
// to be declared before m_folder in the class, as members are initialized in the order of their
// declaration.
Project::Project(QString path) : m_path(std::move(path)), m_folder(folderOfFile(m_path)) {}

QString Project::folder() const {
    return m_folder;
}

// An empty path stays empty; joined to the folder it would come out as the folder itself. A path
// that is already absolute is only cleaned.
QString Project::absolute(const QString& stored) const {
    if (stored.isEmpty())
        return {};
    return QDir::cleanPath(QDir(folder()).absoluteFilePath(stored));
}

// The one form in which documents are kept and compared. With the project in /p/study,
// /p/texts/a.txt becomes "../texts/a.txt". Where no relative path exists, as between two Windows
// drives, the absolute one is kept.
QString Project::stored(const QString& absolutePath) const {
    const QString path = comparable(absolutePath);
    const QString relative = QDir(folder()).relativeFilePath(path);
    return QDir::isAbsolutePath(relative) ? path : QDir::fromNativeSeparators(relative);
}

// Reads in two passes: the sections are gone through in file order, while memos and values are set
// aside and given to their documents once every document is known. Throws an AppError when there
// is no [Project] section.
Project Project::read(const QString& path) {
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    // Written as UTF-8, which is read as such; a file edited by hand in the code page still
    // reads.
    const QString text =
        decodeText(readRegularFileBytes(absolutePath, u"project"_s), NarrowCodePage::system());
    const std::vector<IniSection> sections = parseIniText(text);
    Project project(absolutePath);
    // Kept for editedFileText. That the list is not empty also tells fileBytes that the project
    // came from a file.
    project.m_fileLines = splitLines(text); // a last line break gives no line of its own
    bool isProject = false;
    QList<std::pair<QString, QString>> memos;
    // Values may come before their variables and documents too.
    QList<std::pair<QString, QList<std::pair<QString, QString>>>> values;
    for (const IniSection& section : sections) {
        const QString name = trimBlank(section.name);
        if (name.compare(kProjectSection, Qt::CaseInsensitive) == 0) {
            isProject = true;
            for (const QString& line : section.lines) {
                if (const std::optional<QString> value = valueOf(line, kCodeListKey))
                    project.m_codeList = fromFile(*value);
            }
        } else if (name.compare(kMemoSection, Qt::CaseInsensitive) == 0) {
            // Both lines are needed for a memo; when one of them is repeated, the last counts.
            std::optional<QString> document;
            std::optional<QString> memo;
            for (const QString& line : section.lines) {
                if (const std::optional<QString> value = valueOf(line, kDocumentKey))
                    document = fromFile(*value);
                else if (const std::optional<QString> value = valueOf(line, kTextKey))
                    memo = unescapeMemo(*value);
            }
            // Memos may come before their documents' list: taken once all is read.
            if (document && memo)
                memos.append({project.absolute(*document), *memo});
        } else if (name.compare(kVariableSection, Qt::CaseInsensitive) == 0) {
            std::optional<QString> variable;
            // A variable whose type is absent or unknown is read as text rather than refused.
            VariableType type = VariableType::Text;
            for (const QString& line : section.lines) {
                if (const std::optional<QString> value = valueOf(line, kNameKey))
                    variable = unescapeValue(*value);
                else if (const std::optional<QString> value = valueOf(line, kTypeKey))
                    type = variableTypeNamed(*value).value_or(VariableType::Text);
            }
            // addVariable refuses a name it already has, so of two declarations the first holds.
            if (variable)
                project.addVariable(*variable, type);
        } else if (name.compare(kValuesSection, Qt::CaseInsensitive) == 0) {
            std::optional<QString> document;
            QList<std::pair<QString, QString>> documentValues;
            for (const QString& line : section.lines) {
                // Asked before valueLine, which would otherwise take the document line for a value
                // of a variable named "document".
                if (const std::optional<QString> value = valueOf(line, kDocumentKey)) {
                    if (!document)
                        document = fromFile(*value);
                } else if (std::optional<std::pair<QString, QString>> pair = valueLine(line))
                    documentValues.append(std::move(*pair));
            }
            if (document)
                values.append({project.absolute(*document), documentValues});
        } else if (name.compare(kDocumentsSection, Qt::CaseInsensitive) == 0) {
            for (const QString& line : section.lines) {
                const std::optional<QString> value = valueOf(line, kDocumentKey);
                if (value && !value->isEmpty())
                    project.addDocuments({project.absolute(fromFile(*value))});
            }
        }
    }
    // A memo for a document that is not listed is dropped; of several for one document the last
    // stays.
    for (const auto& [document, memo] : memos) {
        if (const qsizetype index = project.indexOf(document); index >= 0)
            project.m_memos[index] = memo;
    }
    for (const auto& [document, documentValues] : values) {
        const qsizetype index = project.indexOf(document);
        for (const auto& [variable, value] : documentValues) {
            if (value.isEmpty())
                continue;
            // Does nothing for a declared variable, which keeps its type. It runs even if the
            // section's document is not listed, so the variable is still known.
            project.addVariable(variable, VariableType::Text); // not declared: kept as text
            // Of several values for the same document and variable the first one holds.
            if (index >= 0 && project.value(index, variable).isEmpty())
                project.setValue(index, variable, value);
        }
    }
    // Taken after all values are in place: editedFileText compares with it to see whether the
    // attributes changed since reading.
    project.m_readAttributes = project.attributeText();
    if (!isProject)
        throw AppError(u"\"%1\" is not a Tessmark project: it has no [Project] section"_s.arg(
            QDir::toNativeSeparators(absolutePath)));
    return project;
}

namespace {

// The name of the section a line opens ("[Name]", blanks around it), or nothing.
std::optional<QString> sectionOf(const QString& line) {
    const QString trimmed = trimBlank(line);
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    // The last bracket closes the name, so "[a]b]" gives "a]b".
    const qsizetype close = trimmed.lastIndexOf(u']');
    if (close <= 0)
        return std::nullopt;
    return trimBlank(trimmed.sliced(1, close - 1));
}

bool named(const QString& section, const QString& name) {
    return section.compare(name, Qt::CaseInsensitive) == 0;
}

bool isAttributeSection(const QString& section) {
    return named(section, kVariableSection) || named(section, kValuesSection);
}

QString memoSection(const QString& document, const QString& memo) {
    // All five strings go into one arg call, which replaces the markers in a single pass. With
    // chained calls a "%4" inside a path or memo would be taken for a marker.
    return u"[%1]\n%2=%3\n%4=%5\n"_s.arg(kMemoSection, kDocumentKey, pathValue(document), kTextKey,
                                         escapeMemo(memo));
}

} // namespace

// The kept lines, the attribute snapshot and m_replaced stay as they are, so writing again edits
// the lines as first read, with the project's state at that time.
void Project::write() const {
    writeFileAtomically(m_path, fileBytes());
}

// A project made in memory has no lines to keep and is written from its lists; one that was read
// goes through editedFileText.
QByteArray Project::fileBytes() const {
    QString text;
    if (m_fileLines.isEmpty()) {
        text = u"; Tessmark project: the code list and the documents, relative to this "
               u"file's folder.\n[%1]\n"_s.arg(kProjectSection);
        if (!m_codeList.isEmpty())
            text += u"%1=%2\n"_s.arg(kCodeListKey, pathValue(m_codeList));
        text += u"[%1]\n"_s.arg(kDocumentsSection);
        for (const QString& document : m_documents)
            text += u"%1=%2\n"_s.arg(kDocumentKey, pathValue(document));
        for (qsizetype i = 0; i < m_documents.size(); ++i) {
            if (!m_memos[i].isEmpty())
                text += memoSection(m_documents[i], m_memos[i]);
        }
        text += attributeText();
    } else {
        text = editedFileText();
    }
    // With the signature, it reads as UTF-8 whatever the code page of the system reading it.
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += text.toUtf8();
    return bytes;
}

// Goes once through the kept lines and builds the new file in out, then puts in what no line
// stated yet. During the loop out is only appended to, so lastDocumentsEnd and projectEnd stay
// valid as positions in it.
QString Project::editedFileText() const {
    // Each line of the file stays unless it states what changed: a document no longer in the
    // project, a memo changed or gone, the code list. What is new goes where it belongs.
    QStringList out;
    // Both run parallel to m_documents and mark what already has its place in out, so that nothing
    // is written twice and the rest can be added at the end.
    QList<bool> listed(m_documents.size(), false);
    QList<bool> memoWritten(m_documents.size(), false);
    bool codeListWritten = false;
    qsizetype lastDocumentsEnd = -1; // after the last document line: where new ones go
    qsizetype projectEnd = -1;       // after the [Project] line
    QString section;
    QStringList memoLines; // a [Memo] section, held until its end says what it is about
    const auto indexOfStored = [this](const QString& value) {
        return indexOf(absolute(fromFile(value)));
    };
    // Decides on the held [Memo] section as a whole. It is copied with its memo brought up to
    // date, or dropped if its document is gone, has no memo now, or had its memo written by an
    // earlier section.
    const auto endMemo = [&] {
        if (memoLines.isEmpty())
            return;
        std::optional<QString> document;
        for (const QString& line : std::as_const(memoLines)) {
            if (const std::optional<QString> value = valueOf(line, kDocumentKey))
                document = *value;
        }
        qsizetype index = document ? indexOfStored(*document) : -1;
        // A replaced document's memo stays where it was, naming the new file.
        const QString replacement =
            document ? m_replaced.value(stored(absolute(fromFile(*document)))) : QString();
        // The replacement counts only when the old path is no longer a document; if it is in the
        // project again, the section still belongs to it.
        const bool replaced = index < 0 && !replacement.isEmpty();
        if (replaced)
            index = m_documents.indexOf(replacement);
        if (index >= 0 && !memoWritten[index] && !m_memos[index].isEmpty()) {
            memoWritten[index] = true;
            // Only the first text line is written, with the current memo; further ones are
            // dropped, as reading takes the last one and an old text there would win.
            bool textWritten = false;
            for (const QString& line : std::as_const(memoLines)) {
                if (replaced && valueOf(line, kDocumentKey)) {
                    out.append(u"%1=%2"_s.arg(kDocumentKey, pathValue(m_documents[index])));
                } else if (const std::optional<QString> text = valueOf(line, kTextKey)) {
                    // A line that reads as the memo stays as it was written.
                    if (std::exchange(textWritten, true))
                        continue;
                    if (unescapeMemo(*text) == m_memos[index])
                        out.append(line);
                    else
                        out.append(u"%1=%2"_s.arg(kTextKey, escapeMemo(m_memos[index])));
                } else {
                    out.append(line);
                }
            }
            // The section named the document but had no text line, so the memo set since then is
            // added to it.
            if (!textWritten)
                out.append(u"%1=%2"_s.arg(kTextKey, escapeMemo(m_memos[index])));
        }
        memoLines.clear();
    };
    const auto endSection = [&] { endMemo(); };
    // Attributes are kept or rewritten all together: if anything differs, every [Variable] and
    // [Values] section is left out of the loop and written anew at the end. Replacing a document
    // that has values counts as a change as well, since its path is part of the text.
    const bool attributesChanged = attributeText() != m_readAttributes;
    for (const QString& line : m_fileLines) {
        if (const std::optional<QString> name = sectionOf(line)) {
            // Must come before section changes and the new heading is added, so that a held memo
            // lands where it stood.
            endSection();
            section = *name;
            // section is already set, so the lines under this heading are skipped too.
            if (attributesChanged && isAttributeSection(section))
                continue;
            // The heading is held with its lines, since the whole section may turn out to be
            // dropped.
            if (named(section, kMemoSection)) {
                memoLines.append(line);
                continue;
            }
            out.append(line);
            // Set at the heading already, so a section without documents gets new ones right below
            // it.
            if (named(section, kDocumentsSection))
                lastDocumentsEnd = out.size();
            else if (named(section, kProjectSection) && projectEnd < 0)
                projectEnd = out.size(); // a code list not named yet goes first
            continue;
        }
        if (attributesChanged && isAttributeSection(section)) {
            continue; // written anew below
        } else if (named(section, kMemoSection)) {
            memoLines.append(line);
        } else if (named(section, kProjectSection) && valueOf(line, kCodeListKey)) {
            // The first code list line is replaced where it stands and repeated ones are dropped.
            // With no code list set, none of them is written.
            if (!std::exchange(codeListWritten, true) && !m_codeList.isEmpty())
                out.append(u"%1=%2"_s.arg(kCodeListKey, pathValue(m_codeList)));
        } else if (named(section, kDocumentsSection) && valueOf(line, kDocumentKey)) {
            const QString value = *valueOf(line, kDocumentKey);
            qsizetype index = indexOfStored(value);
            // A replaced document keeps its line, which names its new file.
            const QString replacement = m_replaced.value(stored(absolute(fromFile(value))));
            if (index < 0 && !replacement.isEmpty())
                index = m_documents.indexOf(replacement);
            // A line whose document was removed, or was listed by an earlier line, is left out.
            if (index >= 0 && !listed[index]) {
                listed[index] = true;
                // A document still under its own path keeps the line exactly as written, with its
                // quotes and backslashes; only a replaced one is written anew.
                out.append(indexOfStored(value) == index
                               ? line
                               : u"%1=%2"_s.arg(kDocumentKey, pathValue(m_documents[index])));
                lastDocumentsEnd = out.size();
            }
        } else {
            out.append(line);
        }
    }
    endSection();
    // No line named the code list, so it goes right below the [Project] heading.
    if (!codeListWritten && !m_codeList.isEmpty())
        out.insert(projectEnd, u"%1=%2"_s.arg(kCodeListKey, pathValue(m_codeList)));
    // The line just inserted moves everything after it down by one. With [Project] and [Documents]
    // as the only two lines, new documents now go at 3 instead of 2. A documents section before
    // [Project] does not move.
    if (!codeListWritten && !m_codeList.isEmpty() && lastDocumentsEnd >= projectEnd)
        ++lastDocumentsEnd;
    QStringList added;
    for (qsizetype i = 0; i < m_documents.size(); ++i) {
        if (!listed[i])
            added.append(u"%1=%2"_s.arg(kDocumentKey, pathValue(m_documents[i])));
    }
    // The file has no documents section to extend, so one is opened at the end.
    if (lastDocumentsEnd < 0 && !added.isEmpty()) {
        out.append(u"[%1]"_s.arg(kDocumentsSection));
        lastDocumentsEnd = out.size();
    }
    // Goes backwards because each insert is at the same position: b first, then a before it, which
    // leaves a, b in the project's order.
    for (qsizetype i = added.size() - 1; i >= 0; --i)
        out.insert(lastDocumentsEnd, added[i]);
    QString text = out.join(u'\n') + u'\n';
    // What remains are memos no section of the file had a place for, such as those of new
    // documents.
    for (qsizetype i = 0; i < m_documents.size(); ++i) {
        if (!memoWritten[i] && !m_memos[i].isEmpty())
            text += memoSection(m_documents[i], m_memos[i]);
    }
    if (attributesChanged)
        text += attributeText();
    return text;
}

// Serves both as what is written and as what is compared to find changes, so equal attributes must
// give equal text. That is why it goes by the order of m_variables and m_documents and not by that
// of the hashes, which is not fixed.
QString Project::attributeText() const {
    QString text;
    for (const Variable& variable : m_variables) {
        text +=
            u"[%1]\n%2=%3\n%4=%5\n"_s.arg(kVariableSection, kNameKey, escapeValue(variable.name),
                                          kTypeKey, variableTypeName(variable.type));
    }
    for (qsizetype i = 0; i < m_documents.size(); ++i) {
        if (m_values[i].isEmpty())
            continue;
        text += u"[%1]\n%2=%3\n"_s.arg(kValuesSection, kDocumentKey, pathValue(m_documents[i]));
        for (const Variable& variable : m_variables) {
            const QString value = m_values[i].value(variable.name);
            if (!value.isEmpty())
                text += u"%1=%2\n"_s.arg(nameKey(variable.name), escapeMemo(value));
        }
    }
    return text;
}

// Reads the file afresh, so a change is made to what is on disk now and not to an older copy. The
// file is written only if change returns true; the project is returned in either case.
Project Project::update(const QString& path, const std::function<bool(Project&)>& change) {
    // The try covers the reading alone. Errors thrown by change or by write reach the caller with
    // their own message.
    Project project = [&path] {
        try {
            return read(path);
        } catch (const AppError& error) {
            throw AppError(u"The project file changed and can no longer be read as a project, "
                           u"so it was not written. %1"_s.arg(error.message()));
        }
    }();
    if (change(project))
        project.write();
    return project;
}

QString Project::codeListPath() const {
    return absolute(m_codeList);
}

void Project::setCodeListPath(const QString& absolutePath) {
    m_codeList = absolutePath.isEmpty() ? QString() : stored(absolutePath);
}

QStringList Project::documentPaths() const {
    QStringList paths;
    paths.reserve(m_documents.size());
    for (const QString& document : m_documents)
        paths.append(absolute(document));
    return paths;
}

// Compares stored forms, which works because addDocuments and replaceDocument put nothing else
// into m_documents. The comparison minds upper and lower case.
qsizetype Project::indexOf(const QString& absolutePath) const {
    const QString wanted = stored(absolutePath);
    for (qsizetype i = 0; i < m_documents.size(); ++i) {
        if (m_documents[i] == wanted)
            return i;
    }
    return -1;
}

// Each path is checked against the list as it grows, so one given twice in the same call is added
// once. Returns how many were new.
qsizetype Project::addDocuments(const QStringList& absolutePaths) {
    qsizetype added = 0;
    for (const QString& path : absolutePaths) {
        if (path.isEmpty() || indexOf(path) >= 0)
            continue;
        // The three lists must grow together, or an index would no longer mean the same document
        // in each.
        m_documents.append(stored(path));
        m_memos.append(QString());
        m_values.append(QHash<QString, QString>());
        ++added;
    }
    return added;
}

// The document keeps its index, and with it its memo and values. The old path is remembered in
// m_replaced, by which editedFileText finds the lines that should name the new file.
void Project::replaceDocument(qsizetype index, const QString& absolutePath) {
    if (index < 0 || index >= m_documents.size())
        return;
    const QString now = stored(absolutePath);
    m_replaced.insert(m_documents[index], now);
    m_documents[index] = now;
}

// Removes the entry from all three lists; the documents after it move down by one, so indexes held
// by a caller change.
void Project::removeDocument(qsizetype index) {
    if (index >= 0 && index < m_documents.size()) {
        m_documents.removeAt(index);
        m_memos.removeAt(index);
        m_values.removeAt(index);
    }
}

QString Project::memo(qsizetype index) const {
    return m_memos.value(index);
}

// Line breaks are kept as "\n" alone: "a\r\nb" becomes "a\nb".
void Project::setMemo(qsizetype index, const QString& memo) {
    if (index >= 0 && index < m_memos.size()) {
        QString normal = memo;
        normal.remove(u'\r');
        m_memos[index] = normal;
    }
}

// Names that occur once are shown bare. For a/x.txt and b/x.txt the count is 2, so they become
// "x.txt (a)" and "x.txt (b)"; one directly in the project's folder shows "." there.
QStringList Project::shownNames() const {
    QHash<QString, int> uses;
    for (const QString& document : m_documents)
        ++uses[QFileInfo(document).fileName()];
    QStringList names;
    for (const QString& document : m_documents) {
        const QString name = QFileInfo(document).fileName();
        if (uses.value(name) < 2) {
            names.append(name);
            continue;
        }
        // The folder as stored (relative where it can be), then the name.
        const QString where = QFileInfo(document).path();
        names.append(u"%1 (%2)"_s.arg(name, QDir::toNativeSeparators(where)));
    }
    return names;
}

qsizetype Project::variableIndex(const QString& name) const {
    for (qsizetype i = 0; i < m_variables.size(); ++i) {
        if (m_variables[i].name == name)
            return i;
    }
    return -1;
}

// The names are the keys of the values, so an empty or a second equal one is refused. read relies
// on this when it adds variables without asking first.
bool Project::addVariable(const QString& name, VariableType type) {
    if (name.isEmpty() || variableIndex(name) >= 0)
        return false;
    m_variables.append({name, type});
    return true;
}

// Fails if the new name belongs to another variable, whose values would be overwritten. Renaming
// to the same name succeeds.
bool Project::renameVariable(const QString& from, const QString& to) {
    const qsizetype index = variableIndex(from);
    if (index < 0 || to.isEmpty() || (to != from && variableIndex(to) >= 0))
        return false;
    m_variables[index].name = to;
    for (QHash<QString, QString>& values : m_values) {
        if (const auto value = values.constFind(from); value != values.cend()) {
            // Copied before the erase, after which the iterator no longer points to anything.
            const QString held = *value;
            values.erase(value);
            values.insert(to, held);
        }
    }
    return true;
}

// The values go as well, or a variable added later under the same name would find them again.
bool Project::removeVariable(const QString& name) {
    const qsizetype index = variableIndex(name);
    if (index < 0)
        return false;
    m_variables.removeAt(index);
    for (QHash<QString, QString>& values : m_values)
        values.remove(name);
    return true;
}

// Values are held as text whatever the type, so they stay untouched, even those that do not suit
// the new type.
bool Project::setVariableType(const QString& name, VariableType type) {
    const qsizetype index = variableIndex(name);
    if (index < 0)
        return false;
    m_variables[index].type = type;
    return true;
}

QString Project::value(qsizetype index, const QString& variable) const {
    if (index < 0 || index >= m_values.size())
        return {};
    return m_values[index].value(variable);
}

// An undeclared variable is refused, since attributeText writes only the values of declared ones.
bool Project::setValue(qsizetype index, const QString& variable, const QString& value) {
    if (index < 0 || index >= m_values.size() || variableIndex(variable) < 0)
        return false;
    QString normal = value;
    // The pair is replaced first; the other way round "\r\n" would become two line breaks.
    normal.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    // An empty value is the same as none. Removing it leaves the hash empty once the last value is
    // gone, and attributeText then writes no [Values] section for the document.
    if (normal.isEmpty())
        m_values[index].remove(variable);
    else
        m_values[index].insert(variable, normal);
    return true;
}
