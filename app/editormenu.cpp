/*
 * Builds the editor's context menu and fits it to the editor's state at each opening. The
 * constructor makes the edit items once; showCodes rebuilds the code items and then appends those
 * same edit items again. On opening, the enabled states are set first and `opening` is emitted
 * last, so that its handler can call offerRemoval before the menu is shown.
 */
#include "app/editormenu.h"

#include "app/richeditor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace Qt::StringLiterals;

EditorMenu::EditorMenu(RichEditor& editor, QAction* editCodeList, Guard guard, QWidget* window)
    : QMenu(window), m_editor(editor), m_editCodeList(editCodeList) {
    setObjectName(u"PopMenu"_s);
    // The items' handlers hang on the window: a menu cuts every connection of an item taken
    // out of it to itself, as rebuilding the code items takes them all out.
    const auto editItem = [window, guard](const QString& name, const QString& text,
                                          QKeySequence::StandardKey keys, auto handler) {
        auto* item = new QAction(text, window);
        item->setObjectName(name);
        item->setShortcut(keys);
        item->setShortcutVisibleInContextMenu(true);
        // The guard and the handler are copied into the connection, so they outlast this
        // constructor; the item's text doubles as the command's name.
        connect(item, &QAction::triggered, window,
                [guard, text, handler] { guard(text, [handler] { handler(); }); });
        return item;
    };
    m_undoItem =
        editItem(u"miUndo"_s, u"Undo"_s, QKeySequence::Undo, [this] { m_editor.rich().undo(); });
    m_redoItem =
        editItem(u"miRedo"_s, u"Redo"_s, QKeySequence::Redo, [this] { m_editor.rich().redo(); });
    // The order matters: the opening handler below reaches cut, copy and paste as 0, 1 and 2.
    m_clipboardItems = {
        editItem(u"miCut"_s, u"Cut"_s, QKeySequence::Cut, [this] { m_editor.cutSelection(); }),
        editItem(u"miCopy"_s, u"Copy"_s, QKeySequence::Copy, [this] { m_editor.copy(); }),
        editItem(u"miPaste"_s, u"Paste"_s, QKeySequence::Paste, [this] { m_editor.paste(); }),
        editItem(u"miSelectAll"_s, u"Select All"_s, QKeySequence::SelectAll,
                 [this] { m_editor.selectAll(); }),
    };
    m_removeCodingItem = new QAction(u"Remove Coding"_s, window);
    m_removeCodingItem->setObjectName(u"miRemoveCoding"_s);
    m_removeCodingMenu = new QMenu(u"Remove Coding"_s, window);
    m_removeCodingMenu->setObjectName(u"mnuRemoveCoding"_s);
    connect(this, &QMenu::aboutToShow, this, [this] {
        m_undoItem->setEnabled(m_editor.rich().canUndo());
        m_redoItem->setEnabled(m_editor.rich().canRedo());
        const bool selected = m_editor.view().selLength() > 0;
        m_clipboardItems[0]->setEnabled(selected);
        m_clipboardItems[1]->setEnabled(selected);
        // There may be no clipboard data at all, hence the null test; Paste is offered only for
        // content that has text.
        const QMimeData* pasted = QGuiApplication::clipboard()->mimeData();
        m_clipboardItems[2]->setEnabled(pasted && pasted->hasText());
        Q_EMIT opening();
    });
    addEditItems();
}

void EditorMenu::showCodes(const TTagArray& tags, const QList<QIcon>& icons,
                           const TagAction& action) {
    BuildTagMenu(tags, icons, *this, action);
    addEditItems();
}

// Runs again after each rebuilding of the codes. The separators are new each time, while the items
// are those the constructor made, so their connections and states carry over. Both forms of Remove
// Coding go in, and offerRemoval shows one of them at most.
void EditorMenu::addEditItems() {
    // After the code items, whose places in the menu are their entries' places in the table.
    addSeparator();
    addAction(m_removeCodingItem);
    addMenu(m_removeCodingMenu);
    addSeparator();
    addActions(m_clipboardItems);
    addSeparator();
    addAction(m_undoItem);
    addAction(m_redoItem);
    addSeparator();
    addAction(m_editCodeList);
}

void EditorMenu::offerRemoval(const QList<std::pair<qsizetype, QString>>& codes,
                              const std::function<void(qsizetype)>& remove) {
    m_removeCodingItem->setVisible(false);
    m_removeCodingMenu->menuAction()->setVisible(false);
    m_removeCodingMenu->clear();
    // The single item is reused from one opening to the next. Without this cut, a click would also
    // run the removals of earlier offers. The submenu needs no such step, as clear() deletes the
    // items it owns along with their connections.
    disconnect(m_removeCodingItem, &QAction::triggered, parentWidget(), nullptr);
    if (codes.isEmpty())
        return;
    if (codes.size() == 1) {
        // Copied out because `codes` is only borrowed for this call, while the click comes later.
        const qsizetype code = codes[0].first;
        m_removeCodingItem->setText(u"Remove Coding (%1)"_s.arg(codes[0].second));
        connect(m_removeCodingItem, &QAction::triggered, parentWidget(),
                [remove, code] { remove(code); });
        m_removeCodingItem->setVisible(true);
        return;
    }
    // Several codes' segments hold the place: the user says which, innermost first.
    for (const auto& [code, name] : codes) {
        QAction* item = m_removeCodingMenu->addAction(name);
        item->setObjectName(u"miRemoveCoding%1"_s.arg(code));
        // `code = code` makes a copy of the structured binding for the handler, so each item keeps
        // its own entry after the loop has moved on.
        connect(item, &QAction::triggered, parentWidget(), [remove, code = code] { remove(code); });
    }
    m_removeCodingMenu->menuAction()->setVisible(true);
}
