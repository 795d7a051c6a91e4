#pragma once

// Lets the application handle its pending events (painting, timers, input) during a long
// run on the user-interface thread, at most about every 30 ms however often it is called.
void processPendingEvents();
