#pragma once

#include "app/codeviews.h"
#include "codelist/taginfo.h"

#include <QIcon>
#include <QList>
#include <QMenu>
#include <QString>

#include <functional>
#include <utility>

class RichEditor;

// The editor's context menu: the codes' items (see BuildTagMenu), then Remove Coding, the
// clipboard's items, Undo and Redo, and Edit Code List. Opening it enables what the editor's
// state allows, then asks the window what coding it may remove (see opening).
class EditorMenu : public QMenu {
    Q_OBJECT

public:
    // Runs a command's handler under the window's guard, named as the command.
    using Guard = std::function<void(const QString& command, const std::function<void()>& handler)>;

    // The menu of `editor`, whose items' commands run through `guard`; `editCodeList` is the
    // window's item, which its Code List menu holds too. The items belong to `window`, so that
    // rebuilding the code items leaves them alone.
    EditorMenu(RichEditor& editor, QAction* editCodeList, Guard guard, QWidget* window);

    // The code items for `tags` and their `icons`, each doing `action`, rebuilt; the edit
    // items after them.
    void showCodes(const TTagArray& tags, const QList<QIcon>& icons, const TagAction& action);

    // Offers removing the coding of `codes` (each a code's entry and name, innermost first):
    // one item, or a submenu when several hold the place; choosing one calls `remove` with its
    // entry. Nothing: no Remove Coding item.
    void offerRemoval(const QList<std::pair<qsizetype, QString>>& codes,
                      const std::function<void(qsizetype)>& remove);

Q_SIGNALS:
    // The menu is about to show, its edit items enabled: the window offers removal now.
    void opening();

private:
    void addEditItems();

    RichEditor& m_editor;
    QAction* m_editCodeList;
    QAction* m_undoItem;
    QAction* m_redoItem;
    QList<QAction*> m_clipboardItems; // cut, copy, paste, select all
    QMenu* m_removeCodingMenu;
    QAction* m_removeCodingItem;
};
