#pragma once

#include "codelist/codelistfile.h"
#include "codelist/editedcodelist.h"
#include "highlight/retag.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class CodeEntryList;
class QListWidget;
class QListWidgetItem;
class QPushButton;
struct ExpressionMatches;

// The code list editor: the entries in file order on the left, the selected code's fields
// on the right with their warnings, and a tester that shows what the code's expression
// matches in the open document while it is typed.
class CodeListEditor : public QDialog {
    Q_OBJECT

public:
    // Edits `file`, which lives at `path` (empty for a list not saved yet).
    CodeListEditor(CodeListFile file, QString path, QWidget* parent = nullptr);
    ~CodeListEditor() override;

    // The text the tester searches; empty when no document is open.
    void setDocumentText(const QString& text);

    // Selects entry `index` and shows its fields.
    void selectEntry(qsizetype index);

    // Asks where a list not saved yet goes; returns the chosen path or nothing. The window
    // sets it, so that its file dialogs (and tests) answer.
    using PathChooser = std::function<QString()>;
    void setPathChooser(PathChooser chooser) { m_choosePath = std::move(chooser); }

    const CodeListFile& file() const { return m_codes.file(); }
    const QString& path() const { return m_path; }

    // Writes the list (asking for a path first when it has none); false when the user gave
    // no path or the file could not be written, which the error box has told.
    bool save();

    // Waits for the tester's search in progress (tests look at its result).
    void waitForTester();

Q_SIGNALS:
    // The list was written to `path`; `renames` are the tags changed since the document last
    // used them (old and new begin or end tags of codes that were in the list before).
    void saved(const QString& path, const QList<TagRename>& renames);

    // A match in the tester's list was clicked: select it in the document.
    void matchChosen(qsizetype start, qsizetype length);

protected:
    void reject() override;

private:
    void buildDialog();
    QLineEdit* addField(const QString& name, const QString& label, QLabel** warning = nullptr);
    void refreshList();
    // The list's text of the entry at `index`, indented by `depth`, and of every entry.
    void refreshItem(qsizetype index, int depth);
    void refreshItems();
    void showEntry();
    void fieldsEdited();
    void showProblems();
    void testExpression();
    void showMatches(int generation, const ExpressionMatches& matches, QList<int> lines);
    void addEntry(bool separator);
    void removeEntry();
    void moveEntry(int by);
    void rowsMoved(int from, int to);
    // Makes entry `from`, with the codes shown under it, a sub-code of entry `onto`, placed
    // after the codes shown under that one; nothing when that would make a loop.
    void nestEntry(int from, int onto);
    void chooseColor();
    void chooseIcon();
    void updateButtons();
    // Indent: the code becomes part of the code above it; outdent: one level up.
    void indentEntry(bool in);
    qsizetype current() const;

    // The entries and the tags the document last saw; the list and the fields show them.
    EditedCodeList m_codes;
    QString m_path;
    QString m_documentText;
    PathChooser m_choosePath;
    bool m_filling = false;

    CodeEntryList* m_list;
    QPushButton* m_addCode;
    QPushButton* m_addSeparator;
    QPushButton* m_delete;
    QPushButton* m_up;
    QPushButton* m_down;
    QPushButton* m_indent;
    QPushButton* m_outdent;
    QWidget* m_fields;
    QLineEdit* m_name;
    QLineEdit* m_abbr;
    QLineEdit* m_begin;
    QLineEdit* m_end;
    QLineEdit* m_color;
    QPushButton* m_colorButton;
    QLineEdit* m_description;
    QLineEdit* m_parent;
    QPlainTextEdit* m_memo;
    QLineEdit* m_icon;
    QLineEdit* m_expression;
    QCheckBox* m_case;
    QCheckBox* m_unicode;
    QLabel* m_nameWarning;
    QLabel* m_abbrWarning;
    QLabel* m_beginWarning;
    QLabel* m_endWarning;
    QLabel* m_colorWarning;
    QLabel* m_parentWarning;
    QLabel* m_expressionError;
    QLabel* m_matchCount;
    QListWidget* m_matches;
    QLabel* m_saveNote;

    // The tester searches on a thread of its own; a newer search cancels the older.
    QThreadPool m_pool;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    int m_generation = 0;
};
