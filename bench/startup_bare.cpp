// SPDX-License-Identifier: Apache-2.0
// The baseline of the start-up pair: a minimal Qt program that shows a QMainWindow of the
// designer window's size, grabs it once it is exposed and saves the grab as PNG.
#include "support/savewhenexposed.h"

#include <QApplication>
#include <QMainWindow>

namespace {
constexpr int kWidth = 963;
constexpr int kHeight = 664;
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    QMainWindow window;
    window.resize(kWidth, kHeight);
    return rkbench::showAndSaveWhenExposed(app, window, file);
}
