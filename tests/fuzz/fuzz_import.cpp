// SPDX-License-Identifier: Apache-2.0
// The designer's import: the bytes are the parameter file chosen in the import slots' file
// dialog; the test host's algorithm hands what the designer accepts to a real host algorithm.
#include "fuzzapp.h"
#include "host/workspace.h"
#include "mainframe/windowfixture.h"

#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace {

FrameFixture* g_fixture = nullptr;
QTemporaryDir* g_dir = nullptr;
rkhost::Workspace* g_workspace = nullptr;

// Chooses the file in the dialog the slot opens.
void answerFileDialog(const QString& path)
{
    QTimer::singleShot(0, g_fixture->window.get(), [path] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own accept takes the file
        }
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    rktest::fuzz::startApplication(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    g_dir = new QTemporaryDir;
    g_workspace = new rkhost::Workspace(g_dir->path(), {});
    rkhost::HostTask* hostTask = g_workspace->addSolution(0, "s")->addTask(0, 1, "t");
    auto* real = static_cast<rkhost::HostAlgorithm*>(hostTask->CreateAlgorithm(AlgorithmInfo(), true));
    g_fixture = new FrameFixture;
    // The test host's algorithm hands what the designer accepts to the reference host's decoding.
    g_fixture->taskA->addAlgorithm(1, "forward")->onImport = [real](bool outputs, const QJsonArray& a) {
        return outputs ? real->ImportOutputParams(a) : real->ImportInputParams(a);
    };
    if (!g_fixture->open() || !g_fixture->clickTask(g_fixture->taskA))
        rktest::fuzz::broken("the window could not be set up");
    g_fixture->clickAlgorithm(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const bool outputs = size > 0 && (data[0] & 1);
    const QString path = g_dir->filePath("params.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    answerFileDialog(path);
    bool result = false;
    QMetaObject::invokeMethod(g_fixture->window.get(), outputs ? "OnImportOutParam" : "OnImportParam",
                              Qt::DirectConnection, Q_RETURN_ARG(bool, result));
    (void)result;
    return 0;
}
