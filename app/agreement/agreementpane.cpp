/*
 * Shows one comparison of coders as two lists: a table of figures per code with a closing row for
 * all codes, and a list of the stretches coded differently. The constructor builds both lists
 * once; each show empties them and fills them anew, and clear leaves only a heading. The rows of
 * the differences list and m_stretches run in parallel, so a chosen row's index finds its stretch,
 * which goes out through differenceChosen in code points of the shared text. The pane changes no
 * document: whoever receives the signal turns the stretch into a selection.
 */
#include "app/agreement/agreementpane.h"

#include "app/counttext.h"

#include "agreement/agreementoutput.h"
#include "document/charattributes.h"

#include "text/lines.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Where the agree table has its agreement, kappa and alpha.
constexpr int kAgreementColumn = 6;
constexpr int kKappaColumn = 7;
// The three columns must follow one another, since the constructor takes each one's shown place
// from its distance to the first: 8 - 6 + 1 puts this one third after the code.
constexpr int kAlphaColumn = 8;

// The figures' row of one code (or of all), as the agree table names its columns.
QStringList figureRow(const QString& name, const PairCounts& counts, const AlphaCounts& alpha) {
    // The order must match the header labels set in the constructor, and the column constants
    // above count into it from 0.
    return {name,
            QString::number(counts.characters),
            QString::number(counts.both),
            QString::number(counts.firstOnly),
            QString::number(counts.secondOnly),
            QString::number(counts.neither),
            QString::number(agreementPercent(counts), 'f', 2),
            fourDecimals(cohensKappa(counts)),
            fourDecimals(krippendorffsAlpha(alpha)),
            QString::number(counts.segmentsFirst),
            QString::number(counts.segmentsSecond),
            QString::number(counts.segmentsMatched)};
}

} // namespace

AgreementPane::AgreementPane(QWidget* parent) : QWidget(parent) {
    setObjectName(u"plAgreement"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_heading = new QLabel(this);
    m_heading->setObjectName(u"lblAgreement"_s);
    layout->addWidget(m_heading);
    auto* lists = new QHBoxLayout;
    layout->addLayout(lists, 1);
    m_figures = new QTreeWidget(this);
    m_figures->setObjectName(u"lstAgreement"_s);
    m_figures->setAccessibleName(u"Agreement"_s);
    m_figures->setRootIsDecorated(false);
    m_figures->setHeaderLabels({u"code"_s, u"characters"_s, u"both"_s, u"first_only"_s,
                                u"second_only"_s, u"neither"_s, u"agreement"_s, u"kappa"_s,
                                u"alpha"_s, u"segments_first"_s, u"segments_second"_s,
                                u"segments_matched"_s});
    m_figures->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The figures a researcher reports come right after the code, where no scrolling hides
    // them; the columns keep their places in the table, as the exports have them.
    for (const int figure : {kAgreementColumn, kKappaColumn, kAlphaColumn})
        m_figures->header()->moveSection(m_figures->header()->visualIndex(figure),
                                         figure - kAgreementColumn + 1);
    lists->addWidget(m_figures, 3);
    m_differences = new QTreeWidget(this);
    m_differences->setObjectName(u"lstDifferences"_s);
    m_differences->setAccessibleName(u"Differences"_s);
    m_differences->setRootIsDecorated(false);
    m_differences->setHeaderLabels({u"Code"_s, u"Line"_s, u"Text"_s, u"Coded by"_s});
    // The text takes what the short columns leave, so that all four show.
    QHeaderView* header = m_differences->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    lists->addWidget(m_differences, 2);
    // An item's place in the list is its only link to its stretch, so the rows must stay in the
    // order they were added; sorting the list would select the wrong text. A null item gives -1
    // and emits nothing.
    const auto choose = [this](QTreeWidgetItem* item) {
        const int index = item ? m_differences->indexOfTopLevelItem(item) : -1;
        if (index >= 0 && index < m_stretches.size())
            Q_EMIT differenceChosen(m_stretches[index].start, m_stretches[index].end);
    };
    connect(m_differences, &QTreeWidget::itemClicked, this, choose);
    connect(m_differences, &QTreeWidget::itemActivated, this, choose);
}

void AgreementPane::clear(const QString& heading) {
    m_tags.clear();
    m_figures->clear();
    m_differences->clear();
    m_stretches.clear();
    m_heading->setText(heading);
}

void AgreementPane::show(const TTagArray& tags, const SharedCoding& shared,
                         const AgreementFigures& figures, const QList<Difference>& differences,
                         const CodePointPlaces& places, const QStringList& coderNames) {
    m_tags.clear();
    m_figures->clear();
    m_differences->clear();
    m_stretches.clear();
    if (figures.pairs.isEmpty())
        return;
    m_tags = tags;
    // The table's pair figures and the heading cover the first pair alone, even with three or more
    // coders, while the differences below name coders from the whole list. The return above
    // guarantees that a pair exists.
    const PairFigures& pair = figures.pairs.first();
    m_heading->setText(
        u"%1 against %2: %3"_s.arg(coderNames.value(pair.first), coderNames.value(pair.second),
                                   countText(shared.characters, u"character"_s, u"characters"_s)));
    // Rows count through shared.codes, not the code table: if the table's entry 0 is a separator,
    // codes begins with 1, so row 0 takes its name and colour from tags[1] but its figures from
    // pair.codes[0] and alpha 0.
    for (qsizetype i = 0; i < shared.codes.size(); ++i) {
        const TTagInfo& tag = tags[shared.codes[i]];
        auto* item = new QTreeWidgetItem(
            m_figures, figureRow(tag.Name, pair.codes[i], figures.alpha.value(i)));
        item->setForeground(0, toQColor(tag.Color));
    }
    auto* all =
        new QTreeWidgetItem(m_figures, figureRow(u"(all codes)"_s, pair.all, figures.allAlpha));
    // Fonts belong to single columns of an item, so the bold one is set on each.
    QFont bold = all->font(0);
    bold.setBold(true);
    for (int column = 0; column < all->columnCount(); ++column)
        all->setFont(column, bold);
    for (const Difference& difference : differences) {
        QStringList coders;
        for (const qsizetype coder : difference.coders)
            coders.append(coderNames.value(coder));
        const TTagInfo& tag = tags[difference.code];
        // The line number counts in the text `places` was made from, the shared text without tags.
        auto* item = new QTreeWidgetItem(
            m_differences,
            {tag.Name, QString::number(places.lineAt(difference.stretch.start)),
             breaksAsSpaces(places.textOf(difference.stretch)), coders.join(u", "_s)});
        item->setForeground(0, toQColor(tag.Color));
        // Appended in the same pass as its row, with no difference skipped, which keeps both
        // indexes equal.
        m_stretches.append(difference.stretch);
    }
}
