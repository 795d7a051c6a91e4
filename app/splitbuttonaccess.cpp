#include "app/splitbuttonaccess.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QToolButton>

namespace {

constexpr char kSplitButton[] = "tessmarkSplitButton";

class SplitButtonAccessible : public QAccessibleWidget {
public:
    explicit SplitButtonAccessible(QToolButton* button)
        : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && button()->accessibleName().isEmpty())
            return QString(button()->text()).remove(u'&');
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override {
        if (!button()->isEnabled())
            return {};
        return {pressAction(), showMenuAction()};
    }

    void doAction(const QString& name) override {
        if (!button()->isEnabled())
            return;
        if (name == pressAction())
            button()->click();
        else if (name == showMenuAction())
            button()->showMenu();
    }

private:
    QToolButton* button() const { return static_cast<QToolButton*>(object()); }
};

QAccessibleInterface* splitButtonFactory(const QString&, QObject* object) {
    auto* button = qobject_cast<QToolButton*>(object);
    if (button && button->property(kSplitButton).toBool())
        return new SplitButtonAccessible(button);
    return nullptr;
}

} // namespace

void describeSplitButton(QToolButton* button) {
    static const bool installed = [] {
        QAccessible::installFactory(splitButtonFactory);
        return true;
    }();
    Q_UNUSED(installed);
    button->setProperty(kSplitButton, true);
    // Qt made the button's description when the button first changed; the next query makes
    // this one.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(button))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
