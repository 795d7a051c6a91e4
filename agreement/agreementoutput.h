#pragma once

#include "agreement/differences.h"
#include "agreement/figures.h"
#include "codelist/taginfo.h"

#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

// `value` with four decimals and a dot, or "n/a" when there is none.
QString fourDecimals(const std::optional<double>& value);

// The figures as CSV (UTF-8 with signature): one row per code in list order and a last row
// "(all codes)" with the sums; columns code, characters, both, first_only, second_only,
// neither, agreement (percent, two decimals), kappa, alpha, segments_first, segments_second,
// segments_matched. With three coders or more a first column "pair" names the two coders by
// their numbers ("1-2"), each pair's rows in turn with that pair's alpha, and then rows
// "all" with the characters and the alpha over every coder, the other figures empty. Throws
// AppError when the device refuses the bytes.
void writeAgreementTable(QIODevice& out, const TTagArray& tags, const SharedCoding& shared,
                         const AgreementFigures& figures);

// The differences as CSV: code, start, end (code points of the shared text), line, text and
// coded_by, the file names of the coders who coded the stretch, joined by "; ".
void writeDifferenceTable(QIODevice& out, const TTagArray& tags,
                          const QList<Difference>& differences, const CodePointPlaces& places,
                          const QStringList& coderNames);

// A page (self-contained HTML, UTF-8) with the figures and the shared `text` shown once, each
// coder's codes as a coloured band of its own under the characters, coder 1 nearest the text;
// stretches where the coders differ are marked.
void writeAgreementPage(QIODevice& out, const TTagArray& tags, const SharedCoding& shared,
                        const AgreementFigures& figures, const QString& text,
                        const QStringList& coderNames);
