// SPDX-License-Identifier: Apache-2.0
// The parameter import without its file dialog: the bytes of a parameter file parsed as the
// designer does (a JSON document whose top level is an array) and handed to a real host
// algorithm's import, inputs or outputs. What is imported must export and import again.
#include "fuzzapp.h"
#include "host/hostobjects.h"
#include "host/workspace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

QTemporaryDir* g_dir = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    rktest::fuzz::startApplication(argc, argv);
    g_dir = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool outputs = data[0] & 1;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || doc.isNull() || !doc.isArray())
        return 0; // the designer hands nothing to the host
    // A workspace of its own for each input: nothing of one import reaches the next.
    rkhost::Workspace workspace(g_dir->path(), {});
    rkhost::HostTask* task = workspace.addSolution(0, "s")->addTask(0, 1, "t");
    auto* algo = static_cast<rkhost::HostAlgorithm*>(task->CreateAlgorithm(AlgorithmInfo(), true));
    const bool imported = outputs ? algo->ImportOutputParams(doc.array()) : algo->ImportInputParams(doc.array());
    if (imported) {
        const QByteArray exported = outputs ? algo->ExportOutputParams() : algo->ExportInputParams();
        const QJsonDocument again = QJsonDocument::fromJson(exported);
        auto* copy = static_cast<rkhost::HostAlgorithm*>(task->CreateAlgorithm(AlgorithmInfo(), true));
        if (!again.isArray() ||
            !(outputs ? copy->ImportOutputParams(again.array()) : copy->ImportInputParams(again.array())))
            rktest::fuzz::broken("exported parameters cannot be imported again");
    }
    return 0;
}
