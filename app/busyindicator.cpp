#include "app/busyindicator.h"

#include <QApplication>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

BusyIndicator::BusyIndicator(QStatusBar* status) : m_status(status), m_delay(new QTimer) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_delay->setSingleShot(true);
    // The timer fires only while the command lets events run, as highlighting does.
    QObject::connect(m_delay, &QTimer::timeout, [this] {
        if (!m_status)
            return;
        m_bar = new QProgressBar(m_status);
        m_bar->setRange(0, 0);
        m_bar->setMaximumWidth(120);
        m_status->addPermanentWidget(m_bar);
    });
    m_delay->start(500);
}

BusyIndicator::~BusyIndicator() {
    delete m_delay;
    delete m_bar;
    QApplication::restoreOverrideCursor();
}
