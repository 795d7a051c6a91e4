#pragma once

#include "codelist/taginfo.h"
#include "text/textdecode.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <vector>

class NarrowCodePage;

// A code list as an editable file: its entries as the code table holds them, and everything
// else the file holds (comments, blank lines, keys no code reads, a key's repeats, blanks
// around values, line ends, the encoding), so that saving writes back what was read and
// changes only what was edited. Entry i is the i-th section, as LoadTagFile reads them.
class CodeListFile {
public:
    // An empty list, in the narrow code page with CR LF line ends (New Code List).
    explicit CodeListFile(const NarrowCodePage& narrow);

    // The list in `bytes`, decoded as the loader decodes it (decodeText). Never throws: a
    // colour the loader would reject is kept as written (Color 0) for checkCodeList to name.
    static CodeListFile fromBytes(QByteArrayView bytes, const NarrowCodePage& narrow);

    // fromBytes of the file at `path`; throws AppError when it cannot be read.
    static CodeListFile read(const QString& path, const NarrowCodePage& narrow);

    qsizetype size() const { return qsizetype(m_entries.size()); }

    // Entry i as LoadTagFile makes it: trimmed name; separators and nameless entries hold
    // only Name; Abbr cut to 4 bytes; ColorText "000000" when none is written.
    const TTagInfo& tag(qsizetype i) const;

    // The whole table, as LoadTagFile would give for the bytes toBytes() writes.
    TTagArray tags() const;

    // Entry i as it was read from the file, or nullptr for an entry added since.
    const TTagInfo* readTag(qsizetype i) const;

    // The abbreviation as written (trimmed, before the cut to 4 bytes).
    QString writtenAbbr(qsizetype i) const;

    // The 1-based line of entry i's section header, or of its `key` line when it has one
    // (key compared regardless of case, the first such line); 0 for an entry not yet saved.
    int lineOf(qsizetype i, QStringView key = {}) const;

    // The 1-based line of each entry's section header, 0 for one not yet saved: lineOf of
    // every entry at once, for naming the lines of many of them.
    QList<int> sectionLines() const;

    // lineOf(i, key) for entry i whose section header `sectionLines` gave as `sectionLine`.
    int lineOf(qsizetype i, QStringView key, int sectionLine) const;

    // Changes entry i to `tag`. Each field equal to the current one leaves the file's text of
    // it untouched; a changed field rewrites the value of its key's first line (keeping the
    // key as written), or adds a key line after the section's last key line. An Abbr over
    // 4 bytes is written whole and read back cut, as the loader cuts it.
    void setTag(qsizetype i, const TTagInfo& tag);

    // Inserts a new section before entry i (i == size() appends), as codeSectionLines writes
    // it, each value first made one line without blanks around it as setTag stores it.
    void insert(qsizetype i, const TTagInfo& tag);

    // Removes entry i with its section's lines (its header and every line up to the next).
    void remove(qsizetype i);

    // Moves entry `from` with its section's lines so that it becomes entry `to`.
    void move(qsizetype from, qsizetype to);

    // Whether anything was changed since reading (or since the last markSaved()).
    bool isChanged() const { return m_changed; }
    void markSaved() { m_changed = false; }

    // The encoding the list was read in, which toBytes() writes it back in.
    TextEncoding encoding() const { return m_encoding; }

    // The narrow code page the list is read in and its abbreviations are counted in.
    const NarrowCodePage& codePage() const { return *m_narrow; }

    // True when the file is in the narrow code page and some of its text has no character
    // there; toBytes() then writes UTF-8 with signature instead, so nothing is lost.
    bool needsUnicode() const;

    // The encoding toBytes() writes: the one the list was read in, or UTF-8 with signature
    // when that would lose some of the text or read back otherwise (see needsUnicode).
    TextEncoding savedEncoding() const;

    // The file's bytes: exactly the bytes read when nothing was changed.
    QByteArray toBytes() const;

private:
    struct Line {
        QString text;   // without its line end
        QString ending; // "\r\n", "\n", "\r" or "" for a last line without one
        // The line's bytes as read (without its end), while the line is unchanged: written
        // back as they were, so bytes the code page cannot map survive an edit elsewhere.
        QByteArray raw;
        bool hasRaw = false;
    };
    struct Entry {
        std::vector<Line> lines; // the header line first, then every line up to the next header
        TTagInfo tag;
        QString writtenAbbr;
        bool fromFile = false;
        TTagInfo read; // as read, when fromFile
    };

    void parseEntry(Entry& entry) const;
    void insertLine(Entry& entry, size_t at, const QString& text);
    void endEveryLineButTheLast();
    QByteArray encode(QStringView text, TextEncoding encoding) const;
    QByteArray bytesIn(TextEncoding encoding) const;

    const NarrowCodePage* m_narrow;
    TextEncoding m_encoding = TextEncoding::Narrow;
    QString m_newLine = QStringLiteral("\r\n");
    std::vector<Line> m_preamble; // the lines before the first section
    std::vector<Entry> m_entries;
    QByteArray m_readBytes;
    bool m_edited = false;  // anything changed since reading: toBytes() must write
    bool m_changed = false; // since reading or the last markSaved()
};
