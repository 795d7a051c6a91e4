// The Statistics button's menu: the report as before, and the exports of the open document.
#include "tests/app/mainwindowfixture.h"

#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

const char kCodes[] = "[Opinion]\nabbr=Opin\nbegin=<OP>\nend=</OP>\ncolor=0000FF\n";

class ExportTest : public MainWindowTest {
protected:
    void ready() {
        open(folder.write(u"interview.txt"_s, "I <OP>think</OP> so.\r\n<OP>Yes</OP>"));
        loadCodes(folder.write(u"codes.ini"_s, kCodes));
        ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    }
    QAction* item(const QString& name) {
        return button(u"btnStat"_s)->menu()->findChild<QAction*>(name);
    }
};

TEST_F(ExportTest, StatisticsButtonKeepsItsClickAndGainsAMenu) {
    QToolButton* stat = button(u"btnStat"_s);
    EXPECT_EQ(stat->popupMode(), QToolButton::MenuButtonPopup);
    QStringList texts;
    for (QAction* action : stat->menu()->actions())
        texts.append(action->isSeparator() ? u"-"_s : action->text());
    EXPECT_EQ(
        texts,
        QStringList({u"Statistics Report"_s, u"Save Statistics Report As\u2026"_s,
                     u"Project Statistics Report"_s, u"Save Project Statistics Report As\u2026"_s,
                     u"Code Tree Report"_s, u"Save Code Tree Report As\u2026"_s,
                     u"Compare Coding\u2026"_s, u"Merge Coding From\u2026"_s, u"-"_s,
                     u"Export Segments (CSV)\u2026"_s, u"Export REFI-QDA Project\u2026"_s}));
}

TEST_F(ExportTest, ExportsTheOpenDocumentBesideIt) {
    ready();
    choice = folder.path(u"segments"_s); // the extension is added
    item(u"miExportSegments"_s)->trigger();
    EXPECT_EQ(dialogFolders.last(), QDir(folder.path(QString())).absolutePath());
    const QByteArray csv = TempFolder::read(folder.path(u"segments.csv"_s));
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF")) << "a signature for spreadsheet programs";
    EXPECT_EQ(csv.count("interview.txt"), 2) << csv.toStdString();
    EXPECT_TRUE(csv.contains("think")) << csv.toStdString();

    choice = folder.path(u"project.qdpx"_s);
    item(u"miExportProject"_s)->trigger();
    EXPECT_TRUE(TempFolder::read(folder.path(u"project.qdpx"_s)).startsWith("PK"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(ExportTest, CancelledExportWritesNothing) {
    ready();
    choice.reset();
    item(u"miExportSegments"_s)->trigger();
    EXPECT_EQ(QDir(folder.path(QString())).entryList(QDir::Files).size(), 2);
}

} // namespace
