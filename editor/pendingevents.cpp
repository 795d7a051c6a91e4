#include "editor/pendingevents.h"

#include <QCoreApplication>

void PendingEvents::process() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    m_sinceLast.start();
}
