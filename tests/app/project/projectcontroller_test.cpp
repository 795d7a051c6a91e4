// The project's controller on its own, over a host without the window: the document list's
// counts beside the window, and where a found row leads.
#include "app/project/projectcontroller.h"
#include "app/project/projectpane.h"
#include "project/projectfile.h"
#include "tests/app/fakehost.h"
#include "tests/testutil.h"

#include <QSignalSpy>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ProjectControllerTest : public testing::Test {
protected:
    ProjectControllerTest() {
        TTagInfo hardship;
        hardship.Name = u"Hardship"_s;
        hardship.BeginTag = u"<H>"_s;
        hardship.EndTag = u"</H>"_s;
        hardship.ColorText = u"FF0000"_s;
        host.tags = {hardship};
        anna = folder.write(u"anna.txt"_s, "<H>rent</H> and <H>debts</H>\n");
        ben = folder.write(u"ben.txt"_s, "<H>alone</H>\n");
        Project project(folder.path(u"study.tessmark"_s));
        project.addDocuments({anna, ben});
        project.write();
        // anna.txt is open, with a coding not yet saved.
        host.path = anna;
        host.rich.setText(u"<H>rent</H> and <H>debts</H> <H>unsaved</H>\n"_s);
    }
    QStringList counts() {
        QStringList shown;
        QTreeWidget* list = projects.pane()->list();
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            shown.append(list->topLevelItem(row)->text(1));
        return shown;
    }

    TempFolder folder;
    QString anna;
    QString ben;
    FakeHost host;
    ProjectController projects{host};
};

TEST_F(ProjectControllerTest, TheListIsCountedBesideTheWindowTheOpenDocumentAsTheEditorHasIt) {
    QSignalSpy finished(&projects, &ProjectController::countsFinished);
    projects.openProject(folder.path(u"study.tessmark"_s));
    ASSERT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();
    EXPECT_TRUE(projects.isCounting());
    ASSERT_TRUE(finished.wait(20'000));
    EXPECT_FALSE(projects.isCounting());
    EXPECT_TRUE(projects.pane()->summariesComplete());
    EXPECT_EQ(counts(), (QStringList{u"3"_s, u"1"_s}));

    // Closed: nothing is counted.
    projects.closeProjectClick();
    EXPECT_FALSE(projects.isCounting());
    EXPECT_FALSE(projects.isOpen());
}

TEST_F(ProjectControllerTest, ARowLeadsToItsDocumentOnlyInTheProjectItWasFoundIn) {
    projects.openProject(folder.path(u"study.tessmark"_s));
    const quint64 found = projects.generation();
    projects.showInDocument(found, anna, 19, 5);
    EXPECT_EQ(host.openings, QStringList{anna});
    EXPECT_EQ(host.selections, QStringList{u"debts"_s});

    // The same project opened again: a row found before leads nowhere, nor one of a document
    // no longer in it.
    projects.openProject(folder.path(u"study.tessmark"_s));
    projects.showInDocument(found, anna, 19, 5);
    projects.showInDocument(projects.generation(), folder.path(u"cleo.txt"_s), 0, 1);
    EXPECT_EQ(host.openings, QStringList{anna});
    EXPECT_EQ(host.notes,
              QStringList(2, u"That document is not in the open project: search again."_s));
}

} // namespace
