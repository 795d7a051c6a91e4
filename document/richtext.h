#pragma once

#include "document/charattributes.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>

#include <functional>
#include <memory>
#include <optional>

class EditHistory;
class QTextDocument;

// The document as the program sees it: one string in which every paragraph break is CR LF
// and counts two units, with character attributes in those units. It knows no view: the
// selection is a view's (TextView), and an editor widget shows it. It wraps
// a QTextDocument, where a paragraph break counts one; positions map in O(log n), and in
// amortised O(1) for increasing positions.
class RichText : public QObject {
    Q_OBJECT

public:
    // `document` must have its layout already (an editor's document, or one made by
    // newDocument()): Qt reports no change of a document without a layout.
    explicit RichText(QTextDocument* document, QObject* parent = nullptr);

    // A document for use without an editor (command line, saving): it is never laid out.
    static QTextDocument* newDocument(QObject* parent = nullptr);
    ~RichText() override;

    QTextDocument* document() const { return m_document; }

    // The whole text, paragraph breaks as CR LF, every other character as it is. `between`,
    // when given, runs now and then while the text of a large document is put together.
    QString text() const;
    QString text(const std::function<void()>& between) const;

    // Goes up with every change of the text that is not formatting of ours, so a long run
    // can tell whether positions it found are still those of the text.
    quint64 textRevision() const { return m_textRevision; }
    qsizetype textLength() const;

    // Whether the text holds nothing but characters of code 32 or below (isBlank of text()),
    // found without building the whole text.
    bool isBlank() const;

    // Replaces the `length` units from `start` with `text` (CR LF, CR or LF make paragraph
    // breaks), in the attributes of the last character replaced.
    void replaceRange(qsizetype start, qsizetype length, const QString& text);

    // Sets the given attributes on the characters from `start` for `length` units, leaving
    // any view's selection alone. Only the attributes present in `format` change.
    void formatRange(qsizetype start, qsizetype length, const QTextCharFormat& format);

    // Groups many formatting changes (formatRange) into few edits: the layout hears of each
    // group once, and what is known about positions stays valid across them. Events may be
    // handled only inside yield(), between two groups.
    class FormatBatch {
    public:
        explicit FormatBatch(RichText& text);
        ~FormatBatch();
        FormatBatch(const FormatBatch&) = delete;
        FormatBatch& operator=(const FormatBatch&) = delete;

        // Closes the current group, runs `between`, and opens the next group.
        template <typename Between> void yield(Between between) {
            close();
            between();
            open();
        }

        // formatRange through the batch's own cursor; cheapest for increasing positions.
        void apply(qsizetype start, qsizetype length, const QTextCharFormat& format);

    private:
        void open();
        void close();
        RichText& m_text;
        QTextCursor m_edit;
    };

    // Keeps an undo history of the document's edits from now on (see EditHistory), whose steps
    // keep the selection `selection` reads and give it back through `select` (a view's, see
    // TextView::enableHistory); documents no user edits need none. Qt's own undo stack is
    // switched off: highlighting would otherwise fill it or, switched off for the pass, empty
    // it.
    void enableHistory(std::function<QTextCursor()> selection,
                       std::function<void(const QTextCursor&)> select);

    // Undo and redo of the history's steps; nothing happens without a history or a step.
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();

    // Makes the edits done while it lives one step of the history, when there is a history
    // and no step is open already. The edits may touch the characters from `reach` before
    // the history's selection to `reach` after it (the whole document when negative). Typing steps
    // that follow on from each other join. A `recoloured` step leaves text whose colours
    // come from highlighting alone. `between`, when given, runs now and then while a large
    // reach is copied (no edit may happen there).
    class EditStep {
    public:
        explicit EditStep(RichText& text, qsizetype reach = 0, bool typing = false,
                          bool recoloured = false, const std::function<void()>& between = {});
        ~EditStep();
        EditStep(const EditStep&) = delete;
        EditStep& operator=(const EditStep&) = delete;

    private:
        EditHistory* m_history = nullptr;
    };

    // The attributes the character at `position` shows.
    CharAttributes attributesAt(qsizetype position) const;

    // The attributes of text that carries none of its own, and the colour of such text.
    const CharAttributes& defaults() const { return m_defaults; }
    void setDefaultColor(ColorValue color);

    // The position of the first occurrence of `what` at or after `start` that ends within
    // start + length, or -1. Whole words: no letter, digit or "_" touches it on either side.
    qsizetype find(const QString& what, qsizetype start, qsizetype length, bool matchCase,
                   bool wholeWord) const;

    // Appends every line as a paragraph of its own; the text then ends with CR LF.
    void appendLines(const QStringList& lines);

    // Replaces everything with `text` in the default attributes; nothing happens when the
    // text is already the same. `between`, when given, runs now and then while a large text
    // goes in, which it does in parts (no edit may happen there).
    void setText(const QString& text, const std::function<void()>& between = {});
    void clear();

Q_SIGNALS:
    // Raised synchronously for every change of the content, formatting included.
    void changed();

    // The colour of text that carries none of its own changed: a view shows it.
    void defaultColorChanged(ColorValue color);

    // A redo put back text without its colours (see EditHistory::open): they are to be
    // applied again by highlighting.
    void recolourNeeded();

private:
    friend class TextView; // maps its cursor's positions and edits through the model

    struct BlockPosition {
        QTextBlock block;
        int docStart = 0;
        qsizetype textStart = 0;
    };
    int toDocPos(qsizetype position) const;
    qsizetype toTextPos(int docPosition) const;
    BlockPosition blockAtText(qsizetype position) const;
    void onContentsChange(int position, int removed, int added);
    void insertPlain(QTextCursor& cursor, const QString& text, const QTextCharFormat& format);

    QTextDocument* m_document;
    CharAttributes m_defaults;
    mutable std::optional<BlockPosition> m_cache;
    mutable std::optional<QString> m_text;
    int m_ownFormatChange = 0; // formatting of ours is under way: positions stay valid
    quint64 m_textRevision = 0;
    std::unique_ptr<EditHistory> m_history;
};
