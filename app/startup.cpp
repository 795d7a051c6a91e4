#include "app/startup.h"

#include "app/mainwindow.h"

bool offerLeftWork(TForm1& form, LeftSessions& left, const QString& folder,
                   std::vector<std::unique_ptr<TForm1>>& windows) {
    if (left.uncleanEnd)
        form.offerKeptCopies(left.uncleanSince);
    // A window recovers one document, so a second Yes opens a window of its own.
    bool recovered = false;
    for (std::unique_ptr<SessionRecord>& waiting : left.waiting) {
        const QDateTime cleanEnd = waiting->lastCleanEnd();
        auto extra = recovered ? std::make_unique<TForm1>(form.prompts()) : nullptr;
        TForm1& window = extra ? *extra : form;
        window.adoptSession(std::move(waiting));
        if (!window.offerRecovery(cleanEnd)) {
            window.adoptSession(nullptr); // the slot keeps a backup kept for the next start
            continue;
        }
        recovered = true;
        if (extra) {
            extra->showMaximized();
            windows.push_back(std::move(extra));
        }
    }
    left.waiting.clear();
    if (!form.hasSession())
        form.adoptSession(takeFreeSession(folder));
    return recovered; // the first Yes is the form's
}
