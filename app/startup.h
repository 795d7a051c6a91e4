#pragma once

#include "app/session.h"

#include <memory>
#include <vector>

class TForm1;

// At the start, before the user works: offers what windows that are gone left behind (the
// copies kept by writes in place, then each waiting backup with a question of its own; a
// second recovered document gets a window of its own, shown and put in `windows`), then
// gives `form` a session of its own in `folder`. True when `form` holds a recovered document.
bool offerLeftWork(TForm1& form, LeftSessions& left, const QString& folder,
                   std::vector<std::unique_ptr<TForm1>>& windows);
