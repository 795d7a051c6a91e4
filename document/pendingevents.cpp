#include "document/pendingevents.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>

void PendingEvents::process(bool withoutInput) {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(withoutInput ? QEventLoop::ExcludeUserInputEvents
                                                     : QEventLoop::AllEvents);
    m_sinceLast.start();
}

void runBesideEvents(const std::function<void()>& work) {
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    std::exception_ptr failure;
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create([&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    thread->start();
    // Input stays out: the caller's run owns the document until it is done.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}
