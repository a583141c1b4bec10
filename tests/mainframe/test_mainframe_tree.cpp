// SPDX-License-Identifier: Apache-2.0
// The solution explorer filled from a host: order, marks, selection, refresh of the views,
// the held calibration image and the run-solution toggle.
#include "windowfixture.h"

#include "imaging/rkimgviewer.h"

#include <QtTest>

#include <QCoreApplication>
#include <QDir>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <opencv2/imgcodecs.hpp>

namespace {

// Appended to a node's or cell's text to mark the run solution in the tree and the selected
// algorithm in the table. A search for the exact text must include it.
const QString kMark = QStringLiteral("(√)");

// Lists the direct children in display order and does not descend, so stations and tasks are
// checked level by level.
QStringList childTexts(QTreeWidgetItem* node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

// Searches every level for the exact text and gives null if there is no match. With equal texts
// the first match wins, so the tests use distinct names.
QTreeWidgetItem* findNode(QTreeWidget* tree, const QString& text)
{
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Every call allocates a new buffer, so comparing data pointers is enough to tell which image a
// task holds.
cv::Mat greyImage(int value) { return cv::Mat(6, 8, CV_8UC1, cv::Scalar(value)); }

} // namespace

// The usual order is to set up the host, bind the window, fill the tree, make a node current and
// call OnTreeItemClick. Making a node current does not refresh the views; the click handler does
// that.
class TestMainFrameTree : public QObject {
    Q_OBJECT
private slots:
    void emptyHostGivesEmptyTree()
    {
        WindowFixture f;
        QVERIFY(f.bind());
        // A host without solutions is a valid state: the fill succeeds and leaves tree and
        // algorithm table empty.
        QVERIFY(f.window->FillSolutionTree());
        QCOMPARE(f.ui()->treeWidget->topLevelItemCount(), 0);
        QCOMPARE(f.ui()->tableWidget_2->rowCount(), 0);
        QVERIFY(!Access::currentTask(*f.window));
    }

    void fillWithoutBindingFails()
    {
        WindowFixture f;
        // Without bind there is no host to read, and both calls report that by returning false.
        QVERIFY(!f.window->FillSolutionTree());
        QVERIFY(!f.window->SyncSelection());
    }

    void stationsTemplatesAndRunMark()
    {
        WindowFixture f;
        auto* first = f.host.solutionManager.addSolution(1, "Line A");
        // The arguments are the task's id, its station and its name. Station 3 is added before
        // station 1 on purpose, to show that the tree sorts by station number.
        first->addTask(10, 3, "gap");
        first->addTask(11, 1, "hole");
        auto* second = f.host.solutionManager.addSolution(2, "Line B");
        second->addTask(5, 1, "A_TEMPLATE");
        second->addTask(6, 1, "B_TEMPLATE");
        second->addTask(7, 1, "count");
        second->taskNames << "ghost"; // a name the solution cannot resolve
        // Set before the fill, which reads it to place the mark and to choose the current node.
        f.host.solutionManager.runId = 2;

        QVERIFY(f.bind());
        QVERIFY(f.window->FillSolutionTree());
        QTreeWidget* tree = f.ui()->treeWidget;
        QCOMPARE(tree->topLevelItemCount(), 2);
        QTreeWidgetItem* a = tree->topLevelItem(0);
        QTreeWidgetItem* b = tree->topLevelItem(1);
        QCOMPARE(a->text(0), QString("Line A"));
        QCOMPARE(b->text(0), QString("Line B") + kMark);
        QCOMPARE(childTexts(a), QStringList({"工位1", "工位3"}));
        QCOMPARE(childTexts(a->child(0)), QStringList{"hole"});
        // Four names were listed but two nodes appear. B_TEMPLATE and the name that cannot be
        // resolved are both left out, and the fill still succeeds.
        QCOMPARE(childTexts(b->child(0)), QStringList({"A_TEMPLATE", "count"}));

        // Node data: (id, kind) on task nodes, the solution's id on station nodes.
        QCOMPARE(b->child(0)->data(0, Qt::UserRole).toInt(), 2);
        // The second column's user role holds the kind: 0 on a station node and 1 on a task node.
        // It tells how to read the id in the first column, which is a solution's id here and a
        // task's id below.
        QCOMPARE(b->child(0)->data(1, Qt::UserRole).toInt(), 0);
        QCOMPARE(b->child(0)->child(0)->data(0, Qt::UserRole).toInt(), 5);
        QCOMPARE(b->child(0)->child(0)->data(1, Qt::UserRole).toInt(), 1);
        // The designer writes the task's id into its record.
        QCOMPARE(second->task(7)->info.id, 7);

        // The run solution is current and expanded; the window shows its (empty) task selection.
        QCOMPARE(tree->currentItem(), b);
        QVERIFY(b->isExpanded());
        // QCOMPARE needs the same type on both sides, hence the cast to the interface pointer.
        QCOMPARE(Access::currentSolution(*f.window), static_cast<ISolution*>(second));
        QVERIFY(!Access::currentTask(*f.window));
    }

    void firstSolutionIsCurrentWithoutRunSolution()
    {
        WindowFixture f;
        f.host.solutionManager.addSolution(3, "one");
        f.host.solutionManager.addSolution(4, "two");
        QVERIFY(f.bind());
        QVERIFY(f.window->FillSolutionTree());
        QCOMPARE(f.ui()->treeWidget->currentItem()->text(0), QString("one"));
        // Filling the tree does more than select a node: it also enters the current solution,
        // once.
        QCOMPARE(f.host.solutionManager.solution(3)->enterCount, 1);
    }

    void showingTwiceListsEachSolutionOnce()
    {
        WindowFixture f;
        f.host.solutionManager.addSolution(1, "S")->addTask(1, 1, "T");
        // The second round binds and fills a window that already has nodes. They must be replaced,
        // not added to.
        for (int round = 0; round < 2; ++round) {
            QVERIFY(f.bind());
            QVERIFY(f.window->FillSolutionTree());
        }
        QCOMPARE(f.ui()->treeWidget->topLevelItemCount(), 1);
    }

    void missingSolutionMakesFillFail()
    {
        WindowFixture f;
        f.host.solutionManager.addSolution(1, "S");
        // The solution is still listed but can no longer be fetched. Unlike a task name that
        // cannot be resolved, which is skipped, this makes the whole fill fail.
        f.host.solutionManager.missingSolutions = true;
        QVERIFY(f.bind());
        QVERIFY(!f.window->FillSolutionTree());
    }

    void clickOnTaskFillsAlgorithmTable()
    {
        WindowFixture f;
        auto* s = f.host.solutionManager.addSolution(1, "S");
        auto* task = s->addTask(4, 1, "T");
        task->addAlgorithm(3, "blob", 2);
        task->addAlgorithm(8, "edge", 1);
        // Chosen as the second algorithm, so that the mark and the current row can be told apart
        // below.
        task->selected = 8;
        QVERIFY(f.bind());
        QVERIFY(f.window->FillSolutionTree());
        f.window->show();
        // A node under a collapsed parent has no visible rectangle to click, so the tree is
        // expanded first.
        f.ui()->treeWidget->expandAll();
        QVERIFY(f.clickNode(findNode(f.ui()->treeWidget, "T")));

        QCOMPARE(Access::currentTask(*f.window), static_cast<IInspectionTask*>(task));
        QTableWidget* algos = f.ui()->tableWidget_2;
        QCOMPARE(algos->rowCount(), 2);
        QCOMPARE(algos->item(0, 0)->text(), QString("3"));
        QCOMPARE(algos->item(1, 0)->text(), QString("8") + kMark);
        // The cell's text can carry the mark, so the plain id is kept as a number in the user
        // role.
        QCOMPARE(algos->item(1, 0)->data(Qt::UserRole).toInt(), 8);
        QCOMPARE(algos->item(0, 1)->text(), QString("blob"));
        QCOMPARE(algos->item(0, 2)->text(), QString("2"));
        // The current cell is in the first row although algorithm 8 in the second row is the
        // selected one; the mark does not move the cursor.
        QCOMPARE(algos->currentRow(), 0);
        QCOMPARE(algos->currentColumn(), 2);
        QCOMPARE(f.ui()->tableWidget->rowCount(), 0);
        QCOMPARE(algos->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(algos->selectionBehavior(), QAbstractItemView::SelectRows);
    }

    void clickOnStationActsAsSolution()
    {
        WindowFixture f;
        auto* s = f.host.solutionManager.addSolution(1, "S");
        s->addTask(4, 1, "T")->addAlgorithm(1, "a");
        QVERIFY(f.bind());
        QVERIFY(f.window->FillSolutionTree());
        QTreeWidget* tree = f.ui()->treeWidget;
        // The task is made current first, so that the later click on the station has a task and a
        // filled table to clear.
        tree->setCurrentItem(findNode(tree, "T"));
        QVERIFY(f.window->OnTreeItemClick());
        QCOMPARE(f.ui()->tableWidget_2->rowCount(), 1);
        const int entersBefore = s->enterCount;
        tree->setCurrentItem(findNode(tree, "工位1"));
        QVERIFY(f.window->OnTreeItemClick());
        QVERIFY(!Access::currentTask(*f.window));
        QCOMPARE(f.ui()->tableWidget_2->rowCount(), 0);
        // A station node carries its solution's id, so clicking it enters that solution just as
        // its own node would.
        QCOMPARE(s->enterCount, entersBefore + 1);
        // Clicking the same solution again leaves and enters it again.
        const int leavesBefore = s->leaveCount;
        tree->setCurrentItem(tree->topLevelItem(0));
        QVERIFY(f.window->OnTreeItemClick());
        QCOMPARE(s->leaveCount, leavesBefore + 1);
        // Two clicks since the count was taken, first the station and then the solution node, give
        // two entries even though the solution never changed.
        QCOMPARE(s->enterCount, entersBefore + 2);
    }

    void refreshClearsViews()
    {
        WindowFixture f;
        auto* s = f.host.solutionManager.addSolution(1, "S");
        auto* task = s->addTask(4, 1, "T");
        task->info.workingImage = greyImage(90);
        QVERIFY(f.bind());
        QVERIFY(f.window->FillSolutionTree());
        QTreeWidget* tree = f.ui()->treeWidget;
        tree->setCurrentItem(findNode(tree, "T"));
        // Placed before the click, to show that the refresh empties the log as well.
        f.ui()->textEdit->setPlainText("old log");
        QVERIFY(f.window->OnTreeItemClick());
        QVERIFY(f.ui()->textEdit->toPlainText().isEmpty());
        QVERIFY(f.ui()->gv_input->pixmapItem); // the working image is shown
        tree->setCurrentItem(tree->topLevelItem(0));
        QVERIFY(f.window->OnTreeItemClick());
        // A solution node has no working image, so the picture of the task shown before must go.
        QVERIFY(!f.ui()->gv_input->pixmapItem);
    }

    void missingTaskMakesRefreshFail()
    {
        WindowFixture f;
        auto* s = f.host.solutionManager.addSolution(1, "S");
        s->addTask(4, 1, "T");
        QVERIFY(f.bind());
        QVERIFY(f.window->FillSolutionTree());
        QTreeWidget* tree = f.ui()->treeWidget;
        tree->setCurrentItem(findNode(tree, "T"));
        // Set after the fill, so the node exists but its task can no longer be fetched when it is
        // clicked.
        s->missingTasks = true;
        QVERIFY(!f.window->OnTreeItemClick());
    }

    void switchingTasksWritesHeldCalibrationImageBack()
    {
        WindowFixture f;
        auto* s = f.host.solutionManager.addSolution(1, "S");
        auto* a = s->addTask(1, 1, "A");
        auto* b = s->addTask(2, 1, "B");
        // These local copies keep both buffers alive for the whole test. Otherwise a freed address
        // could be used again and the pointer comparisons would mean nothing.
        const cv::Mat imageA = greyImage(10), imageB = greyImage(20);
        a->info.workingImage = imageA;
        b->info.workingImage = imageB;
        QVERIFY(f.bind());
        QVERIFY(f.window->FillSolutionTree());
        QVERIFY(!Access::calibTask(*f.window)); // forgotten at every fill
        QTreeWidget* tree = f.ui()->treeWidget;

        tree->setCurrentItem(findNode(tree, "A"));
        QVERIFY(f.window->OnTreeItemClick());
        QCOMPARE(Access::calibTask(*f.window), static_cast<IInspectionTask*>(a));
        QCOMPARE(Access::calibImage(*f.window).data, imageA.data); // shallow: shares the pixels

        // A camera frame or a loaded file replaced A's working image meanwhile.
        a->info.workingImage = greyImage(99);
        tree->setCurrentItem(findNode(tree, "B"));
        QVERIFY(f.window->OnTreeItemClick());
        // On leaving, the held image replaces whatever the task has at that moment, so the image
        // of value 99 is discarded and A gets its first buffer back.
        QCOMPARE(a->info.workingImage.data, imageA.data);
        QCOMPARE(Access::calibTask(*f.window), static_cast<IInspectionTask*>(b));
        // The order matters: A's image is written back before B's is taken over, or A would
        // receive B's picture.
        QCOMPARE(Access::calibImage(*f.window).data, imageB.data);
    }

    void calibrationFileFillsEmptyWorkingImage()
    {
        // The designer reads "<application dir>/images/<solution>_<task>.bmp".
        const int solutionId = 93017, taskId = 41;
        QDir appDir(QCoreApplication::applicationDirPath());
        QVERIFY(appDir.mkpath("images"));
        // For these ids the name is 93017_41.bmp. The large solution id makes a clash with a real
        // file in that folder unlikely.
        const QString file = appDir.filePath(QString("images/%1_%2.bmp").arg(solutionId).arg(taskId));
        // Three channels on purpose, so that the single-channel type checked later proves the
        // conversion to grey. The image is 5 rows by 7 columns.
        cv::Mat colour(5, 7, CV_8UC3, cv::Scalar(0, 0, 255));
        QVERIFY(cv::imwrite(file.toStdString(), colour));

        WindowFixture f;
        auto* s = f.host.solutionManager.addSolution(solutionId, "S");
        auto* task = s->addTask(taskId, 1, "T");
        auto* other = s->addTask(taskId + 1, 1, "U");
        QVERIFY(f.bind());
        QVERIFY(f.window->FillSolutionTree());
        QTreeWidget* tree = f.ui()->treeWidget;
        tree->setCurrentItem(findNode(tree, "T"));
        QVERIFY(f.window->OnTreeItemClick());
        // The picture is in memory after the click, so the file can go now. Removing it before the
        // checks keeps a failed one from leaving it behind.
        QFile::remove(file);

        QCOMPARE(task->info.workingImage.type(), CV_8UC1); // read as grey
        QCOMPARE(task->info.workingImage.cols, 7);
        // The held image was taken while the task's working image was still empty, and the file
        // was read after that.
        QVERIFY(Access::calibImage(*f.window).empty()); // the swap came first
        QVERIFY(f.ui()->gv_input->pixmapItem);

        // Never promoted: leaving the task gives it the empty held image back.
        tree->setCurrentItem(findNode(tree, "U"));
        QVERIFY(f.window->OnTreeItemClick());
        // The picture read from the file lasts only while the task is current: the write-back on
        // leaving replaces it with the empty held image.
        QVERIFY(task->info.workingImage.empty());
        QVERIFY(other->info.workingImage.empty());
        QVERIFY(!f.ui()->gv_input->pixmapItem); // no file for U
    }

    void runSolutionToggle()
    {
        WindowFixture f;
        f.host.solutionManager.addSolution(1, "one");
        f.host.solutionManager.addSolution(2, "two")->addTask(3, 1, "T");
        f.host.solutionManager.runId = 1;
        QVERIFY(f.bind());
        QVERIFY(f.window->FillSolutionTree());
        QTreeWidget* tree = f.ui()->treeWidget;

        // Another solution's node moves the mark.
        tree->setCurrentItem(tree->topLevelItem(1));
        // The toggle works on the clicked node's solution, so the click has to come first.
        QVERIFY(f.window->OnTreeItemClick());
        QVERIFY(f.window->OnSetRunSolution());
        QCOMPARE(f.host.solutionManager.runId, 2);
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("one"));
        QCOMPARE(tree->topLevelItem(1)->text(0), QString("two") + kMark);

        // The run solution's own node clears it.
        QVERIFY(f.window->OnSetRunSolution());
        // The value -1 stands for no run solution, and the mark disappears from the node at the
        // same time.
        QCOMPARE(f.host.solutionManager.runId, -1);
        QCOMPARE(tree->topLevelItem(1)->text(0), QString("two"));

        // No run solution: this one becomes it.
        QVERIFY(f.window->OnSetRunSolution());
        // The host's call history shows one call per toggle: 2 moved the mark, -1 cleared it and 2
        // set it again.
        QCOMPARE(f.host.solutionManager.runCalls, QList<int>({2, -1, 2}));
        QCOMPARE(tree->topLevelItem(1)->text(0), QString("two") + kMark);

        // A task node is not a solution node.
        tree->setCurrentItem(findNode(tree, "T"));
        QVERIFY(f.window->OnTreeItemClick());
        // The call is refused before it reaches the host, so the history keeps its three entries
        // and the run solution stays as it was.
        QVERIFY(!f.window->OnSetRunSolution());
        QCOMPARE(f.host.solutionManager.runCalls.size(), 3);
    }

    void treeDropReportsButMovesNothing()
    {
        struct Probe : RkTreeWidget {
            using RkTreeWidget::dropEvent;
        } tree;
        auto* root = new QTreeWidgetItem(&tree, QStringList{"root"});
        new QTreeWidgetItem(root, QStringList{"A"});
        auto* b = new QTreeWidgetItem(root, QStringList{"B"});
        tree.resize(300, 300);
        tree.show();
        tree.expandAll();
        // The item rectangles used below are reliable once the window is shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        int drops = 0, presses = 0;
        connect(&tree, &RkTreeWidget::sgDropEvent, this, [&](QDropEvent*) { ++drops; });
        connect(&tree, &RkTreeWidget::sgMousePressEvent, this, [&](QMouseEvent* e) {
            // Checked inside the handler: the signal is expected for the left button alone.
            QCOMPARE(e->button(), Qt::LeftButton);
            ++presses;
        });
        // A drop event keeps just a pointer to its data, so this object has to outlive both
        // events.
        QMimeData mime;
        mime.setText("x");
        const QPoint onB = tree.visualItemRect(b).center();
        QDropEvent onItem(onB, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        tree.dropEvent(&onItem);
        // The tree is 300 by 300 and has three short rows at the top, so this point lies on no
        // item.
        QDropEvent onNothing(QPoint(290, 290), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        tree.dropEvent(&onNothing);
        // Two drops were delivered but one was reported: a drop on empty space gives no signal.
        QCOMPARE(drops, 1);
        // The accepted drop asked for a move, yet both children keep their place and order. Acting
        // on it is left to whoever receives the signal.
        QCOMPARE(childTexts(root), QStringList({"A", "B"}));
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, onB);
        QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, onB);
        // The right click sends no press signal, so the count stays at one.
        QCOMPARE(presses, 1);
        QCOMPARE(tree.currentItem(), b); // the base handling still selects
    }
};

// Creates the application object that the widgets need before any test runs.
QTEST_MAIN(TestMainFrameTree)
#include "test_mainframe_tree.moc"
