#pragma once

#include "codelist/taginfo.h"

#include <QIcon>
#include <QList>
#include <QString>

#include <functional>

class QMenu;
class QScrollArea;
class QWidget;

// The code images: one per entry, so that image i belongs to entry i. A code whose icon
// file exists shows that icon, anything else "default.ico" of the current folder, or the
// program's own default icon when that file is not there. Throws AppError when a file is
// not an icon ("Icon image is not valid"); `images` then holds those made so far.
void BuildTagImages(const TTagArray& tags, QList<QIcon>& images);

// What a click on a code's button or menu item does: it receives the clicked object.
using TagAction = std::function<void(QObject* sender)>;

// The caption of a code's menu item: Name(Abbr): BeginTag...EndTag.
QString tagCaption(const TTagInfo& tag);

// The hint of a code's button: the caption, then LF CR "Notes: " and the description.
QString tagHint(const TTagInfo& tag);

// Rebuilds the context menu: item i belongs to entry i and carries it (see codeEntryOf;
// separators as separator lines). A
// list with a tree whose items would spread over columns past the screen's edge nests instead:
// a code with sub-codes becomes a submenu that holds the code itself first, then its children.
void BuildTagMenu(const TTagArray& tags, const QList<QIcon>& images, QMenu& menu,
                  const TagAction& action);

// The entry a code's menu item or button (or another object that codes, such as the code
// picker) stands for; -1 for any other object.
qsizetype codeEntryOf(const QObject* object);

// Marks `object` as standing for entry `entry` (see codeEntryOf).
void setCodeEntry(QObject* object, qsizetype entry);

// Puts `toolbar` into a scroll area that fills `panel`: the buttons scroll when the panel is
// too low for all of them, and the panel may be made as high as they need, or `usualMaximum`
// when that is more.
QScrollArea* placeInScrollingPanel(QWidget& panel, QWidget& toolbar, int usualMaximum);

// Rebuilds the coding toolbar (a widget with a FlowLayout): the item at layout position i
// belongs to entry i, and a code's button carries it (see codeEntryOf); separators are
// 15-pixel gaps.
void BuildTagToolBar(const TTagArray& tags, const QList<QIcon>& images, QWidget& toolbar,
                     const TagAction& action);

// True when every entry index names the same code in both tables as the panes show it: its
// name, its tags and its colour.
bool sameCodes(const TTagArray& a, const TTagArray& b);
