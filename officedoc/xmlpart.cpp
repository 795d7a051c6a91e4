/*
 * Sets up the XML reader for one part of a document: both constructors pass on their source, the
 * place named in errors and the same rules.
 */
#include "officedoc/xmlpart.h"

using namespace Qt::StringLiterals;

namespace {

XmlRules partRules() {
    return {u"a document's part (it could declare entities)"_s, true};
}

} // namespace

XmlPart::XmlPart(const QByteArray& bytes, const ErrorPlace& document, const QString& part)
    : XmlReader(bytes, placeInside(document, part), partRules()) {}

XmlPart::XmlPart(QIODevice* device, const ErrorPlace& document, const QString& part)
    : XmlReader(device, placeInside(document, part), partRules()) {}
