// SPDX-License-Identifier: Apache-2.0
// The real designer on the real host and the example workspace, driven as a user drives it:
// pick a task and an algorithm, run it, capture a camera frame, save the calibration data.
#include "realdesigner.h"
#include "support/widgets.h"

#include <QtTest>

#include <QApplication>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

using rktest::child;

class TestDesignerEndToEnd : public QObject {
    Q_OBJECT
    rktest::RealDesigner real;
    // Borrowed from real, so it can be used only between real.open() and real.close(), and is not
    // deleted here.
    QWidget* window = nullptr;

    // Selects a node with a real mouse click, so the designer reacts as it does to a user. A
    // failed check returns only from this helper; the calling slot runs on.
    void clickTreeNode(const QString& text)
    {
        auto* tree = child<QTreeWidget>(window, "treeWidget");
        // An item under a collapsed parent has no visual rectangle to click on.
        tree->expandAll();
        // The search covers tasks below the solutions; if several nodes carry the text, the first
        // match is used.
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY2(!found.isEmpty(), qPrintable(text));
        // The click point is in viewport coordinates, so the item has to be scrolled into view
        // first.
        tree->scrollToItem(found.first());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
        QCOMPARE(tree->currentItem(), found.first());
    }

    void clickCell(QTableWidget* table, int row, int column)
    {
        const QRect cell = table->visualItemRect(table->item(row, column));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Cache key of the pixmap a viewer shows (0 for none): it changes with every image shown.
    static qint64 shownImageKey(QGraphicsView* view)
    {
        // The scene lists its items topmost first, so the uppermost pixmap gives the key.
        for (QGraphicsItem* item : view->scene()->items())
            if (auto* pixmap = qgraphicsitem_cast<QGraphicsPixmapItem*>(item))
                return pixmap->pixmap().cacheKey();
        return 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(real.open());
        // Reached only if open() succeeded; otherwise Qt Test skips the slots, and none of them
        // meets a null window.
        window = real.window;
    }

    void cleanupTestCase() { real.close(); }

    void runSolutionIsMarkedAndCurrent()
    {
        auto* tree = child<QTreeWidget>(window, "treeWidget");
        QCOMPARE(tree->topLevelItemCount(), 2);
        // Only the end of the label is compared, so the text before the mark may change.
        QVERIFY(tree->currentItem()->text(0).endsWith(QStringLiteral("(√)")));
    }

    // Filling the tree reads names only; the image of a task is read when it is clicked.
    void taskImageIsReadWhenTheTaskIsTaken()
    {
        QStringList pending;
        for (rkhost::HostSolution* s : real.workspace->solutions())
            for (rkhost::HostTask* t : s->tasks())
                if (t->calibrationPending())
                    pending << QStringLiteral("%1/%2").arg(s->GetId()).arg(t->GetId());
        QVERIFY2(pending.size() >= 2, qPrintable(pending.join(' ')));
        clickTreeNode("board-holes");
        QStringList taken;
        for (rkhost::HostSolution* s : real.workspace->solutions())
            for (rkhost::HostTask* t : s->tasks())
                if (pending.contains(QStringLiteral("%1/%2").arg(s->GetId()).arg(t->GetId())) &&
                    !t->calibrationPending()) {
                    QCOMPARE(t->GetInfo()->name, QStringLiteral("board-holes"));
                    QVERIFY(!t->GetInfo()->workingImage.empty());
                    taken << t->GetInfo()->name;
                }
        QCOMPARE(taken.size(), 1);
        QVERIFY(!child<QGraphicsView>(window, "gv_input")->scene()->items().isEmpty());
    }

    void runningTheAlgorithmWritesTheLog()
    {
        clickTreeNode("board-holes");
        auto* algorithms = child<QTableWidget>(window, "tableWidget_2");
        QVERIFY(algorithms->rowCount() >= 1);
        // A single click selects the algorithm, after which its parameters can be read from the
        // other table; the double click below runs it.
        clickCell(algorithms, 0, 1);
        auto* params = child<QTableWidget>(window, "tableWidget");
        QStringList names;
        for (int row = 0; row < params->rowCount(); ++row)
            names << params->item(row, 1)->text();
        QVERIFY2(names.contains("threshold") && names.contains("ROI"), qPrintable(names.join(',')));

        const QRect cell = algorithms->visualItemRect(algorithms->item(0, 1));
        QTest::mouseDClick(algorithms->viewport(), Qt::LeftButton, {}, cell.center());
        // Read without waiting, so the run has to finish while the double click is being handled.
        const QString log = child<QTextEdit>(window, "textEdit")->toPlainText();
        QVERIFY2(log.contains("count:9"), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("图片名称:")) || log.contains(QStringLiteral("算法名称:")));
        // The overlay output is shown in the output viewer.
        auto* output = child<QGraphicsView>(window, "gv_output");
        QVERIFY(!output->scene()->items().isEmpty());
    }

    // A run that finds no edge names the reason the host gives after the failure entry.
    void failedRunShowsTheHostsReason()
    {
        QList<ParamInfo*> contrasts;
        for (rkhost::HostSolution* s : real.workspace->solutions())
            for (rkhost::HostTask* t : s->tasks())
                for (rkhost::HostAlgorithm* a : t->algorithms())
                    if (ParamInfo* p = a->FindInputParam("minContrast"))
                        contrasts.append(p);
        QVERIFY(!contrasts.isEmpty());
        const QVariant kept = contrasts.first()->value;
        for (ParamInfo* p : contrasts)
            p->value = 255.0; // no grey-level step of the example reaches it
        clickTreeNode("bracket-width");
        auto* algorithms = child<QTableWidget>(window, "tableWidget_2");
        QVERIFY(algorithms->rowCount() >= 1);
        clickCell(algorithms, 0, 1);
        const QRect cell = algorithms->visualItemRect(algorithms->item(0, 1));
        QTest::mouseDClick(algorithms->viewport(), Qt::LeftButton, {}, cell.center());
        const QString log = child<QTextEdit>(window, "textEdit")->toPlainText();
        for (ParamInfo* p : contrasts)
            p->value = kept;
        QCOMPARE(log, QStringLiteral("加载算法失败,请检查是否配置相应的算法库：edgewidth: no edge in the first ROI"));
    }

    void captureShowsACameraFrame()
    {
        clickTreeNode("washer-centre");
        auto* input = child<QGraphicsView>(window, "gv_input");
        const qint64 before = shownImageKey(input); // the task's calibration image, if any
        child<QPushButton>(window, "pushButton_8")->click();
        // The frame arrives on the camera's thread and is queued to the window.
        QTRY_VERIFY(shownImageKey(input) != before && !input->scene()->items().isEmpty());
    }

    void autoRunInspectsEveryCameraFrame()
    {
        clickTreeNode("washer-centre");
        auto* input = child<QGraphicsView>(window, "gv_input");
        auto* log = child<QTextEdit>(window, "textEdit");
        auto* autoRun = child<QToolButton>(window, "toolButton_autoRun");
        QVERIFY(!autoRun->isChecked());
        QTest::mouseClick(autoRun, Qt::LeftButton);
        QVERIFY(autoRun->isChecked());
        // Each press of "拍摄" brings one frame from the camera's thread; each frame is run as
        // it is shown.
        for (int frame = 1; frame <= 3; ++frame) {
            // Taken anew in each round; an older key would differ already and end the wait before
            // the new frame came.
            const qint64 before = shownImageKey(input);
            child<QPushButton>(window, "pushButton_8")->click();
            QTRY_VERIFY(shownImageKey(input) != before);
            // After frame 2 the label must occur exactly twice, so a missed run, a double run or
            // an entry left from an earlier slot fails here.
            QCOMPARE(log->toPlainText().count(QStringLiteral("算法名称:")), frame);
        }
        QVERIFY(child<QLabel>(window, "label_runTime")->text().startsWith(QStringLiteral("运行 ")));
        // Switched off again so that the next slot does not start with automatic runs on.
        QTest::mouseClick(autoRun, Qt::LeftButton);
        QVERIFY(!autoRun->isChecked());
    }

    void saveReportsSuccessAndWritesTheWorkspace()
    {
        const QString json = real.dir.filePath("workspace.json");
        const QDateTime before = QFileInfo(json).lastModified();
        QTest::qWait(20);
        child<QPushButton>(window, "m_pbSaveBtn")->click();
        QCOMPARE(child<QLabel>(window, "label_SaveStatus")->text(), QStringLiteral("     标定数据保存完成！"));
        // The host is shared by the slots, so this counts saves since initTestCase; another saving
        // slot placed before this one would change the number.
        QCOMPARE(real.host->saveCount(), 1);
        QVERIFY(QFileInfo(json).lastModified() >= before);
        QString error;
        // Loading the folder again shows that what was saved is still a readable workspace.
        QVERIFY2(rkhost::Workspace::load(real.dir.path(), &error, {QStringLiteral(RK_ALGO_DIR)}), qPrintable(error));
    }

    // The range the sample library declares for its threshold reaches the value cell's spin
    // box; a number beyond it is refused with the range, and Escape leaves the value as it was.
    void valueCellKeepsToTheLibrarysRange()
    {
        clickTreeNode("board-holes");
        auto* algorithms = child<QTableWidget>(window, "tableWidget_2");
        clickCell(algorithms, 0, 1);
        auto* params = child<QTableWidget>(window, "tableWidget");
        int row = -1;
        for (int r = 0; r < params->rowCount(); ++r)
            if (params->item(r, 1)->text() == QLatin1String("threshold"))
                row = r;
        QVERIFY(row >= 0);
        const QString before = params->item(row, 3)->text();
        const QPoint cell = params->visualItemRect(params->item(row, 3)).center();
        clickCell(params, row, 3);
        QTest::mouseDClick(params->viewport(), Qt::LeftButton, {}, cell);
        auto* spin = params->viewport()->findChild<QSpinBox*>();
        QVERIFY(spin);
        QCOMPARE(spin->minimum(), 0);
        QCOMPARE(spin->maximum(), 255);
        spin->selectAll();
        QTest::keyClicks(spin, QStringLiteral("300"));
        QTest::keyClick(spin, Qt::Key_Return);
        QCOMPARE(child<QStatusBar>(window, "statusBar")->currentMessage(),
                 QStringLiteral("数值超出范围：threshold（0 ~ 255）"));
        QTest::keyClick(spin, Qt::Key_Escape);
        QTRY_VERIFY(!params->viewport()->findChild<QSpinBox*>() ||
                    !params->viewport()->findChild<QSpinBox*>()->isVisible());
        QCOMPARE(params->item(row, 3)->text(), before);
    }
};

QTEST_MAIN(TestDesignerEndToEnd)
#include "test_designer_e2e.moc"
