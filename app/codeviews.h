#pragma once

#include "codelist/taginfo.h"

#include <QIcon>
#include <QList>
#include <QString>

#include <functional>

class QMenu;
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

// Rebuilds the context menu: item i belongs to entry i (separators as separator lines).
void BuildTagMenu(const TTagArray& tags, const QList<QIcon>& images, QMenu& menu,
                  const TagAction& action);

// Rebuilds the coding toolbar (a widget with a FlowLayout): the item at layout position i
// belongs to entry i; separators are 15-pixel gaps.
void BuildTagToolBar(const TTagArray& tags, const QList<QIcon>& images, QWidget& toolbar,
                     const TagAction& action);

// True when every entry index names the same code in both tables as the panes show it: its
// name, its tags and its colour.
bool sameCodes(const TTagArray& a, const TTagArray& b);
