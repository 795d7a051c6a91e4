#include "app/windowplacement.h"

#include "text/apperror.h"
#include "text/textfile.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The kept place: "x y width height maximised" of the window's normal (restored) geometry.
QByteArray placeText(const QWidget& window) {
    const QRect normal =
        window.isMaximized() || window.isFullScreen() ? window.normalGeometry() : window.geometry();
    return u"%1 %2 %3 %4 %5\n"_s.arg(normal.x())
        .arg(normal.y())
        .arg(normal.width())
        .arg(normal.height())
        .arg(window.isMaximized() ? 1 : 0)
        .toUtf8();
}

struct KeptPlace {
    QRect normal;
    bool maximised = false;
};

std::optional<KeptPlace> readPlace(const QByteArray& text) {
    const QList<QByteArray> fields = text.trimmed().split(' ');
    if (fields.size() != 5)
        return std::nullopt;
    int values[5];
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        values[i] = fields[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const KeptPlace kept{QRect(values[0], values[1], values[2], values[3]), values[4] == 1};
    if (kept.normal.width() < 100 || kept.normal.height() < 100)
        return std::nullopt;
    return kept;
}

// Writes the window's place into the file each time the window is hidden.
class PlacementKeeper : public QObject {
public:
    PlacementKeeper(QWidget& window, const QString& path)
        : QObject(&window), m_window(window), m_path(path) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_window && event->type() == QEvent::Hide) {
            try {
                writeFileAtomically(m_path, placeText(m_window));
            } catch (const AppError&) {
                // The place is a convenience: the next start opens at the first place.
            }
        }
        return false;
    }

private:
    QWidget& m_window;
    QString m_path;
};

// Whether the top of `place` (where a title bar is) stands on one of the screens, so that
// the window can be reached and moved.
bool onSomeScreen(const QRect& place) {
    const QRect top(place.topLeft() - QPoint(0, 30), QSize(place.width(), 60));
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.cbegin(), screens.cend(), [&](const QScreen* screen) {
        const QRect shared = screen->availableGeometry().intersected(top);
        return shared.width() >= std::min(100, place.width()) && !shared.isEmpty();
    });
}

} // namespace

QRect firstPlacement(const QRect& available) {
    const QSize size(std::min(available.width() * 4 / 5, 1600),
                     std::min(available.height() * 4 / 5, 1200));
    QRect placed(QPoint(), size);
    placed.moveCenter(available.center());
    return placed;
}

bool showPlacedWindow(QWidget& window, const QString& path) {
    window.installEventFilter(new PlacementKeeper(window, path));
    std::optional<KeptPlace> kept;
    if (QFileInfo(path).isFile()) {
        try {
            kept = readPlace(readFileBytes(path));
        } catch (const AppError&) {
            kept.reset(); // unreadable: as if there were none
        }
    }
    if (kept && onSomeScreen(kept->normal)) {
        window.setGeometry(kept->normal);
        kept->maximised ? window.showMaximized() : window.show();
        return true;
    }
    // Maximised, as the program always started; restored, it shows the panes beside the text.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(firstPlacement(screen->availableGeometry()));
    window.showMaximized();
    return false;
}
