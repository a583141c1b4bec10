// SPDX-License-Identifier: Apache-2.0
// The solution tree of 100 solutions x 100 tasks and the 1,000-parameter table, each filled and
// repainted, against a bare QTreeWidget / QTableWidget with the same settings doing the same work.

#include "mainframe/mainframe.h"
#include "support/app.h"
#include "support/mainframeaccess.h"
#include "support/testhost.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

using Access = CMainFrameTestAccess;

constexpr int kSolutions = 100;
constexpr int kTasksPerSolution = 100;
constexpr int kStationsPerSolution = 4;
constexpr int kParams = 1000;
constexpr int kParamColumns = 4;
// Parallel to kTypes: one index, i % 3, picks both the name and the type, so the two arrays must
// keep the same order and length.
const char* const kTypeNames[] = {"INT", "DOUBLE", "STRING"};
const int kTypes[] = {INT, DOUBLE, STRING};

QString taskName(int i) { return QStringLiteral("task_%1").arg(i, 3, 10, QLatin1Char('0')); }

// Both sides are fed from here, so that they show the same values. A type other than INT or DOUBLE
// gets a string.
QVariant paramValue(int type, int i)
{
    if (type == INT)
        return i;
    if (type == DOUBLE)
        return i * 0.25;
    return QStringLiteral("value %1").arg(i);
}

// Bare widgets get the settings the form gives the designer's widgets.
void copyLook(QWidget* bare, const QWidget* designer)
{
    bare->setFont(designer->font());
    bare->setStyleSheet(designer->styleSheet());
    bare->resize(designer->size());
}

// The host is declared before the window, so the window that was bound to it is destroyed first.
struct TreeRig {
    rktest::TestHost host;
    CMainFrame window;
    QTreeWidget bare;

    TreeRig()
    {
        for (int s = 1; s <= kSolutions; ++s) {
            rktest::TestSolution* solution = host.solutionManager.addSolution(s, QStringLiteral("solution_%1").arg(s));
            // Tasks go round the four stations: t = 5 has id 6 and lands in station 5 % 4 + 1 = 2.
            // bareFill has to keep the same grouping.
            for (int t = 0; t < kTasksPerSolution; ++t)
                solution->addTask(t + 1, t % kStationsPerSolution + 1, taskName(t));
        }
        window.BindHost(&host, nullptr);
        rkbench::showExposed(&window);
        // Comes after the window is shown, so that the bare tree gets the size the designer's tree
        // has on screen.
        copyLook(&bare, Access::ui(window)->treeWidget);
        rkbench::showExposed(&bare);
    }

    void ours()
    {
        window.FillSolutionTree();
        // repaint() draws at once instead of queueing an update, which keeps the drawing inside
        // the timed call.
        Access::ui(window)->treeWidget->viewport()->repaint();
    }

    // Parents first: each node is added under its parent as it is made.
    void bareFill()
    {
        // Deletes the nodes of the previous run, so from the second run on the timing includes
        // tearing down a full tree.
        bare.clear();
        for (int s = 1; s <= kSolutions; ++s) {
            auto* solution = new QTreeWidgetItem(&bare, QStringList(QStringLiteral("solution_%1").arg(s)));
            solution->setData(0, Qt::UserRole, s);
            for (int station = 1; station <= kStationsPerSolution; ++station) {
                auto* stationNode =
                    new QTreeWidgetItem(solution, QStringList(QStringLiteral("station %1").arg(station)));
                stationNode->setData(0, Qt::UserRole, s);
                // Visits just this station's tasks: station 3 takes t = 2, 6 and so on up to 98,
                // which is 25 tasks, as t % 4 + 1 gives in the constructor.
                for (int t = station - 1; t < kTasksPerSolution; t += kStationsPerSolution) {
                    auto* task = new QTreeWidgetItem(stationNode, QStringList(taskName(t)));
                    task->setData(0, Qt::UserRole, t + 1);
                }
            }
        }
        bare.setCurrentItem(bare.topLevelItem(0));
        bare.viewport()->repaint();
    }
};

struct TableRig {
    rktest::TestHost host;
    CMainFrame window;
    QTableWidget bare;

    TableRig()
    {
        rktest::TestTask* task = host.solutionManager.addSolution(1, "S")->addTask(1, 1, "T");
        rktest::TestAlgorithm* algorithm = task->addAlgorithm(1, "blobs");
        for (int i = 0; i < kParams; ++i) {
            const int type = kTypes[i % 3];
            // Ids start at 1 but names at 0: i = 5 adds id 6, param_5, a STRING holding "value 5".
            algorithm->addInput(i + 1, QStringLiteral("param_%1").arg(i), type, paramValue(type, i));
        }
        window.BindHost(&host, nullptr);
        window.FillSolutionTree();
        Access::currentTask(window) = task;
        // One row carrying 1, the id given to addAlgorithm, is made current so that this algorithm
        // is the selected one when ours() runs.
        Access::ui(window)->tableWidget_2->setRowCount(1);
        auto* item = new QTableWidgetItem(QStringLiteral("1"));
        item->setData(Qt::UserRole, 1);
        Access::ui(window)->tableWidget_2->setItem(0, 0, item);
        Access::ui(window)->tableWidget_2->setCurrentCell(0, 0);
        rkbench::showExposed(&window);

        QTableWidget* designerTable = Access::ui(window)->tableWidget;
        // The columns must exist before section 0 of the header can be given a resize mode below.
        bare.setColumnCount(kParamColumns);
        bare.setHorizontalHeaderLabels({"编号", "名称", "类型", "值"});
        bare.setSelectionBehavior(QAbstractItemView::SelectItems);
        bare.setSelectionMode(QAbstractItemView::SingleSelection);
        bare.verticalHeader()->setVisible(false);
        bare.setEditTriggers(QAbstractItemView::NoEditTriggers);
        bare.horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        copyLook(&bare, designerTable);
        rkbench::showExposed(&bare);
    }

    void ours()
    {
        window.OnInitCurrentAlgoParam();
        Access::ui(window)->tableWidget->viewport()->repaint();
    }

    void bareFill()
    {
        // Removing the rows deletes the previous run's items but leaves the header labels, so
        // setting them once in the constructor is enough.
        bare.setRowCount(0);
        bare.clearContents();
        bare.setRowCount(kParams);
        for (int i = 0; i < kParams; ++i) {
            const int t = i % 3;
            // The table takes ownership of each item. Row i = 4 reads 5, param_4, DOUBLE, 1, since
            // 4 * 0.25 is 1.
            bare.setItem(i, 0, new QTableWidgetItem(QString::number(i + 1)));
            bare.setItem(i, 1, new QTableWidgetItem(QStringLiteral("param_%1").arg(i)));
            bare.setItem(i, 2, new QTableWidgetItem(QString::fromLatin1(kTypeNames[t])));
            bare.setItem(i, 3, new QTableWidgetItem(paramValue(kTypes[t], i).toString()));
        }
        bare.viewport()->repaint();
    }
};

struct Rigs {
    TreeRig tree;
    TableRig table;
};

std::shared_ptr<void> registerTablePairs()
{
    // The benchmark lambdas hold only the raw pointer, so the returned owner must outlive the run;
    // runWithApplication releases it after runAll.
    auto owned = std::make_shared<Rigs>();
    Rigs* rigs = owned.get();
    rkbench::registerPair("tree_fill_10k", 1.3, {[rigs] { rigs->tree.ours(); }, {}},
                          {[rigs] { rigs->tree.bareFill(); }, {}});
    rkbench::registerPair("param_table_1k", 1.3, {[rigs] { rigs->table.ours(); }, {}},
                          {[rigs] { rigs->table.bareFill(); }, {}});
    return owned;
}

} // namespace

int main(int argc, char** argv) { return rkbench::runWithApplication(argc, argv, registerTablePairs); }
