// SPDX-License-Identifier: Apache-2.0
// The fixture of the main window suites: a window over the in-memory host, with helpers that
// click tree nodes and table cells the way the user does. WindowFixture starts from an empty
// host that each case fills; FrameFixture adds one solution with two tasks at station 1.
#ifndef TESTS_MAINFRAME_WINDOWFIXTURE_H
#define TESTS_MAINFRAME_WINDOWFIXTURE_H

#include "roi/roisettings.h"
#include "support/mainframeaccess.h"
#include "support/menudriver.h"
#include "support/testhost.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <QtTest>

#include <memory>

using Access = CMainFrameTestAccess;

// Points the designer's settings file into a directory of its own for as long as it lives, so
// what one window keeps (its geometry, the selected node) never reaches another test.
struct OwnSettings {
    QTemporaryDir dir;
    OwnSettings() { rk::setRoiSettingsPath(dir.filePath(QStringLiteral("set.ini"))); }
    ~OwnSettings() { rk::setRoiSettingsPath(QString()); }
    QString path() const { return dir.filePath(QStringLiteral("set.ini")); }
};

struct WindowFixture {
    OwnSettings settings;
    rktest::TestHost host;
    // Destroyed before the host, so the window can still unregister from the host's cameras.
    std::unique_ptr<CMainFrame> window = std::make_unique<CMainFrame>();

    Ui::MainFrame* ui() const { return Access::ui(*window); }
    QTableWidget* algoTable() const { return ui()->tableWidget_2; }
    QTableWidget* paramTable() const { return ui()->tableWidget; }

    bool bind() { return window->BindHost(&host, nullptr); }

    // Binds, fills and shows the window; the first (or the run) solution's node is current.
    bool open()
    {
        if (!bind() || !window->FillSolutionTree())
            return false;
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    // Clicks a tree node: makes it current, then clicks it where it is shown (or, when it is
    // not shown, emits the click the tree would give).
    bool clickNode(QTreeWidgetItem* node)
    {
        QTreeWidget* tree = ui()->treeWidget;
        tree->setCurrentItem(node);
        const QRect rect = tree->visualItemRect(node);
        if (rect.isValid()) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
            return tree->currentItem() == node;
        }
        emit tree->itemClicked(node, 0);
        return true;
    }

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
    void clickAlgorithm(int row) { clickCell(algoTable(), row, 1); }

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

struct FrameFixture : WindowFixture {
    rktest::TestSolution* solution = nullptr;
    rktest::TestTask* taskA = nullptr;
    rktest::TestTask* taskB = nullptr;

    FrameFixture()
    {
        solution = host.solutionManager.addSolution(1, QStringLiteral("Sol"));
        taskA = solution->addTask(11, 1, QStringLiteral("TaskA"));
        taskB = solution->addTask(12, 1, QStringLiteral("TaskB"));
        host.cameraManager.addCamera(1);
    }
};

#endif // TESTS_MAINFRAME_WINDOWFIXTURE_H
