#include "cli/clifiles.h"
#include "cli/coderscopies.h"
#include "cli/commands.h"

#include "agreement/agreementoutput.h"
#include "agreement/differences.h"
#include "agreement/figures.h"
#include "text/apperror.h"
#include "text/textfile.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const char kUsage[] = "usage: tessmark-cli agree CODELIST DOCUMENT DOCUMENT [DOCUMENT...] "
                      "[--overlap PERCENT] [--csv FILE] [--html FILE] [--differences FILE]\n";

// The percent of --overlap: a number above 0 and up to 100.
std::optional<double> overlapPercent(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !(value > 0 && value <= 100))
        return std::nullopt;
    return value;
}

// The figures of one pair of coders as a table for the terminal.
void printPair(QTextStream& out, const TTagArray& tags, const CodersCopies& read,
               const PairFigures& pair) {
    out << u"Coders %1 (%2) and %3 (%4):\n"_s.arg(pair.first + 1)
               .arg(read.names[pair.first])
               .arg(pair.second + 1)
               .arg(read.names[pair.second]);
    qsizetype width = 11; // "(all codes)"
    for (const qint32 code : read.shared.codes)
        width = std::max(width, tags[code].Name.size());
    const QStringList headings{u"both"_s,      u"first only"_s, u"second only"_s, u"neither"_s,
                               u"agreement"_s, u"kappa"_s,      u"alpha"_s,       u"segments"_s};
    out << u"code"_s.leftJustified(width);
    for (const QString& heading : headings)
        out << "  " << heading.rightJustified(11);
    out << '\n';
    for (qsizetype i = 0; i <= read.shared.codes.size(); ++i) {
        const bool all = i == read.shared.codes.size();
        const PairCounts& counts = all ? pair.all : pair.codes[i];
        const QStringList cells{QString::number(counts.both),
                                QString::number(counts.firstOnly),
                                QString::number(counts.secondOnly),
                                QString::number(counts.neither),
                                QString::number(agreementPercent(counts), 'f', 2) + u" %"_s,
                                fourDecimals(cohensKappa(counts)),
                                fourDecimals(krippendorffsAlpha(alphaCountsOf(counts))),
                                u"%1/%2/%3"_s.arg(counts.segmentsMatched)
                                    .arg(counts.segmentsFirst)
                                    .arg(counts.segmentsSecond)};
        out << (all ? u"(all codes)"_s : tags[read.shared.codes[i]].Name).leftJustified(width);
        for (const QString& cell : cells)
            out << "  " << cell.rightJustified(11);
        out << '\n';
    }
    out << "(segments: matched/first/second)\n";
}

} // namespace

// tessmark-cli agree CODELIST DOCUMENT DOCUMENT [DOCUMENT...] [--overlap PERCENT] [--csv FILE]
//     [--html FILE] [--differences FILE]
int runAgree(const QStringList& args, QTextStream& out, QTextStream& err) {
    QStringList rest = args;
    QString overlap = u"90"_s;
    QString csv;
    QString html;
    QString differences;
    if (!takeOption(rest, u"--overlap"_s, overlap) || !takeOption(rest, u"--csv"_s, csv) ||
        !takeOption(rest, u"--html"_s, html) ||
        !takeOption(rest, u"--differences"_s, differences) || rest.size() < 3 ||
        !overlapPercent(overlap)) {
        err << kUsage;
        return 2;
    }
    const QStringList documents = rest.mid(1);
    if (!areCopies(documents, err))
        return 2;
    QStringList outputs;
    for (const QString& output : {csv, html, differences}) {
        if (output.isEmpty())
            continue;
        if (outputIsAnInput(output, rest, err, "FILE"))
            return 2;
        const QString absolute = QFileInfo(output).absoluteFilePath();
        if (outputs.contains(absolute)) {
            err << u"\"%1\" is named as two outputs.\n"_s.arg(output);
            return 2;
        }
        outputs.append(absolute);
    }
    warnAboutCodeListDocuments(documents, err);
    try {
        const TTagArray tags = loadCodeListFile(rest[0]);
        if (reportsNoCode(tags, rest[0], err))
            return 1;
        const CodersCopies read = readCodersCopies(tags, documents, err);
        const AgreementFigures figures = compareCoders(read.shared, *overlapPercent(overlap));
        for (const PairFigures& pair : figures.pairs) {
            printPair(out, tags, read, pair);
            out << '\n';
        }
        if (read.shared.coders.size() > 2) {
            out << "Alpha over all coders:\n";
            for (qsizetype i = 0; i <= read.shared.codes.size(); ++i) {
                const bool all = i == read.shared.codes.size();
                out << (all ? u"(all codes)"_s : tags[read.shared.codes[i]].Name) << ": "
                    << fourDecimals(krippendorffsAlpha(all ? figures.allAlpha : figures.alpha[i]))
                    << '\n';
            }
        }
        // Every file is written whole before any replaces what was there.
        std::vector<std::unique_ptr<AtomicFileWriter>> files;
        if (!csv.isEmpty()) {
            files.push_back(std::make_unique<AtomicFileWriter>(csv));
            writeAgreementTable(files.back()->device(), tags, read.shared, figures);
        }
        if (!html.isEmpty() || !differences.isEmpty()) {
            const QString text = sharedText(tags, read.copies[0]);
            if (!differences.isEmpty()) {
                files.push_back(std::make_unique<AtomicFileWriter>(differences));
                writeDifferenceTable(files.back()->device(), tags, findDifferences(read.shared),
                                     CodePointPlaces(text), read.names);
            }
            if (!html.isEmpty()) {
                files.push_back(std::make_unique<AtomicFileWriter>(html));
                writeAgreementPage(files.back()->device(), tags, read.shared, figures, text,
                                   read.names);
            }
        }
        for (const std::unique_ptr<AtomicFileWriter>& file : files)
            file->commit();
    } catch (const AppError& error) {
        err << error.message() << '\n';
        return 2;
    }
    return 0;
}
