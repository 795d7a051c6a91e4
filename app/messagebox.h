#pragma once

// Makes showMessage and askQuestion use message boxes captioned with the application's
// title: the plain box or the standard error box, and "Confirm" with Yes and No.
void installMessageBoxes();
