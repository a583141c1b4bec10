// SPDX-License-Identifier: Apache-2.0
// A host written against the SDK header alone: loads the plug-in by file name, resolves the
// exports by name and drives the designer through IDetectorUI.
#include "support/testhost.h"
#include <rkdesigner/rkdesigner.h>

#include <QtTest>

#include <QApplication>
#include <QLibrary>
#include <QTreeWidget>

namespace {

// Finds the designer's window by object name, since the interface gives no access to it. Hidden
// windows are found too, so nullptr means that no window exists, not that it is closed.
QWidget* designerWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("MainFrame"))
            return w;
    return nullptr;
}

// Returns -1 when the window or its tree is missing, which keeps that apart from a tree without
// rows.
int solutionRows()
{
    QWidget* w = designerWindow();
    auto* tree = w ? w->findChild<QTreeWidget*>("treeWidget") : nullptr;
    return tree ? tree->topLevelItemCount() : -1;
}

} // namespace

class TestPluginLoad : public QObject {
    Q_OBJECT
    QLibrary library{QStringLiteral(RKDESIGNER_LIBRARY)};
    // The designer keeps set.ini in the current directory: this suite's own, not the build's.
    QTemporaryDir workDir;
    RkDesignerNewInstanceFn newInstance = nullptr;
    RkDesignerDeleteInstanceFn deleteInstance = nullptr;
    RkDesignerDestroyInstanceFn destroyInstance = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(workDir.isValid() && QDir::setCurrent(workDir.path()));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        newInstance = reinterpret_cast<RkDesignerNewInstanceFn>(library.resolve(RKDESIGNER_NEW_INSTANCE_SYMBOL));
        deleteInstance =
            reinterpret_cast<RkDesignerDeleteInstanceFn>(library.resolve(RKDESIGNER_DELETE_INSTANCE_SYMBOL));
        destroyInstance =
            reinterpret_cast<RkDesignerDestroyInstanceFn>(library.resolve(RKDESIGNER_DESTROY_INSTANCE_SYMBOL));
        QVERIFY(newInstance && deleteInstance && destroyInstance);
        QVERIFY(!library.resolve("_ZN10CMainFrameC1EP7QWidget")); // internals stay hidden
    }

    void reportsTheBuildItWasMadeWith()
    {
        const auto query = reinterpret_cast<RkDesignerQueryAbiFn>(library.resolve(RKDESIGNER_QUERY_ABI_SYMBOL));
        QVERIFY(query);
        int qtMajor = 0;
        int sdkVersion = 0;
        QCOMPARE(query(&qtMajor, &sdkVersion), 1);
        QCOMPARE(qtMajor, QT_VERSION_MAJOR);
        QCOMPARE(sdkVersion, RKDESIGNER_SDK_VERSION);
        QCOMPARE(query(nullptr, nullptr), 1);
        QString reason;
        QVERIFY2(rkdesigner::compatible(library, &reason), qPrintable(reason));
    }

    void nullHostLeavesOutputUntouched()
    {
        // A made-up address that is only compared, never dereferenced. Being non-null, it also
        // reveals an output that was reset to null.
        auto* sentinel = reinterpret_cast<IDetectorUI*>(quintptr(0x1234));
        IDetectorUI* out = sentinel;
        QVERIFY(!newInstance(&out, nullptr, nullptr));
        QCOMPARE(out, sentinel);
        QVERIFY(!designerWindow()); // the window made on the way was destroyed
    }

    void showTwiceListsSolutionsOnce()
    {
        rktest::TestHost host;
        host.solutionManager.addSolution(1, "first");
        host.solutionManager.addSolution(2, "second")->addTask(7, 1, "task");
        IDetectorUI* ui = nullptr;
        QVERIFY(newInstance(&ui, &host, nullptr)); // a null hostUser is fine
        QVERIFY(ui);
        // These calls succeed before the first show, and Exit does not end the instance: the
        // window still exists afterwards, hidden.
        QVERIFY(ui->Init() && ui->Exit() && ui->SetOptions({{"lang", "zh"}}));
        QVERIFY(designerWindow());
        QVERIFY(!designerWindow()->isVisible());

        QVERIFY(ui->ShowDesigner());
        // The second show must rebuild the list and not append to it: two solutions give two rows,
        // not four.
        QVERIFY(ui->ShowDesigner());
        QVERIFY(designerWindow()->isVisible());
        QCOMPARE(designerWindow()->windowModality(), Qt::ApplicationModal);
        QCOMPARE(solutionRows(), 2);
        QVERIFY(ui->Init() && ui->Exit() && ui->SetOptions({}));
        QVERIFY(ui->SetOptions({{"roiShapes", QStringList{"rotatedRect", "ring", "polygon"}}}));
        // A value of the wrong type for a known option is still answered with true.
        QVERIFY(ui->SetOptions({{"roiShapes", 7}}));

        // Closing only hides; the next show reuses the window.
        designerWindow()->close();
        QVERIFY(designerWindow() && !designerWindow()->isVisible());
        QVERIFY(ui->ShowDesigner());
        QVERIFY(designerWindow()->isVisible());

        QVERIFY(deleteInstance());
        QVERIFY(designerWindow()); // the release export releases nothing
        // Only this call ends the instance and its window, so ui must not be used after it.
        QVERIFY(destroyInstance(ui));
        QVERIFY(!designerWindow());
    }

    void showFailsWithoutCameraManager()
    {
        rktest::TestHost host;
        // Creating the instance still succeeds without a camera manager. Only showing fails, and
        // the window stays hidden.
        host.noCameraManager = true;
        host.solutionManager.addSolution(1, "S");
        int user = 5;
        IDetectorUI* ui = nullptr;
        QVERIFY(newInstance(&ui, &host, &user));
        QVERIFY(!ui->ShowDesigner());
        QVERIFY(!designerWindow()->isVisible());
        QVERIFY(destroyInstance(ui));
    }

    void showFailsWhenTreeCannotBeFilled()
    {
        rktest::TestHost host;
        host.solutionManager.addSolution(1, "S");
        // The solution is counted by the host but cannot be fetched, so filling the tree fails and
        // the window must not appear.
        host.solutionManager.missingSolutions = true;
        IDetectorUI* ui = nullptr;
        QVERIFY(newInstance(&ui, &host, nullptr));
        QVERIFY(!ui->ShowDesigner());
        QVERIFY(!designerWindow()->isVisible());
        QVERIFY(destroyInstance(ui));
        // A null instance is refused with false.
        QVERIFY(!destroyInstance(nullptr));
    }
};

// Supplies the QApplication that the plug-in's widgets need, as a real host would.
QTEST_MAIN(TestPluginLoad)
#include "test_plugin_load.moc"
