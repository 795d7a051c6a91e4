#pragma once

class QToolButton;

// Gives `button`, a command with a menu arrow, the actions assistive technology needs: its
// own command ("Press") and the menu ("ShowMenu"), once each. Qt offers such a button only
// the menu, twice.
void describeSplitButton(QToolButton* button);
