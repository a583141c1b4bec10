// A bound main window over the in-memory host: one solution with two tasks at station 1,
// and helpers that select a task and an algorithm row the way the user does.
#ifndef RK_WINDOWFIXTURE_H
#define RK_WINDOWFIXTURE_H

#include "tests/support/mainframeaccess.h"
#include "tests/support/menudriver.h"
#include "tests/support/testhost.h"

#include <QApplication>
#include <QTreeWidgetItem>
#include <QtTest>

#include <memory>

using Access = CMainFrameTestAccess;

struct FrameFixture {
    rktest::TestHost host;
    rktest::TestSolution* solution = nullptr;
    rktest::TestTask* taskA = nullptr;
    rktest::TestTask* taskB = nullptr;
    std::unique_ptr<CMainFrame> window;

    FrameFixture()
    {
        solution = host.solutionManager.addSolution(1, QStringLiteral("Sol"));
        taskA = solution->addTask(11, 1, QStringLiteral("TaskA"));
        taskB = solution->addTask(12, 1, QStringLiteral("TaskB"));
        host.cameraManager.addCamera(1);
    }

    // Creates, binds, fills and shows the window; the solution node is current.
    bool open()
    {
        window = std::make_unique<CMainFrame>();
        if (!window->BindHost(&host, nullptr) || !window->FillSolutionTree())
            return false;
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    Ui::MainFrame* ui() const { return Access::ui(*window); }

    // Clicks the tree node of a task (the station node is expanded first).
    bool clickTask(rktest::TestTask* task)
    {
        QTreeWidget* tree = ui()->treeWidget;
        QTreeWidgetItem* found = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->data(1, Qt::UserRole).toInt() == 1 && (*it)->data(0, Qt::UserRole).toInt() == task->GetId())
                found = *it;
        }
        if (!found)
            return false;
        tree->expandAll();
        tree->scrollToItem(found);
        const QRect rect = tree->visualItemRect(found);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        return Access::currentTask(*window) == task;
    }

    // Clicks a cell of a table the way the user does.
    static void clickCell(QTableWidget* table, int row, int column)
    {
        QTableWidgetItem* item = table->item(row, column);
        QVERIFY(item);
        table->scrollToItem(item);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualItemRect(item).center());
    }

    // Clicks an algorithm row, which fills the parameter table.
    void clickAlgorithm(int row) { clickCell(ui()->tableWidget_2, row, 1); }

    QTableWidget* algoTable() const { return ui()->tableWidget_2; }
    QTableWidget* paramTable() const { return ui()->tableWidget; }

    static QStringList rowTexts(QTableWidget* table, int row)
    {
        QStringList texts;
        for (int column = 0; column < table->columnCount(); ++column) {
            QTableWidgetItem* item = table->item(row, column);
            texts << (item ? item->text() : QStringLiteral("<none>"));
        }
        return texts;
    }
};

#endif // RK_WINDOWFIXTURE_H
