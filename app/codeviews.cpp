#include "app/codeviews.h"

#include "text/apperror.h"

#include <QAction>
#include <QFileInfo>
#include <QImageReader>
#include <QLayout>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>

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

void BuildTagMenu(const TTagArray& tags, const QList<QIcon>& images, QMenu& menu,
                  const TagAction& action) {
    menu.clear();
    for (qsizetype i = 0; i < tags.size(); ++i) {
        QAction* item = tags[i].isSeparator() ? menu.addSeparator()
                                              : menu.addAction(literalCaption(tagCaption(tags[i])));
        item->setObjectName(u"mi%1"_s.arg(i));
        if (tags[i].isSeparator())
            continue;
        item->setIcon(images.value(i));
        QObject::connect(item, &QAction::triggered, &menu, [item, action] { action(item); });
    }
}

void BuildTagToolBar(const TTagArray& tags, const QList<QIcon>& images, QWidget& toolbar,
                     const TagAction& action) {
    QLayout* layout = toolbar.layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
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
        button->setFixedSize(75, 39);
        button->setIconSize(QSize(16, 16));
        button->setText(literalCaption(tags[i].Abbr));
        button->setIcon(images.value(i));
        button->setToolTip(tagHint(tags[i]));
        button->setAutoRaise(true);
        QObject::connect(button, &QToolButton::clicked, button,
                         [button, action] { action(button); });
        layout->addWidget(button);
    }
}
