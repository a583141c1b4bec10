// SPDX-License-Identifier: Apache-2.0
// The baseline of the large-workspace screenshot pair: reads workspace.json with QJsonDocument,
// fills a QTreeWidget with its solutions, stations and tasks (as the designer's tree shows
// them), shows it at the designer window's size and saves its picture. Arguments: the
// workspace.json file and the PNG file.
#include "support/savewhenexposed.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTreeWidget>

namespace {
constexpr int kWidth = 963;
constexpr int kHeight = 664;
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    for (const QJsonValue& s : root.value("solutions").toArray()) {
        const QJsonObject solution = s.toObject();
        auto* solutionItem = new QTreeWidgetItem(&tree, {solution.value("name").toString()});
        QMap<int, QTreeWidgetItem*> stations;
        for (const QJsonValue& t : solution.value("tasks").toArray()) {
            const QJsonObject task = t.toObject();
            const int station = task.value("station").toInt();
            QTreeWidgetItem*& stationItem = stations[station];
            if (!stationItem)
                stationItem = new QTreeWidgetItem(solutionItem, {QStringLiteral("工位%1").arg(station)});
            new QTreeWidgetItem(stationItem, {task.value("name").toString()});
        }
    }
    tree.resize(kWidth, kHeight);
    return rkbench::showAndSaveWhenExposed(app, tree, QString::fromLocal8Bit(argv[2]));
}
