// The open document's reports and exports on their own, over a host without the window: they
// count the document as the editor holds it, propose files named after it, and Export REFI-QDA
// Project exports the open project's documents while one is open.
#include "app/project/projectcontroller.h"
#include "app/reports/reportscontroller.h"
#include "project/projectfile.h"
#include "tests/app/fakehost.h"
#include "tests/testutil.h"
#include "text/codepage.h"
#include "text/messages.h"
#include "text/programfiles.h"
#include "text/textdecode.h"

#include <QDesktopServices>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Records the URLs the reports ask the desktop to open, instead of opening them.
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

// The fake host, noting what a report's file was proposed after, and with unsaved changes.
class ReportsHost : public FakeHost {
public:
    bool documentModified() const override { return modified; }
    QString chooseReportPath(const QString& counted, const QString& kind) override {
        proposals.append(counted + u'|' + kind);
        return FakeHost::chooseReportPath(counted, kind);
    }

    bool modified = false;
    QStringList proposals;
};

class ReportsControllerTest : public testing::Test {
protected:
    ReportsControllerTest() {
        setProgramDataFolder(data.path(QString()));
        setMessageSink([this](MessageKind, const QString& text) { messages.append(text); });
        QDesktopServices::setUrlHandler(u"file"_s, &urls, "open");
        TTagInfo hardship;
        hardship.Name = u"Hardship"_s;
        hardship.BeginTag = u"<H>"_s;
        hardship.EndTag = u"</H>"_s;
        hardship.ColorText = u"FF0000"_s;
        host.tags = {hardship};
        // anna.txt holds one coding on disk; the editor holds three, not yet saved.
        host.path = folder.write(u"anna.txt"_s, "<H>rent</H>\n");
        host.rich.setText(u"<H>rent</H> and <H>debts</H> <H>unsaved</H>"_s);
        host.modified = true;
    }
    ~ReportsControllerTest() override {
        QDesktopServices::unsetUrlHandler(u"file"_s);
        setMessageSink({});
        setProgramDataFolder(QString());
    }
    static QString page(const QString& path) {
        return decodeText(TempFolder::read(path), NarrowCodePage::system());
    }

    TempFolder data;
    TempFolder folder;
    ReportsHost host;
    ProjectController projects{host};
    ReportsController reports{host, projects};
    OpenedUrls urls;
    QStringList messages;
};

TEST_F(ReportsControllerTest, ReportsCountTheEditorsTextAndAreProposedBesideTheDocument) {
    const QString tree = folder.path(u"tree"_s);
    host.chosen = {tree};
    reports.saveCodeTreeReportClick();
    EXPECT_EQ(host.proposals, QStringList{host.path + u"|codetree"_s});
    ASSERT_EQ(urls.opened, QList<QUrl>{QUrl::fromLocalFile(tree)});
    const QString written = page(tree);
    EXPECT_TRUE(written.contains(u"Counted in anna.txt, with its unsaved changes"_s))
        << written.toStdString();
    EXPECT_TRUE(written.contains(u"<td class=\"f\">3</td>"_s))
        << "the editor's three codings, not the file's one";
    EXPECT_EQ(host.notes.value(0),
              u"Code tree written to %1"_s.arg(QDir::toNativeSeparators(tree)));

    host.chosen = {folder.path(u"stats.htm"_s)};
    reports.saveStatisticsReportClick();
    EXPECT_EQ(host.proposals.value(1), host.path + u"|statistics"_s);
    EXPECT_EQ(urls.opened.value(1), QUrl::fromLocalFile(folder.path(u"stats.htm"_s)));
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();

    // A cancelled dialog writes nothing and opens nothing.
    host.chosen = {};
    reports.saveStatisticsReportClick();
    EXPECT_EQ(urls.opened.size(), 2);
}

TEST_F(ReportsControllerTest, ExportProjectIsTheDocumentAloneUnlessAProjectIsOpen) {
    const QString alone = folder.path(u"alone.qdpx"_s);
    host.chosen = {alone};
    reports.exportProjectClick();
    EXPECT_TRUE(TempFolder::read(alone).startsWith("PK"));
    EXPECT_EQ(host.notes.value(0), u"Project written to %1"_s.arg(QDir::toNativeSeparators(alone)));

    const QString ben = folder.write(u"ben.txt"_s, "<H>alone</H>\n");
    Project project(folder.path(u"study.tessmark"_s));
    project.addDocuments({host.path, ben});
    project.write();
    projects.openProject(folder.path(u"study.tessmark"_s));
    ASSERT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();
    const QString both = folder.path(u"both.qdpx"_s);
    host.chosen = {both};
    reports.exportProjectClick();
    EXPECT_TRUE(TempFolder::read(both).startsWith("PK"));
    // Both documents, the open one with the editor's codings.
    EXPECT_EQ(host.notes.value(1), u"Project written to %1: 2 documents, 4 codings"_s.arg(
                                       QDir::toNativeSeparators(both)));
}

TEST_F(ReportsControllerTest, SegmentsAreExportedFromTheEditorsText) {
    const QString rows = folder.path(u"rows.csv"_s);
    host.chosen = {rows};
    reports.exportSegmentsClick();
    const QByteArray csv = TempFolder::read(rows);
    EXPECT_TRUE(csv.contains("unsaved")) << csv.toStdString();
    EXPECT_EQ(host.notes.value(0), u"Segments written to %1"_s.arg(QDir::toNativeSeparators(rows)));
}

} // namespace

#include "reportscontroller_test.moc"
