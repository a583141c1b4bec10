// SPDX-License-Identifier: Apache-2.0
// Order of the solution explorer: stations ascending, tasks by name, a template task first.
#ifndef MAINFRAME_SOLUTIONTREE_H
#define MAINFRAME_SOLUTIONTREE_H

#include <QList>
#include <QString>

struct InspectionTaskInfo;

namespace rk {

// The marker that makes a task a station's template.
inline const QString kTemplateMarker = QStringLiteral("TEMPLATE");

struct StationTasks {
    int station = 0;
    QList<InspectionTaskInfo*> tasks; // in the order the tree shows them
};

// Files task records by station (ascending) and name (ascending, case-sensitive; a repeated
// name keeps the later record) and orders each station: the first template by name comes
// first and hides the other templates, unless its id is 0, in which case all tasks are listed.
QList<StationTasks> orderStationTasks(const QList<InspectionTaskInfo*>& records);

} // namespace rk

#endif // MAINFRAME_SOLUTIONTREE_H
