#include "stats/elapsed.h"

using namespace Qt::StringLiterals;

QString elapsedMessage(qint64 milliseconds, const QLocale& locale) {
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString seconds =
        plain.toString(double(milliseconds) / 1000.0, 'f', QLocale::FloatingPointShortest);
    return seconds + u" second(s) used."_s;
}
