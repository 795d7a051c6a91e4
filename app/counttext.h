#pragma once

#include <QString>

// A count with its noun in the number it takes: "1 document", "0 documents", "3 documents".
inline QString countText(qsizetype count, const QString& one, const QString& many) {
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}
