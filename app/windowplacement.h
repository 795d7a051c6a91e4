#pragma once

#include <QRect>
#include <QString>

class QWidget;

// Where a window opens the first time on a screen whose free area is `available`: four fifths
// of it each way, at most 1600 × 1200 pixels, centred.
QRect firstPlacement(const QRect& available);

// Shows `window` where it was when it was last hidden, as kept in the file at `path`, or, when
// there is none or it would stand on no screen now, maximised over firstPlacement on the primary
// screen. From then on it keeps the window's place in that file each time the window is hidden
// (closed or minimised). Returns whether the kept place was used.
bool showPlacedWindow(QWidget& window, const QString& path);
