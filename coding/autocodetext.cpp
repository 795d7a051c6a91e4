#include "coding/autocodetext.h"

#include "coding/autocode.h"
#include "platform/lines.h"
#include "platform/richtext.h"

void AutoCodeText(const TTagArray& tags, RichText& editor) {
    for (const TTagInfo& tag : tags) {
        if (isBlank(tag.RegExpr))
            continue;
        const QString text = editor.text();
        QString coded;
        if (replaceByRegExprInto(text, tag.BeginTag, tag.EndTag, tag.RegExpr,
                                 isCaseSensitiveSwitch(tag.RegExprCase), coded))
            editor.setText(coded);
    }
}
