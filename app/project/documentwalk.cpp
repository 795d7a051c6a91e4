#include "app/project/documentwalk.h"

#include "app/counttext.h"
#include "files/opendocument.h"
#include "text/codepage.h"

#include <QDir>

using namespace Qt::StringLiterals;

bool DocumentTexts::isOpen(qsizetype index) const {
    return QDir::cleanPath(paths[index]) == openPath;
}

QString DocumentTexts::text(qsizetype index) const {
    return isOpen(index) ? openText : readDocumentText(paths[index], NarrowCodePage::system());
}

QString unreadNote(const QStringList& names) {
    return u" (%1 could not be read: %2)"_s.arg(
        countText(names.size(), u"document"_s, u"documents"_s), names.join(u", "_s));
}
