/*
 * Spaces out event handling with one static timer, restarted once the events are done, so their
 * own time does not count.
 */
#include "platform/pendingevents.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

constexpr qint64 kIntervalMs = 30;

} // namespace

void processPendingEvents() {
    static QElapsedTimer sinceLast;
    if (sinceLast.isValid() && sinceLast.elapsed() < kIntervalMs)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    sinceLast.start();
}
