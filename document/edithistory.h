#pragma once

#include <QList>
#include <QString>
#include <QTextCursor>
#include <QTextFormat>

#include <deque>
#include <functional>
#include <vector>

class QTextDocument;

// The undo history of one document. A step is a range the edit changed and the content
// (text and formats) that range held on the other side of the edit: undo and redo swap it
// back in, so a step holds one copy of what it replaced and nothing of the rest. Formatting
// of our own (highlighting) is a view, never a step. A change of the content made while no
// step is open ends the history, since its steps could no longer find their places.
class EditHistory {
public:
    // At most this many steps are kept, holding at most this many characters together; the
    // oldest steps go first.
    static constexpr int kMaxSteps = 100;
    static constexpr qsizetype kMaxCharacters = qsizetype(128) * 1024 * 1024; // 256 MB

    // The history of `document`, whose selection `selection` reads and `select` sets.
    EditHistory(QTextDocument* document, std::function<QTextCursor()> selection,
                std::function<void(const QTextCursor&)> select);
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    bool canUndo() const { return m_undone < qsizetype(m_steps.size()); }
    bool canRedo() const { return m_undone > 0; }

    // Undoes the newest step (redoes the newest undone one); the selection returns to what
    // it was on that side of the step. redo() is true when what it put back is plain text
    // whose colours the caller must apply again (see open()).
    void undo();
    bool redo();

    // Forgets every step.
    void clear();

    // Opens a step that takes in every change until close(). Changes may touch only the
    // characters from `reach` before the selection to `reach` after it (the whole document
    // when `reach` is negative); a change outside them ends the history. A typing step
    // joins the typing step before it when it carries on where that one ended. A
    // `recoloured` step leaves plain text that highlighting colours (a whole Auto Code run):
    // its redo keeps only that text, not a copy of every colour run.
    // A large range is copied with `between` run now and then (to let the window repaint:
    // copying a whole large document takes a while).
    void open(qsizetype reach, bool typing, bool recoloured = false,
              const std::function<void()>& between = {});
    void close();
    bool isOpen() const { return m_open; }

    // What the document reports after each change of its content.
    void contentsChanged(int position, int removed, int added);

    // How many characters are copied between two runs of `between`.
    static constexpr int kCopyPart = 1 << 18;

private:
    // A copy of a range of the document: its characters, and runs of them that share a
    // format. A paragraph break is a run of its own that also holds the format of the
    // paragraph it starts. Far smaller than a QTextDocumentFragment, which keeps a whole
    // document of its own.
    struct Content {
        struct Run {
            int length = 0;
            int charFormat = 0;   // index into `formats`
            int blockFormat = -1; // for a paragraph break, index into `formats`
        };
        QString text; // paragraph breaks as QChar::ParagraphSeparator
        std::vector<Run> runs;
        // A copy that starts where a paragraph starts holds that paragraph's formats too
        // (a removal that takes in paragraph breaks leaves the last paragraph's behind).
        Run firstParagraph;
        QList<QTextFormat> formats;
        bool empty() const { return text.isEmpty(); }
    };

    struct Step {
        int position = 0; // where the changed range starts
        int length = 0;   // the range's length now
        Content content;  // what the range holds on the other side
        QString plain;    // or that as plain text, for a recoloured step's redo
        bool recoloured = false;
        qsizetype characters = 0; // the size of `content`, for the limit
        int anchorBefore = 0, caretBefore = 0, anchorAfter = 0, caretAfter = 0;
        bool typing = false;
    };

    Content copy(int start, int end, const std::function<void()>& between = {}) const;
    static Content sliceOf(const Content& content, int start, int end);
    static void insert(QTextCursor& cursor, const Content& content);
    void swap(Step& step, bool undoing);
    void push(Step step);

    QTextDocument* m_document;
    std::function<QTextCursor()> m_selection;
    std::function<void(const QTextCursor&)> m_select;
    std::deque<Step> m_steps; // oldest first
    qsizetype m_undone = 0;   // how many of the newest steps are undone
    qsizetype m_characters = 0;
    int m_length = 0; // the document's character count after the last change

    // The open step.
    bool m_open = false;
    bool m_typing = false;
    bool m_recoloured = false;
    bool m_changed = false;
    int m_windowStart = 0;
    Content m_window;
    int m_windowLength = 0;
    int m_lengthBefore = 0;
    int m_changeStart = 0; // the changed range: from here to `m_tail` characters before the end
    int m_tail = 0;
    int m_anchorBefore = 0, m_caretBefore = 0;
    int m_replaying = 0;
};
