#include "app/codeviews.h"

#include "codelist/codetree.h"
#include "text/apperror.h"

#include <QAction>
#include <QFileInfo>
#include <QImageReader>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QScrollArea>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QIcon readIcon(const QString& path) {
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        if (reader.error() == QImageReader::FileNotFoundError)
            throw AppError(u"Cannot open file \"%1\". %2"_s.arg(QFileInfo(path).absoluteFilePath(),
                                                                reader.errorString()));
        throw AppError(u"Icon image is not valid"_s);
    }
    return QIcon(QPixmap::fromImage(image));
}

QIcon defaultIcon() {
    // Started from a desktop menu, the current folder is the home folder: a code list
    // without icons must not fail there for want of "default.ico".
    const QString local = u"default.ico"_s;
    return readIcon(QFileInfo(local).isFile() ? local : u":/assets/default.ico"_s);
}

// How far a code's item or button stands in from its parent's, in pixels.
constexpr int kIndent = 12;

// The depth a menu item or button shows, kept on it as a property.
const char kDepthProperty[] = "codeDepth";

// The entry a code's menu item stands for, and the mark of a code's submenu.
const char kEntryProperty[] = "codeEntry";
const char kSubmenuProperty[] = "codeSubmenu";

// Whether the menu's items would stand in more than one column: the menu is taller than
// the screen it opens on.
bool spreadsOverColumns(QMenu& menu) {
    const QList<QAction*> items = menu.actions();
    return items.size() > 1 &&
           menu.actionGeometry(items.first()).left() != menu.actionGeometry(items.last()).left();
}

// Lets the coding panel grow as high as its buttons need (and at least to its usual limit),
// as the width they wrap in changes or buttons come and go.
class PanelFitter : public QObject {
public:
    PanelFitter(QWidget& panel, QScrollArea& area, QWidget& toolbar, int usualMaximum)
        : m_panel(panel), m_area(area), m_toolbar(toolbar), m_usualMaximum(usualMaximum) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
            if (const QLayout* layout = m_toolbar.layout())
                m_panel.setMaximumHeight(
                    std::max(m_usualMaximum, layout->heightForWidth(m_area.width())));
        }
        return false;
    }

private:
    QWidget& m_panel;
    QScrollArea& m_area;
    QWidget& m_toolbar;
    int m_usualMaximum;
};

int depthOf(const QObject* object) {
    return object ? object->property(kDepthProperty).toInt() : 0;
}

// Shows a code under its parent: its menu item or button is drawn its depth's steps in from
// the left, a thin line in the step, so that its caption, its place among the items and
// what a click does stay as they are.
class CodeTreeStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        const auto* menu = qobject_cast<const QMenu*>(widget);
        const int depth = item && menu && element == CE_MenuItem
                              ? depthOf(menu->actionAt(option->rect.center()))
                              : 0;
        if (depth == 0) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionMenuItem shifted = *item;
        shifted.rect.setLeft(option->rect.left() + depth * kIndent);
        drawSteps(painter, option->rect, depth, option->palette);
        QProxyStyle::drawControl(element, &shifted, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        const int depth = control == CC_ToolButton ? depthOf(widget) : 0;
        const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        if (depth == 0 || !button) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        QStyleOptionToolButton shifted = *button;
        shifted.rect.setLeft(option->rect.left() + depth * kIndent);
        drawSteps(painter, option->rect, depth, option->palette);
        QProxyStyle::drawComplexControl(control, &shifted, painter, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        const auto* menu = qobject_cast<const QMenu*>(widget);
        if (type != CT_MenuItem || !item || !menu)
            return result;
        // The menu asks before its items have places: the item is found by its caption.
        for (const QAction* action : menu->actions()) {
            if (action->text() == item->text.section(u'\t', 0, 0)) {
                result.rwidth() += depthOf(action) * kIndent;
                break;
            }
        }
        return result;
    }

private:
    static void drawSteps(QPainter* painter, const QRect& rect, int depth,
                          const QPalette& palette) {
        // A line for each level above, and a tick from the last to the item.
        painter->save();
        painter->setPen(palette.color(QPalette::Mid));
        for (int step = 1; step <= depth; ++step) {
            const int x = rect.left() + step * kIndent - kIndent / 2;
            painter->drawLine(x, rect.top() + 3, x, rect.bottom() - 3);
            if (step == depth)
                painter->drawLine(x, rect.center().y(), rect.left() + depth * kIndent - 2,
                                  rect.center().y());
        }
        painter->restore();
    }
};

// Gives `widget` the style that draws the code tree, once, owned by the widget.
void useCodeTreeStyle(QWidget& widget) {
    if (widget.findChild<CodeTreeStyle*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    auto* style = new CodeTreeStyle;
    style->setParent(&widget);
    widget.setStyle(style);
}

// Captions show "&" as it is rather than as a keyboard mnemonic.
QString literalCaption(QString text) {
    return text.replace(u'&', u"&&"_s);
}

} // namespace

void BuildTagImages(const TTagArray& tags, QList<QIcon>& images) {
    images.clear();
    std::optional<QIcon> fallback; // read once, when the first entry needs it
    for (const TTagInfo& tag : tags) {
        const bool ownIcon =
            !tag.isSeparator() && !tag.IconFile.isEmpty() && QFileInfo(tag.IconFile).isFile();
        if (ownIcon) {
            images.append(readIcon(tag.IconFile));
            continue;
        }
        if (!fallback)
            fallback = defaultIcon();
        images.append(*fallback);
    }
}

QString tagCaption(const TTagInfo& tag) {
    return tag.Name + u'(' + tag.Abbr + u"): "_s + tag.BeginTag + u"..."_s + tag.EndTag;
}

QString tagHint(const TTagInfo& tag) {
    QString hint = tagCaption(tag);
    if (!tag.Description.isEmpty())
        hint += u"\n\rNotes: "_s + tag.Description;
    return hint;
}

qsizetype codeEntryOf(const QObject* object) {
    const QVariant entry = object ? object->property(kEntryProperty) : QVariant();
    return entry.isValid() ? entry.toLongLong() : -1;
}

void setCodeEntry(QObject* object, qsizetype entry) {
    object->setProperty(kEntryProperty, qlonglong(entry));
}

void BuildTagMenu(const TTagArray& tags, const QList<QIcon>& images, QMenu& menu,
                  const TagAction& action) {
    // Submenus of an earlier list are the menu's children, which clearing leaves.
    for (QMenu* submenu : menu.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (submenu->property(kSubmenuProperty).toBool())
            delete submenu;
    }
    menu.clear();
    const QList<int> depths = listDepths(tags);
    const bool tree =
        std::any_of(depths.cbegin(), depths.cend(), [](int depth) { return depth > 0; });
    if (tree)
        useCodeTreeStyle(menu);
    const auto addCode = [&](QMenu& into, qsizetype i) {
        QAction* item = into.addAction(literalCaption(tagCaption(tags[i])));
        item->setObjectName(u"mi%1"_s.arg(i));
        item->setIcon(images.value(i));
        setCodeEntry(item, i);
        QObject::connect(item, &QAction::triggered, &menu, [item, action] { action(item); });
        return item;
    };
    for (qsizetype i = 0; i < tags.size(); ++i) {
        if (tags[i].isSeparator()) {
            menu.addSeparator()->setObjectName(u"mi%1"_s.arg(i));
            continue;
        }
        addCode(menu, i)->setProperty(kDepthProperty, depths[i]);
    }
    if (!tree || !spreadsOverColumns(menu))
        return;

    // Nested by the tree: each code once, under its parent, in tree order.
    menu.clear();
    const QList<CodeTreeEntry> order = codeTreeOrder(tags);
    QList<QMenu*> levels{&menu}; // the menu each depth's codes go into
    for (qsizetype k = 0; k < order.size(); ++k) {
        const qsizetype i = order[k].entry;
        const int depth = std::min(order[k].depth, int(levels.size()) - 1);
        levels.resize(depth + 1);
        QMenu& into = *levels.last();
        if (tags[i].isSeparator()) {
            into.addSeparator()->setObjectName(u"mi%1"_s.arg(i));
            continue;
        }
        const bool hasChildren = k + 1 < order.size() && order[k + 1].depth > order[k].depth;
        if (!hasChildren) {
            addCode(into, i);
            continue;
        }
        // The code itself stays appliable, as the first item of its submenu.
        auto* submenu = new QMenu(literalCaption(tagCaption(tags[i])), &menu);
        submenu->setObjectName(u"mnu%1"_s.arg(i));
        submenu->setProperty(kSubmenuProperty, true);
        submenu->setIcon(images.value(i));
        into.addMenu(submenu);
        addCode(*submenu, i);
        submenu->addSeparator();
        levels.append(submenu);
    }
}

QScrollArea* placeInScrollingPanel(QWidget& panel, QWidget& toolbar, int usualMaximum) {
    auto* area = new QScrollArea(&panel);
    area->setObjectName(u"scrTag"_s);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->setWidget(&toolbar);
    panel.layout()->addWidget(area);
    auto* fitter = new PanelFitter(panel, *area, toolbar, usualMaximum);
    fitter->setParent(area);
    area->installEventFilter(fitter);
    toolbar.installEventFilter(fitter);
    return area;
}

void BuildTagToolBar(const TTagArray& tags, const QList<QIcon>& images, QWidget& toolbar,
                     const TagAction& action) {
    QLayout* layout = toolbar.layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<int> depths = listDepths(tags);
    for (qsizetype i = 0; i < tags.size(); ++i) {
        if (tags[i].isSeparator()) {
            auto* gap = new QWidget(&toolbar);
            gap->setObjectName(u"tb%1"_s.arg(i));
            gap->setFixedSize(15, 39);
            layout->addWidget(gap);
            continue;
        }
        auto* button = new QToolButton(&toolbar);
        button->setObjectName(u"tb%1"_s.arg(i));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // The button keeps its width; a code under another is placed that much further in.
        button->setFixedSize(75 + depths[i] * kIndent, 39);
        if (depths[i] > 0) {
            button->setProperty(kDepthProperty, depths[i]);
            useCodeTreeStyle(*button);
        }
        button->setIconSize(QSize(16, 16));
        button->setText(literalCaption(tags[i].Abbr));
        button->setIcon(images.value(i));
        button->setToolTip(tagHint(tags[i]));
        button->setAutoRaise(true);
        setCodeEntry(button, i);
        QObject::connect(button, &QToolButton::clicked, button,
                         [button, action] { action(button); });
        layout->addWidget(button);
    }
}

bool sameCodes(const TTagArray& a, const TTagArray& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const TTagInfo& x, const TTagInfo& y) {
                          return x.Name == y.Name && x.BeginTag == y.BeginTag &&
                                 x.EndTag == y.EndTag && x.Color == y.Color;
                      });
}
