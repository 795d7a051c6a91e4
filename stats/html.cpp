#include "stats/html.h"

using namespace Qt::StringLiterals;

QString escapeAngles(const QString& text) {
    QString escaped = text;
    escaped.replace(u'<', u"&lt;"_s);
    escaped.replace(u'>', u"&gt;"_s);
    return escaped;
}

QString escapeHtml(const QString& text) {
    QString escaped = text;
    escaped.replace(u'&', u"&amp;"_s);
    escaped.replace(u'"', u"&quot;"_s);
    return escapeAngles(escaped);
}
