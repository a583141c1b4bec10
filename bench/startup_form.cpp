// SPDX-License-Identifier: Apache-2.0
// The baseline of the start-up pairs: a bare program that builds the designer's own main-window
// form (the form file through uic, its promoted widgets as their Qt base classes), shows it with
// the window's style sheet, grabs it once it is exposed and saves the grab as PNG. What the
// designer costs beyond this is its own: the host, the workspace, the plug-in and its bindings.
#include "ui_mainframe.h"

#include "support/savewhenexposed.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    QMainWindow window;
    Ui::MainFrame form;
    form.setupUi(&window);
    form.treeWidget->setStyleSheet(QStringLiteral("QTreeWidget::item{height:30px}"));
    return rkbench::showAndSaveWhenExposed(app, window, file);
}
