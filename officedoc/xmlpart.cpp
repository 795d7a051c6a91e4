#include "officedoc/xmlpart.h"

using namespace Qt::StringLiterals;

namespace {

ErrorPlace partPlace(const QString& fileName, const QString& part) {
    return {fileName, part};
}

XmlRules partRules() {
    return {u"a document's part (it could declare entities)"_s, true};
}

} // namespace

XmlPart::XmlPart(const QByteArray& bytes, const QString& fileName, const QString& part)
    : XmlReader(bytes, partPlace(fileName, part), partRules()) {}

XmlPart::XmlPart(QIODevice* device, const QString& fileName, const QString& part)
    : XmlReader(device, partPlace(fileName, part), partRules()) {}
