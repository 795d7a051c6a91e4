#include "exchange/guids.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The namespace of Tessmark's name-based GUIDs; changing it would change every code's GUID.
const QUuid kCodeNamespace(u"3c0a7d52-8e7b-4f1e-9d58-6a2f4b1c9e07"_s);

} // namespace

QList<QUuid> codeGuids(const TTagArray& tags) {
    QList<QUuid> guids;
    QHash<QString, int> seen;
    for (const TTagInfo& tag : tags) {
        if (tag.Name.isEmpty() || tag.isSeparator()) {
            guids.append(QUuid());
            continue;
        }
        const int occurrence = ++seen[tag.Name];
        const QString key =
            occurrence == 1 ? tag.Name : tag.Name + u'\n' + QString::number(occurrence);
        guids.append(QUuid::createUuidV5(kCodeNamespace, key));
    }
    return guids;
}

QString guidText(const QUuid& guid) {
    return guid.toString(QUuid::WithoutBraces);
}

QUuid userGuid(const QString& name) {
    return QUuid::createUuidV5(kCodeNamespace, u"user\n"_s + name);
}
