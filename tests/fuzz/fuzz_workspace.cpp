// SPDX-License-Identifier: Apache-2.0
// Workspace loader: the bytes are workspace.json of a folder with a small images/ folder.
#include "fuzzapp.h"
#include "host/workspace.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {
QTemporaryDir* g_dir = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    rktest::fuzz::startApplication(argc, argv);
    g_dir = new QTemporaryDir;
    QDir(g_dir->path()).mkpath("images");
    QImage grey(8, 6, QImage::Format_Grayscale8);
    grey.fill(90);
    grey.save(g_dir->filePath("images/1_1.bmp"));
    QImage colour(4, 4, QImage::Format_RGB32);
    colour.fill(Qt::red);
    colour.save(g_dir->filePath("images/p-0123456789abcdef.png"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QFile file(g_dir->filePath("workspace.json"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    QString error;
    // No library folders: keys resolve inside the workspace only, where there are none.
    const auto ws = rkhost::Workspace::load(g_dir->path(), &error, {});
    if (!ws && error.isEmpty())
        rktest::fuzz::broken("a refused workspace without a message");
    return 0;
}
