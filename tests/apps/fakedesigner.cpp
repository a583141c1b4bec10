// SPDX-License-Identifier: Apache-2.0
// A stand-in for the designer plug-in, built from the SDK header alone, so the host program
// can be tested end to end before and independently of the real designer. It reads the
// host's services through the interfaces and shows a window listing solutions and tasks.
// FAKE_DESIGNER_MODE: "refuse" makes ShowDesigner fail; "close" closes the window soon.
#include <rkdesigner/rkdesigner.h>

#include <QCoreApplication>
#include <QDir>
#include <QMainWindow>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <vector>

namespace {

constexpr int kCloseAfterMs = 200;

class FakeDesigner : public IDetectorUI {
public:
    explicit FakeDesigner(IDesignerHost* designerHost) : host(designerHost) {}
    virtual ~FakeDesigner() { delete window; }
    bool Init() override { return true; }
    bool Exit() override { return true; }
    bool SetOptions(QVariantMap options) override
    {
        // What the host asked for, so that tests can read it.
        for (auto it = options.cbegin(); it != options.cend(); ++it) {
            const QString text = it.value().userType() == QMetaType::QStringList ? it.value().toStringList().join(',')
                                                                                 : it.value().toString();
            printf("option %s=%s\n", it.key().toUtf8().constData(), text.toUtf8().constData());
        }
        fflush(stdout);
        return true;
    }
    bool ShowDesigner() override
    {
        const QByteArray mode = qgetenv("FAKE_DESIGNER_MODE");
        void* sm = nullptr;
        void* cm = nullptr;
        if (mode == "refuse" || !host->GetService(RK_SERVICE_SOLUTION_MANAGER, &sm) ||
            !host->GetService(RK_SERVICE_CAMERA_MANAGER, &cm) || !sm || !cm)
            return false;
        auto* solutions = static_cast<ISolutionManager*>(sm);
        delete window;
        window = new QMainWindow;
        auto* tree = new QTreeWidget(window);
        tree->setHeaderLabel("solutions");
        window->setCentralWidget(tree);
        window->resize(480, 320);
        const int n = solutions->EnumSolutions(nullptr, 0);
        std::vector<ISolution*> all(size_t(n > 0 ? n : 0), nullptr);
        const int got = n > 0 ? solutions->EnumSolutions(all.data(), n) : 0;
        ISolution* run = solutions->GetRunSolution();
        for (int i = 0; i < got; ++i) {
            ISolution* s = all[size_t(i)];
            auto* node = new QTreeWidgetItem(tree, {s->GetInfo()->name});
            for (const QString& name : s->GetTaskNames()) {
                IInspectionTask* t = s->FindTask(name);
                new QTreeWidgetItem(node, {QStringLiteral("%1 [%2]").arg(name).arg(t->GetInfo()->station)});
            }
            printf("solution %d %s tasks=%d%s\n", s->GetId(), s->GetInfo()->name.toUtf8().constData(),
                   int(s->GetTaskNames().size()), run && run->GetId() == s->GetId() ? " run" : "");
        }
#if QT_VERSION_MAJOR < 6
        // What the host set up before creating its application (Qt 6 always scales).
        printf("hidpi scaling=%d pixmaps=%d\n", int(QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling)),
               int(QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps)));
#endif
        fflush(stdout);
        tree->expandAll();
        window->show();
        if (mode == "close")
            QTimer::singleShot(kCloseAfterMs, window, &QWidget::close);
        return true;
    }

private:
    IDesignerHost* host;
    QMainWindow* window = nullptr;
};

} // namespace

// The build the stand-in claims (FAKE_ABI): 0 none (no RkDesignerQueryAbi), 1 this host's,
// 2 the other Qt major version, 3 an SDK version older than the host's.
#ifndef FAKE_ABI
#define FAKE_ABI 1
#endif

extern "C" {
#if FAKE_ABI != 0
RKDESIGNER_EXPORT int RkDesignerQueryAbi(int* qtMajor, int* sdkVersion)
{
    *qtMajor = FAKE_ABI == 2 ? (QT_VERSION_MAJOR == 5 ? 6 : 5) : QT_VERSION_MAJOR;
    *sdkVersion = FAKE_ABI == 3 ? RKDESIGNER_SDK_VERSION - 1 : RKDESIGNER_SDK_VERSION;
    return 1;
}
#endif

RKDESIGNER_EXPORT bool RkDesignerNewInstance(IDetectorUI** out, IDesignerHost* host, void*)
{
    if (!host)
        return false;
    // Where a designer that keeps files relative to the current directory would keep them.
    printf("created in %s\n", QDir::currentPath().toUtf8().constData());
    fflush(stdout);
    *out = new FakeDesigner(host);
    return true;
}
RKDESIGNER_EXPORT bool RkDesignerDeleteInstance() { return true; }
RKDESIGNER_EXPORT bool RkDesignerDestroyInstance(IDetectorUI* instance)
{
    delete static_cast<FakeDesigner*>(instance);
    return true;
}
}
