/*
 * Lists the coded segments that pass the --code, --overlapping and --not-overlapping filters, and
 * can write the same segments as an HTML page. SegmentsCommand turns the options into one query of
 * code indices, and RetrievalOutputs applies it to each document and feeds the table and the page
 * from that one result. The query has to be prepared before the table is made.
 */
#include "cli/clifiles.h"
#include "cli/commands.h"
#include "cli/tablecommand.h"

#include "exchange/tables.h"
#include "segments/retrieval.h"
#include "stats/codereport.h"
#include "text/apperror.h"
#include "text/lines.h"
#include "text/textfile.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The segment table of the segments a retrieval keeps and, with --html, the code report of
// the same segments.
class RetrievalOutputs final : public CorpusTable {
public:
    RetrievalOutputs(QIODevice& out, const TTagArray& tags, TableFormat format,
                     const RetrievalQuery& query, CodeReport* report)
        : m_table(out, tags, format), m_query(query), m_report(report) {}

    // The retrieval runs once per document, so the table and the report cannot differ in the
    // segments they show.
    void add(const CodedDocument& document) override {
        const QList<qsizetype> kept = retrieveSegments(document, m_query);
        m_table.add(document, kept);
        if (m_report)
            m_report->add(document, kept);
    }

    void finish() override {
        m_table.finish();
        if (m_report)
            m_report->finish();
    }

private:
    KeptSegmentTable m_table;
    // Refers to the command's own query, as m_report points into the command: the command must
    // outlive this table.
    const RetrievalQuery& m_query;
    CodeReport* m_report;
};

class SegmentsCommand final : public TableCommand {
public:
    const char* options() const override {
        return " [--code NAME]... [--overlapping NAME]... [--not-overlapping NAME]... "
               "[--html FILE]";
    }

    bool takeOptions(QStringList& args) override {
        return takeRepeatedOption(args, u"--code"_s, m_codes) &&
               takeRepeatedOption(args, u"--overlapping"_s, m_overlapping) &&
               takeRepeatedOption(args, u"--not-overlapping"_s, m_notOverlapping) &&
               takeOption(args, u"--html"_s, m_html);
    }

    QStringList outputs() const override {
        return m_html.isEmpty() ? QStringList() : QStringList{m_html};
    }

    // An empty --code list means every code, while the other two lists stay empty when not given.
    // A name no code bears throws here, before make() opens the HTML file.
    void prepare(const TTagArray& tags, const QString& path) override {
        // Without --code, every code's segments, as the plain table has them.
        m_query.codes = m_codes.isEmpty() ? everyCode(tags) : codesNamed(tags, path, m_codes);
        m_query.overlapping = codesNamed(tags, path, m_overlapping);
        m_query.notOverlapping = codesNamed(tags, path, m_notOverlapping);
    }

    std::unique_ptr<CorpusTable> make(QIODevice& out, const TTagArray& tags,
                                      TableFormat format) override {
        if (!m_html.isEmpty()) {
            m_htmlFile.emplace(m_html);
            m_report.emplace(m_htmlFile->device(), tags);
        }
        // The report pointer is null without --html, which add() and finish() check for.
        return std::make_unique<RetrievalOutputs>(out, tags, format, m_query,
                                                  m_report ? &*m_report : nullptr);
    }

    // Kept apart from finish(), which only completes the report's content; the HTML file is
    // committed here.
    void commit() override {
        if (m_htmlFile)
            m_htmlFile->commit();
    }

private:
    // Entries without a name and separators also have places in the list, so they are skipped but
    // still counted in the indices.
    static bool isCode(const TTagInfo& tag) { return !tag.Name.isEmpty() && !tag.isSeparator(); }

    static QList<qint32> everyCode(const TTagArray& tags) {
        QList<qint32> codes;
        for (qsizetype i = 0; i < tags.size(); ++i) {
            if (isCode(tags[i]))
                codes.append(qint32(i));
        }
        return codes;
    }

    // The codes of `tags` that bear the `names`, trimmed as the code list's names are; a name
    // two codes bear stands for both. Throws AppError naming a name no code bears.
    static QList<qint32> codesNamed(const TTagArray& tags, const QString& path,
                                    const QStringList& names) {
        // The indices follow the order of the names given. For a list of A, a separator, B and A
        // again, the names B and A yield 2, 0, 3.
        QList<qint32> codes;
        for (const QString& given : names) {
            const QString name = trimBlank(given);
            bool found = false;
            for (qsizetype i = 0; i < tags.size(); ++i) {
                if (isCode(tags[i]) && tags[i].Name == name) {
                    codes.append(qint32(i));
                    found = true;
                }
            }
            if (!found)
                throw AppError(
                    u"The code list \"%1\" has no code named \"%2\"."_s.arg(path, given));
        }
        return codes;
    }

    QStringList m_codes;
    QStringList m_overlapping;
    QStringList m_notOverlapping;
    QString m_html;
    RetrievalQuery m_query;
    // Declared before m_report, which writes to this file's device, so the report is destroyed
    // first.
    std::optional<AtomicFileWriter> m_htmlFile;
    std::optional<CodeReport> m_report;
};

} // namespace

// tessmark-cli segments CODELIST DOCUMENT... [--code NAME]... [--overlapping NAME]...
//     [--not-overlapping NAME]... [--html FILE] [--tsv] [--output FILE] [--jobs N]
int runSegments(const QStringList& args, QTextStream& out, QTextStream& err) {
    SegmentsCommand command;
    return runTableCommand("segments", args, out, err, command);
}
