/*
 * Spells a new code's tag pair from its abbreviation.
 */
#include "codelist/newcode.h"

using namespace Qt::StringLiterals;

NewCodeTags newCodeTags(QStringView abbr, TagLetters letters) {
    const QString inner =
        letters == TagLetters::Upper ? abbr.toString().toUpper() : abbr.toString();
    // An empty abbreviation gives <> and </>.
    return {u'<' + inner + u'>', u"</"_s + inner + u'>'};
}
