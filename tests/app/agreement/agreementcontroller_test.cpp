// Compare Coding's controller on its own, over a host without the window; and where a
// stretch of the shared text lies in the document.
#include "app/agreement/agreementcontroller.h"
#include "app/agreement/agreementpane.h"
#include "app/agreement/sharedplaces.h"
#include "tests/app/fakehost.h"
#include "tests/testutil.h"
#include "text/messages.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TTagInfo code(const QString& name, const QString& begin, const QString& end) {
    TTagInfo tag;
    tag.Name = name;
    tag.BeginTag = begin;
    tag.EndTag = end;
    tag.ColorText = u"FF0000"_s;
    return tag;
}

// The document x<H>ab</H>y😀<O>z</O>; its shared text xaby😀z, whose code points are not
// its UTF-16 units past the emoji.
const QString kDocument = u"x<H>ab</H>y\U0001F600<O>z</O>"_s;
const QString kShared = u"xaby\U0001F600z"_s;

TEST(SharedPlacesTest, AStretchOfTheSharedTextLiesBetweenTheDocumentsTags) {
    // The tags as a document's ranges, out of order.
    const SharedPlaces places(kShared, {{17, 21}, {6, 10}, {1, 4}, {13, 16}}, 7);
    EXPECT_EQ(places.revision(), 7u);
    struct Case {
        qint64 start;
        qint64 end;
        QString expected;
    } cases[] = {
        {0, 1, u"x"_s},                         // before a begin tag: the end stops short of it
        {1, 3, u"ab"_s},                        // the start passes over the begin tag
        {3, 5, u"y\U0001F600"_s},               // the end stops before a begin tag
        {5, 6, u"z"_s},                         // code points past the emoji
        {0, 6, u"x<H>ab</H>y\U0001F600<O>z"_s}, // an end tag at the end stays out
    };
    for (const Case& one : cases) {
        const TextRange range = places.documentRange(one.start, one.end);
        EXPECT_EQ(kDocument.mid(range.from, range.to - range.from), one.expected)
            << one.start << "-" << one.end;
    }
}

class AgreementControllerTest : public testing::Test {
protected:
    AgreementControllerTest() {
        setMessageSink([this](MessageKind, const QString& text) { messages.append(text); });
        host.tags = {code(u"Hardship"_s, u"<H>"_s, u"</H>"_s),
                     code(u"Hope"_s, u"<O>"_s, u"</O>"_s)};
        host.path = folder.write(u"mine.txt"_s, "<H>rent</H> and <H>debts </H>soon.");
        host.rich.setText(u"<H>rent</H> and <H>debts </H>soon."_s);
        host.chosen = {folder.write(u"theirs.txt"_s, "<H>rent</H> and debts <O>soon</O>.")};
    }
    ~AgreementControllerTest() override { setMessageSink({}); }
    void click(int row) {
        QTreeWidget* list = agreement.pane()->differences();
        // The dock is laid out once the window has handled its events.
        const auto place = [list, row] { return list->visualItemRect(list->topLevelItem(row)); };
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return list->isVisible() && list->viewport()->rect().contains(place()); }));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place().center());
    }

    TempFolder folder;
    FakeHost host;
    AgreementController agreement{host};
    QStringList messages;
};

TEST_F(AgreementControllerTest, ADifferenceLeadsToTheDocumentUntilItChanges) {
    agreement.compareCodingClick();
    ASSERT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();
    ASSERT_EQ(agreement.pane()->differences()->topLevelItemCount(), 2);
    click(1);
    click(0);
    EXPECT_EQ(host.selections, (QStringList{u"soon"_s, u"debts "_s}));

    // Edited since: the places would be wrong, so none is selected.
    host.rich.replaceRange(0, 0, u"Now "_s);
    click(1);
    EXPECT_EQ(host.selections.size(), 2);
    EXPECT_EQ(messages,
              QStringList{u"The document changed since the comparison: compare again."_s});
}

// A comparison made with another code list is cleared when a list is loaded, and kept when
// the same codes are loaded again.
TEST_F(AgreementControllerTest, AnotherCodeListClearsTheComparison) {
    agreement.compareCodingClick();
    ASSERT_EQ(agreement.pane()->differences()->topLevelItemCount(), 2);
    agreement.codeListLoaded();
    EXPECT_EQ(agreement.pane()->differences()->topLevelItemCount(), 2);
    host.tags.append(code(u"Loss"_s, u"<L>"_s, u"</L>"_s));
    agreement.codeListLoaded();
    EXPECT_EQ(agreement.pane()->differences()->topLevelItemCount(), 0);
}

// Two coders' copies are often both called interview.txt, each in its coder's folder: the
// figures and the differences tell them apart by their paths.
TEST_F(AgreementControllerTest, CopiesOfOneFileNameAreNamedByTheirPaths) {
    ASSERT_TRUE(QDir(folder.path({})).mkpath(u"anna"_s));
    ASSERT_TRUE(QDir(folder.path({})).mkpath(u"ben"_s));
    host.path = folder.write(u"anna/interview.txt"_s, "<H>rent</H> and <H>debts </H>soon.");
    host.chosen = {folder.write(u"ben/interview.txt"_s, "<H>rent</H> and debts <O>soon</O>.")};
    agreement.compareCodingClick();
    ASSERT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();
    EXPECT_EQ(agreement.pane()->findChild<QLabel*>(u"lblAgreement"_s)->text(),
              u"%1 against %2: 20 characters"_s.arg(host.path, host.chosen[0]));
    QTreeWidget* differences = agreement.pane()->differences();
    ASSERT_EQ(differences->topLevelItemCount(), 2);
    EXPECT_EQ(differences->topLevelItem(0)->text(3), host.path);
    EXPECT_EQ(differences->topLevelItem(1)->text(3), host.chosen[0]);
}

} // namespace
