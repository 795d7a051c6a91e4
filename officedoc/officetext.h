#pragma once

#include "document/charattributes.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>

class QTextDocument;

// The parts of a document that are not read into its text, each counted.
// A ruby annotation is the small reading over its base text; the base text is read.
enum class LeftOut { Header, Footer, Footnote, Endnote, Comment, TextBox, Ruby, Count };

// A Word or OpenDocument document as read, before it goes into the editor: its text, in
// which "\n" breaks the paragraph, the attributes of its runs, and what was left out. Reading
// makes it whole before anything touches an editor, so a file that fails leaves the editor
// as it was, and it can be read away from the window's thread.
struct OfficeText {
    QString text;
    // Every run as the position where it ends and its index in `attributes`.
    struct Run {
        qsizetype end;
        int attributes;
    };
    QList<Run> runs;
    QList<CharAttributes> attributes;
    std::array<int, size_t(LeftOut::Count)> leftOut{};
};

size_t qHash(const CharAttributes& attributes, size_t seed = 0);

// Puts together an OfficeText, run by run.
class OfficeTextBuilder {
public:
    // Appends `text` in `attributes`. Line breaks in the text are no breaks of the document
    // (a word processor shows them as spaces), a paragraph separator is one, and the two
    // characters an editor's document keeps for itself are dropped.
    void append(QStringView text, const CharAttributes& attributes);

    // Appends the one character `c` in `attributes`, as it is.
    void appendChar(char16_t c, const CharAttributes& attributes);

    // Counts a part of the kind `kind` that is not read.
    void leave(LeftOut kind, int count = 1) { m_text.leftOut[size_t(kind)] += count; }

    // Appends what `read` holds, its runs as they are, and adds up what it left out: a text
    // read in pieces comes out as if read at once. Before the text at each of the positions
    // `stops` (in `read`'s text, in order), `atStop` is called with the stop's index and may
    // append text of its own.
    void append(const OfficeText& read, const QList<qsizetype>& stops = {},
                const std::function<void(qsizetype)>& atStop = {});

    bool isEmpty() const { return m_text.text.isEmpty(); }
    qsizetype size() const { return m_text.text.size(); }

    // The text; the builder is left empty.
    OfficeText take();

private:
    int indexOf(const CharAttributes& attributes);
    void extendRun(int attributes);

    OfficeText m_text;
    QHash<CharAttributes, int> m_indices;
    int m_lastIndex = -1;
    CharAttributes m_last;
};

// Appends the text of `read` to `document` at its end, run by run, in one edit.
void insertOfficeText(const OfficeText& read, QTextDocument& document);

// The text of `read` as the program's documents give it: each paragraph break as CR LF.
QString officePlainText(const OfficeText& read);

// The longest paragraph the editor is given to show, in UTF-16 units. Its layout shapes a
// paragraph whole, at some tens of bytes per character: one of hundreds of millions shows
// nothing at all.
constexpr qsizetype kMaxShownParagraph = qsizetype(1) << 25;

// Throws AppError naming the file `fileName` when a paragraph of `read` is longer than `cap`:
// the editor cannot show it, though its text is read (the command line reads it).
void checkParagraphsShowable(const OfficeText& read, const QString& fileName,
                             qsizetype cap = kMaxShownParagraph);

// One sentence naming what `read` left out of the file `fileName` ("\"a.docx\": not read:
// 1 header and 2 footnotes."); empty when nothing was.
QString leftOutNote(const OfficeText& read, const QString& fileName);
