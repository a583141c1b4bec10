// SPDX-License-Identifier: Apache-2.0
// The real designer plug-in on the real host over a scratch copy of the example workspace,
// loaded by name as designer-host loads it, for the suites that drive the whole program.
#ifndef TESTS_APPS_REALDESIGNER_H
#define TESTS_APPS_REALDESIGNER_H

#include "host/cameras.h"
#include "host/designerhost.h"
#include "host/workspace.h"
#include <rkdesigner/rkdesigner.h>

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace rktest {

inline bool copyTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = to + '/' + entry.fileName();
        if (entry.isDir() ? !copyTree(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

struct RealDesigner {
    QTemporaryDir dir;
    QLibrary library{QStringLiteral(RKDESIGNER_LIBRARY)};
    std::unique_ptr<rkhost::Workspace> workspace;
    std::unique_ptr<rkhost::CameraManager> cameras;
    std::unique_ptr<rkhost::DesignerHost> host;
    IDetectorUI* designer = nullptr;
    RkDesignerDestroyInstanceFn destroyInstance = nullptr;
    QWidget* window = nullptr; // the designer's main window once shown

    // Copies the example, opens it, creates the designer and shows it; false (with a test
    // failure) when any step fails.
    bool open()
    {
        [this]() {
            QVERIFY(dir.isValid());
            QVERIFY(copyTree(QStringLiteral(RK_EXAMPLE_DIR), dir.path()));
            QString error;
            // As designer-host opens it: calibration images read when the designer takes a task.
            workspace = rkhost::Workspace::load(dir.path(), &error, {QStringLiteral(RK_ALGO_DIR)},
                                                rkhost::Workspace::Access::Read, rkhost::Workspace::Images::WhenNeeded);
            QVERIFY2(workspace, qPrintable(error));
            rkhost::CameraOptions options;
            options.useVideoDevices = false;
            options.folders = workspace->cameraFolders();
            cameras = std::make_unique<rkhost::CameraManager>(options);
            host = std::make_unique<rkhost::DesignerHost>(workspace.get(), cameras.get());

            QVERIFY2(library.load(), qPrintable(library.errorString()));
            auto newInstance =
                reinterpret_cast<RkDesignerNewInstanceFn>(library.resolve(RKDESIGNER_NEW_INSTANCE_SYMBOL));
            destroyInstance =
                reinterpret_cast<RkDesignerDestroyInstanceFn>(library.resolve(RKDESIGNER_DESTROY_INSTANCE_SYMBOL));
            QVERIFY(newInstance && destroyInstance);
            QVERIFY(newInstance(&designer, host.get(), nullptr));
            QVERIFY(designer->ShowDesigner());
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("MainFrame"))
                    window = w;
            QVERIFY(window && window->isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }();
        return window && !QTest::currentTestFailed();
    }

    // Destroys the designer before the cameras and the workspace it borrows.
    void close()
    {
        if (designer)
            destroyInstance(designer);
        designer = nullptr;
        window = nullptr;
        host.reset();
        cameras.reset();
        workspace.reset();
    }
};

} // namespace rktest

#endif // TESTS_APPS_REALDESIGNER_H
