#pragma once

// Makes showMessage and askQuestion use message boxes captioned with the application's
// title: the plain box or the standard error box, and "Confirm" with Yes and No, the
// question's default answer the default button.
void installMessageBoxes();
