// SPDX-License-Identifier: Apache-2.0
// The two table panels on bare tables, without the main window: one task with two algorithms
// (Blob with three inputs, Edge without), and a record of the signals the panels emit.
#ifndef TESTS_MAINFRAME_PANELFIXTURE_H
#define TESTS_MAINFRAME_PANELFIXTURE_H

#include "mainframe/algorithmpanel.h"
#include "mainframe/parampanel.h"
#include "mainframe/windowcontext.h"
#include "support/testhost.h"

#include <QLabel>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

struct PanelFixture {
    static constexpr int kBlobId = 5;
    static constexpr int kEdgeId = 7;

    rktest::TestHost host;
    rktest::TestTask task{11, 1, QStringLiteral("TaskA")};
    rktest::TestAlgorithm* blob = nullptr;
    rk::WindowContext context;
    QWidget window;
    QTableWidget* algorithmTable = new QTableWidget(0, 3, &window);
    QTableWidget* paramTable = new QTableWidget(0, 4, &window);
    QLabel* status = new QLabel(&window);
    rk::AlgorithmPanel algorithms{algorithmTable, status, context, &window};
    rk::ParamPanel params{paramTable, context};
    // Names of the panels' signals in the order they came.
    QStringList events;

    PanelFixture()
    {
        blob = task.addAlgorithm(kBlobId, QStringLiteral("Blob"), 2);
        task.addAlgorithm(kEdgeId, QStringLiteral("Edge"), 1);
        blob->addInput(30, QStringLiteral("thr"), INT, QStringLiteral("42"));
        blob->addInput(10, QStringLiteral("gain"), DOUBLE, 0.5);
        blob->addInput(20, QStringLiteral("pt"), POINT, QPoint(3, 4));
        context.host = &host;
        context.currentTask = &task;

        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(algorithmTable);
        layout->addWidget(paramTable);
        layout->addWidget(status);
        record(&algorithms, &rk::AlgorithmPanel::sgRunRequested, "run");
        record(&algorithms, &rk::AlgorithmPanel::sgAlgorithmRowChanged, "rowChanged");
        record(&algorithms, &rk::AlgorithmPanel::sgRelyOnUpdated, "relyOnUpdated");
        record(&algorithms, &rk::AlgorithmPanel::sgParamsImported, "imported");
        QObject::connect(&algorithms, &rk::AlgorithmPanel::sgShowStatus, &window,
                         [this](const QString&) { events << QStringLiteral("status"); });
        record(&params, &rk::ParamPanel::sgParamEditStarting, "editStarting");
        record(&params, &rk::ParamPanel::sgParamEditAccepted, "accepted");
        record(&params, &rk::ParamPanel::sgParamEditFinished, "editFinished");
    }

    // Shows the panels, lists the task's algorithms and, with a row, shows that row's parameters.
    bool open(int row = -1)
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        algorithms.prepare();
        params.prepare();
        algorithms.fill(&task);
        if (row < 0)
            return true;
        algorithmTable->setCurrentCell(row, 1);
        return params.showParamsOf(algorithms.currentRow());
    }

private:
    template <typename Panel>
    void record(Panel* panel, void (Panel::*signal)(), const char* name)
    {
        QObject::connect(panel, signal, &window, [this, name]() { events << QLatin1String(name); });
    }
};

#endif // TESTS_MAINFRAME_PANELFIXTURE_H
