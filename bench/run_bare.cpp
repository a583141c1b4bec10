// SPDX-License-Identifier: Apache-2.0
// The baseline of the headless-run pairs: one thread that reads each listed image file as grey,
// calls the library through its C ABI on it and prints one line with the first output, as
// `designer-host run` prints a line per task. Arguments: the library file, then a file that
// lists the image files, one a line.
#include "imagefiles/imagefiles.h"
#include "support/barelibrary.h"

#include <QFile>

#include <opencv2/imgcodecs.hpp>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    rkbench::BareLibrary library;
    if (!library.load(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "rk-run-bare: %s: not an algorithm library\n", argv[1]);
        return 1;
    }
    QFile list(QString::fromLocal8Bit(argv[2]));
    if (!list.open(QIODevice::ReadOnly))
        return 1;
    while (!list.atEnd()) {
        const QByteArray path = list.readLine().trimmed();
        if (path.isEmpty())
            continue;
        const cv::Mat image = rk::imagefiles::read(path.toStdString(), cv::IMREAD_GRAYSCALE);
        if (image.empty())
            return 1;
        std::printf("%s %lld\n", path.constData(), library.call(image));
    }
    return 0;
}
