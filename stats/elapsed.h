#pragma once

#include <QLocale>
#include <QString>

// "<seconds> second(s) used." for `milliseconds`, the seconds in their shortest decimal
// form (no exponent, no grouping, no trailing zeros) with the locale's decimal separator.
QString elapsedMessage(qint64 milliseconds, const QLocale& locale = QLocale());
