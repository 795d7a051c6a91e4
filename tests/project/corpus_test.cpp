// The corpus the window and the command line walk: rows in document order whatever order the
// documents are read in, unread documents named with why, lists cut at their limit, a walk
// cancelled midway, the editor's text of the open document, and coders' copies named apart.
#include "cli/clirunner.h"
#include "project/corpus.h"
#include "project/projectcounts.h"
#include "stats/statistics.h"
#include "tests/testutil.h"
#include "text/apperror.h"

#include <QDir>
#include <QHash>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

TTagArray someCodes() {
    TTagArray tags(2);
    tags[0].Name = u"Hardship"_s;
    tags[0].BeginTag = u"<H>"_s;
    tags[0].EndTag = u"</H>"_s;
    tags[1].Name = u"Work"_s;
    tags[1].BeginTag = u"<W>"_s;
    tags[1].EndTag = u"</W>"_s;
    return tags;
}

// Documents kept in memory: a reader over them that counts its reads, refuses the paths it is
// told to and takes its time over the ones it is told to.
class Documents {
public:
    void add(const QString& path, const QString& text) {
        m_paths.append(path);
        m_texts.insert(path, text);
    }
    void refuse(const QString& path) { m_refused.insert(path, true); }
    void slow(const QString& path) { m_slow.insert(path, true); }

    Corpus corpus() const {
        return {m_paths,
                [this](const QString& path, QString*) {
                    ++m_reads;
                    if (m_slow.contains(path))
                        QThread::msleep(40);
                    if (m_refused.contains(path) || !m_texts.contains(path))
                        throw AppError(u"Cannot read \"%1\"."_s.arg(path));
                    return m_texts.value(path);
                },
                {},
                {},
                {}};
    }

    int reads() const { return m_reads; }

private:
    QStringList m_paths;
    QHash<QString, QString> m_texts;
    QHash<QString, bool> m_refused;
    QHash<QString, bool> m_slow;
    mutable std::atomic<int> m_reads = 0;
};

// A walk on the runner's threads, as many documents at once.
CorpusWalk walkOn(CliRunner& runner) {
    CorpusWalk walk;
    walk.runner = &runner;
    walk.atOnce = runner.threads();
    return walk;
}

RetrievalQuery hardship() {
    RetrievalQuery query;
    query.codes = {0};
    return query;
}

// The retrieved rows as "document: text", in the order they came.
struct Rows {
    QStringList shown;
    CorpusSummary summary;
};

Rows retrieve(const Corpus& corpus, const CorpusWalk& walk) {
    Rows rows;
    rows.summary = retrieveFromCorpus(
        corpus, someCodes(), hardship(), walk,
        [&](qsizetype index, const CodedDocument& document, const QList<qsizetype>& kept) {
            for (const RetrievedSegment& row : retrievedSegments(corpus, index, document, kept))
                rows.shown.append(u"%1: %2"_s.arg(row.documentName, row.context.text));
        });
    return rows;
}

TEST(Corpus, RowsComeInDocumentOrderWhateverOrderTheDocumentsAreReadIn) {
    Documents documents;
    for (int i = 0; i < 6; ++i) {
        const QString path = u"/p/d%1.txt"_s.arg(i);
        documents.add(path, i == 3 ? u"<H>three</H> and <H>more</H>"_s
                                   : u"x <H>seg %1</H> <W>work</W>"_s.arg(i));
    }
    documents.slow(u"/p/d0.txt"_s); // read last of the first few
    CliRunner runner(4);
    CorpusWalk walk = walkOn(runner);
    QList<qsizetype> progress;
    walk.progress = [&progress](qsizetype done) { progress.append(done); };

    const Rows rows = retrieve(documents.corpus(), walk);
    EXPECT_EQ(rows.shown, (QStringList{u"d0.txt: seg 0"_s, u"d1.txt: seg 1"_s, u"d2.txt: seg 2"_s,
                                       u"d3.txt: three"_s, u"d3.txt: more"_s, u"d4.txt: seg 4"_s,
                                       u"d5.txt: seg 5"_s}));
    EXPECT_EQ(rows.summary.found, 7);
    EXPECT_TRUE(rows.summary.unread.isEmpty());
    EXPECT_FALSE(rows.summary.cancelled);
    EXPECT_EQ(progress, (QList<qsizetype>{1, 2, 3, 4, 5, 6}));
}

// A document that cannot be read is named with the reason, by the name the caller gives it,
// and the walk goes on; where the caller wants it, the first such document ends the walk
// with its error instead, after the documents before it.
TEST(Corpus, AnUnreadDocumentIsNamedWithWhyOrEndsTheWalk) {
    Documents documents;
    documents.add(u"/p/a.txt"_s, u"<H>one</H>"_s);
    documents.add(u"/p/b.txt"_s, u"<H>two</H>"_s);
    documents.add(u"/p/c.txt"_s, u"<H>three</H>"_s);
    documents.refuse(u"/p/b.txt"_s);
    Corpus corpus = documents.corpus();
    corpus.names = {u"Anna"_s, u"Ben"_s, u"Cleo"_s};
    CliRunner runner(3);
    CorpusWalk walk = walkOn(runner);

    const Rows listed = retrieve(corpus, walk);
    EXPECT_EQ(listed.shown, (QStringList{u"Anna: one"_s, u"Cleo: three"_s}));
    ASSERT_EQ(listed.summary.unread.size(), 1);
    EXPECT_EQ(listed.summary.unread[0].index, 1);
    EXPECT_EQ(listed.summary.unread[0].name, u"Ben"_s);
    EXPECT_EQ(listed.summary.unread[0].why, u"Cannot read \"/p/b.txt\"."_s);
    EXPECT_EQ(listed.summary.found, 2);

    walk.unreadable = Unreadable::EndsTheWalk;
    QStringList shown;
    try {
        retrieveFromCorpus(corpus, someCodes(), hardship(), walk,
                           [&](qsizetype index, const CodedDocument&, const QList<qsizetype>&) {
                               shown.append(corpus.name(index));
                           });
        ADD_FAILURE() << "the walk went past the unread document";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), u"Cannot read \"/p/b.txt\"."_s);
    }
    EXPECT_EQ(shown, QStringList{u"Anna"_s});
}

// Find in Project lists a document that is not there and goes on, but a file in its place
// that does not read ends the search with its error.
TEST(Corpus, ASearchPassesOverOnlyTheDocumentsThatAreNotThere) {
    TempFolder folder;
    const QString here = folder.write(u"here.txt"_s, "x");
    const QString broken = folder.write(u"broken.txt"_s, "x");
    const QString gone = folder.path(u"gone.txt"_s);
    Documents documents;
    documents.add(here, u"a cat"_s);
    documents.add(gone, u"a cat"_s);
    documents.refuse(gone);
    documents.add(broken, u"a cat"_s);
    documents.refuse(broken);
    CorpusWalk walk;
    walk.unreadable = Unreadable::ListedWhenAbsent;
    const SearchQuery cat{u"cat"_s, false, false};
    QList<qsizetype> searched;
    const auto take = [&searched](qsizetype index, QList<SearchHit>&&, bool) {
        searched.append(index);
    };

    Corpus twoOfThem = documents.corpus();
    twoOfThem.paths.removeLast();
    const CorpusSummary summary = searchCorpus(twoOfThem, cat, walk, take);
    EXPECT_EQ(searched, QList<qsizetype>{0});
    ASSERT_EQ(summary.unread.size(), 1);
    EXPECT_EQ(summary.unread[0].name, u"gone.txt"_s);

    searched.clear();
    EXPECT_THROW(searchCorpus(documents.corpus(), cat, walk, take), AppError);
    EXPECT_EQ(searched, QList<qsizetype>{0});
}

TEST(Corpus, ASearchHandsOnTheFirstPlacesOfEachDocumentAndNamesTheDocumentsCut) {
    Documents documents;
    documents.add(u"/p/many.txt"_s, u"cat cat\r\ncat"_s);
    documents.add(u"/p/one.txt"_s, u"a Cat"_s);
    documents.add(u"/p/none.txt"_s, u"dog"_s);
    QList<std::pair<qsizetype, qsizetype>> places; // document, line
    QList<bool> cut;                               // as each document's turn tells it
    const CorpusSummary summary = searchCorpus(
        documents.corpus(), SearchQuery{u"cat"_s, false, false}, CorpusWalk(),
        [&places, &cut](qsizetype index, QList<SearchHit>&& hits, bool more) {
            for (const SearchHit& hit : hits)
                places.append({index, hit.line});
            cut.append(more);
        },
        2);
    EXPECT_EQ(places, (QList<std::pair<qsizetype, qsizetype>>{{0, 1}, {0, 1}, {1, 1}}));
    EXPECT_EQ(cut, (QList<bool>{true, false, false}));
    EXPECT_EQ(summary.found, 3);
    EXPECT_EQ(summary.cut, QStringList{u"many.txt"_s});
}

TEST(Corpus, ACancelledWalkReadsAndHandsOnNothingMore) {
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        Documents documents;
        for (int i = 0; i < 8; ++i)
            documents.add(u"/p/d%1.txt"_s.arg(i), u"<H>seg</H>"_s);
        CliRunner runner(threads);
        std::atomic<bool> cancelled = false;
        CorpusWalk walk = walkOn(runner);
        walk.cancelled = &cancelled;
        QList<qsizetype> taken;
        const CorpusSummary summary = codeCorpus(
            documents.corpus(), someCodes(), walk, [&](qsizetype index, CodedDocument&&) {
                taken.append(index);
                cancelled = true; // as the window's Cancel does, from any thread
            });
        EXPECT_TRUE(summary.cancelled);
        EXPECT_EQ(taken, QList<qsizetype>{0});
        // What was being read when it was cancelled is let go; nothing is read after.
        EXPECT_LE(documents.reads(), threads + 1);
        EXPECT_EQ(summary.found, 1);
    }
}

// The open document is read from the editor, however its path is spelled, not from its file,
// which still holds what was last saved; every routine sees the edits.
TEST(Corpus, TheOpenDocumentIsTheEditorsText) {
    TempFolder folder;
    Documents documents;
    documents.add(folder.write(u"a.txt"_s, "<H>saved a</H>"), u"<H>saved a</H>"_s);
    documents.add(folder.write(u"b.txt"_s, "<H>saved b</H>"), u"<H>saved b</H>"_s);
    Corpus corpus = documents.corpus();
    corpus.openPath = folder.path(u"./b.txt"_s);
    corpus.openText = u"<H>edited</H> <H>twice</H>"_s;

    EXPECT_EQ(retrieve(corpus, CorpusWalk()).shown,
              (QStringList{u"a.txt: saved a"_s, u"b.txt: edited"_s, u"b.txt: twice"_s}));
    EXPECT_EQ(documents.reads(), 1);

    SegmentCounts total;
    countCorpus(corpus, someCodes(), CorpusWalk(), total);
    TStatArray stats;
    StatisticsFromCounts(someCodes(), total, stats);
    ASSERT_EQ(stats.size(), 2);
    EXPECT_EQ(stats[0].Frequency, 3);

    QList<qsizetype> segments;
    summarizeCorpus(
        corpus, someCodes(), CorpusWalk(),
        [&segments](qsizetype, DocumentSummary&& summary) { segments.append(summary.segments); });
    EXPECT_EQ(segments, (QList<qsizetype>{1, 2}));
}

// The statistics of a corpus are those of its documents counted one after another, each read
// document once, whatever threads count them; an unread one is named, not counted.
TEST(Corpus, ProjectStatisticsCountEveryReadDocumentOnce) {
    Documents documents;
    documents.add(u"/p/a.txt"_s, u"<H>job</H> <W>shift</W>"_s);
    documents.add(u"/p/b.txt"_s, u"<H>job</H> <H>rent</H>"_s);
    documents.add(u"/p/gone.txt"_s, u"<H>never</H>"_s);
    documents.refuse(u"/p/gone.txt"_s);
    documents.add(u"/p/c.txt"_s, u"<W>shift</W> <H>rent</H>"_s);
    CliRunner runner(4);
    CorpusWalk walk = walkOn(runner);
    SegmentCounts total;
    const CorpusSummary summary = countCorpus(documents.corpus(), someCodes(), walk, total);
    EXPECT_EQ(summary.found, 3);
    ASSERT_EQ(summary.unread.size(), 1);
    EXPECT_EQ(summary.unread[0].name, u"gone.txt"_s);

    SegmentCounts expected;
    for (const QString& text :
         {u"<H>job</H> <W>shift</W>"_s, u"<H>job</H> <H>rent</H>"_s, u"<W>shift</W> <H>rent</H>"_s})
        AddSegmentCounts(expected, CountSegments(someCodes(), text));
    TStatArray counted;
    TStatArray wanted;
    StatisticsFromCounts(someCodes(), total, counted);
    StatisticsFromCounts(someCodes(), expected, wanted);
    ASSERT_EQ(counted.size(), wanted.size());
    for (qsizetype i = 0; i < counted.size(); ++i) {
        EXPECT_EQ(counted[i].Frequency, wanted[i].Frequency) << i;
        EXPECT_EQ(counted[i].Variety, wanted[i].Variety) << i;
        EXPECT_EQ(counted[i].ItemList, wanted[i].ItemList) << i;
    }
    EXPECT_EQ(counted[0].Frequency, 4);
}

// Two coders' copies may share a file name in folders of their own: they are named by their
// paths then, and a copy whose name is its own keeps its file name.
TEST(Corpus, CodersCopiesOfOneFileNameAreNamedApartByTheirPaths) {
    Documents documents;
    const QString text = u"I <H>lost my job</H> last year"_s;
    documents.add(u"/anna/interview.txt"_s, text);
    documents.add(u"/ben/interview.txt"_s, text);
    documents.add(u"/cleo/cleo.txt"_s, u"I lost my <H>job</H> last year"_s);
    const CodersCopies read = readCodersCopies(documents.corpus(), someCodes(), CorpusWalk());
    EXPECT_EQ(read.names,
              (QStringList{u"/anna/interview.txt"_s, u"/ben/interview.txt"_s, u"cleo.txt"_s}));
    ASSERT_EQ(read.copies.size(), 3);
    EXPECT_EQ(read.copies[0].name, u"interview.txt"_s);
    EXPECT_TRUE(holdsCountedSegment(read.copies[2]));

    // A copy that cannot be read ends the reading, whatever the walk does with documents.
    documents.refuse(u"/ben/interview.txt"_s);
    EXPECT_THROW(readCodersCopies(documents.corpus(), someCodes(), CorpusWalk()), AppError);
}

} // namespace
