#include "codelist/codelistini.h"

#include "codelist/loadtagfile.h"
#include "text/apperror.h"
#include "text/inireader.h"

#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace {

QString oneLine(QString value) {
    value.replace(u"\r\n"_s, u" "_s);
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

} // namespace

QString codeListFileText(const TTagArray& tags) {
    QString text;
    const auto line = [&text](QStringView key, const QString& value) {
        if (!value.isEmpty())
            text += key + u'=' + oneLine(value) + u"\r\n"_s;
    };
    for (const TTagInfo& tag : tags) {
        text += u'[' + oneLine(tag.Name) + u"]\r\n"_s;
        if (tag.Name.isEmpty() || tag.isSeparator())
            continue;
        line(u"abbr", tag.Abbr);
        line(u"begin", tag.BeginTag);
        line(u"end", tag.EndTag);
        line(u"color", tag.ColorText);
        line(u"description", tag.Description);
        line(u"ico", tag.IconFile);
        line(u"regExpr", tag.RegExpr);
        line(u"regExprCase", tag.RegExprCase);
    }
    return text;
}

QByteArray codeListFileBytes(const TTagArray& tags) {
    return "\xEF\xBB\xBF" + codeListFileText(tags).toUtf8();
}

TTagArray codeListFromText(QStringView text, const NarrowCodePage& narrow) {
    // The loader reads files; going through one keeps a single reading of code lists.
    QTemporaryFile file;
    const QByteArray bytes = "\xEF\xBB\xBF" + text.toUtf8();
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        throw AppError(u"Cannot create a temporary file. %1"_s.arg(file.errorString()));
    const IniReader reader(file.fileName(), narrow);
    TTagArray tags;
    LoadTagFile(reader, tags);
    return tags;
}
