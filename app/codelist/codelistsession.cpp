#include "app/codelist/codelistsession.h"

#include "app/codeviews.h"
#include "codelist/loadtagfile.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/inireader.h"
#include "text/textfile.h"

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

CodeListSession::CodeListSession(QObject* parent) : QObject(parent) {}

CodeListSession::~CodeListSession() = default;

bool CodeListSession::load(const QString& path, bool saved) {
    // A pipe or a device in its place (a folder too) is refused before it could keep the
    // window waiting.
    openRegularFile(path, u"code list"_s);
    auto reader = std::make_unique<IniReader>(path, NarrowCodePage::system());
    TTagArray table;
    QList<QIcon> images;
    LoadTagFile(*reader, table);
    // A transcript or a Word file chosen by a slip would empty the panel and become the
    // project's list: it is refused. A list of separators only is a code list still, its
    // gaps shown.
    const bool separators = std::any_of(table.begin(), table.end(),
                                        [](const TTagInfo& tag) { return tag.isSeparator(); });
    if (!saved && !holdsCode(table) && !separators)
        return false;
    BuildTagImages(table, images);
    m_ini = std::move(reader);
    m_path = path;
    m_tags = std::move(table);
    m_icons = std::move(images);
    Q_EMIT loaded(path);
    return true;
}

void CodeListSession::release() {
    m_ini.reset();
    m_tags.clear();
}
