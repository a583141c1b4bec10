// SPDX-License-Identifier: Apache-2.0
// The real designer plug-in on the real host with one GenICam station: a workspace whose task
// "live" is on that station, the designer shown, the task clicked and "拍摄" pressed, and a
// count of the frames that reached the designer's window on the GUI thread.
#ifndef TESTS_GENICAM_DESIGNERSESSION_H
#define TESTS_GENICAM_DESIGNERSESSION_H

#include "host/cameras.h"
#include "host/designerhost.h"
#include "host/workspace.h"
#include <rkdesigner/rkdesigner.h>

#include <QApplication>
#include <QImage>
#include <QLibrary>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace rktest {

// Counts, on the GUI thread, the frames the designer's window was sent.
class ShownFrames : public QObject {
    Q_OBJECT
public:
    int count = 0;
public Q_SLOTS:
    void onFrame(QImage) { ++count; }
};

class DesignerSession {
public:
    static constexpr int kStation = 1;

    ~DesignerSession() { close(); }

    // Shows the designer and starts the stream; false and a message when a step fails.
    bool open(const QString& designerLibrary, const QString& dir, rkhost::CameraOptions options, QString* error)
    {
        workspace = std::make_unique<rkhost::Workspace>(dir, QStringList());
        rkhost::HostSolution* solution = workspace->addSolution(0, QStringLiteral("GenICam"));
        solution->addTask(0, kStation, QStringLiteral("live"));
        workspace->SetRunSolution(solution->GetId());
        workspace->setGenicamCamera(kStation, options.genicam.value(kStation));
        cameras = std::make_unique<rkhost::CameraManager>(options);
        host = std::make_unique<rkhost::DesignerHost>(workspace.get(), cameras.get());
        library.setFileName(designerLibrary);
        if (!library.load())
            return fail(error, library.errorString());
        auto newInstance = reinterpret_cast<RkDesignerNewInstanceFn>(library.resolve(RKDESIGNER_NEW_INSTANCE_SYMBOL));
        destroyInstance =
            reinterpret_cast<RkDesignerDestroyInstanceFn>(library.resolve(RKDESIGNER_DESTROY_INSTANCE_SYMBOL));
        if (!newInstance || !destroyInstance || !newInstance(&designer, host.get(), nullptr) || !designer)
            return fail(error, "no designer instance");
        if (!designer->ShowDesigner())
            return fail(error, "ShowDesigner failed");
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("MainFrame"))
                window = w;
        if (!window || !QTest::qWaitForWindowExposed(window))
            return fail(error, "no designer window");
        QObject::connect(window, SIGNAL(sgShowCameraImage(QImage)), &shown, SLOT(onFrame(QImage)),
                         Qt::QueuedConnection);
        auto* tree = window->findChild<QTreeWidget*>("treeWidget");
        auto* snap = window->findChild<QPushButton*>("pushButton_8");
        if (!tree || !snap)
            return fail(error, "designer widgets not found");
        tree->expandAll();
        const auto found = tree->findItems("live", Qt::MatchExactly | Qt::MatchRecursive);
        if (found.size() != 1)
            return fail(error, "task not in the tree");
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
        snap->click(); // with a stream rate: frames until the window unregisters
        return true;
    }

    rkhost::HostCamera* camera() { return cameras ? cameras->camera(kStation) : nullptr; }

    void close()
    {
        if (cameras)
            cameras->shutdown(); // no frame reaches the designer once it is gone
        if (designer)
            destroyInstance(designer);
        designer = nullptr;
        host.reset();
        cameras.reset();
        workspace.reset();
    }

    std::unique_ptr<rkhost::Workspace> workspace;
    std::unique_ptr<rkhost::CameraManager> cameras;
    std::unique_ptr<rkhost::DesignerHost> host;
    QLibrary library;
    IDetectorUI* designer = nullptr;
    RkDesignerDestroyInstanceFn destroyInstance = nullptr;
    QWidget* window = nullptr;
    ShownFrames shown;

private:
    static bool fail(QString* error, const QString& why)
    {
        *error = why;
        return false;
    }
};

} // namespace rktest

#endif // TESTS_GENICAM_DESIGNERSESSION_H
