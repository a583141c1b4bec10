// SPDX-License-Identifier: Apache-2.0
#include "mainframe/solutiontree.h"

#include <rkdesigner/rkdesigner.h>

#include <QMap>

namespace rk {

namespace {

QList<InspectionTaskInfo*> orderOneStation(const QMap<QString, InspectionTaskInfo*>& byName)
{
    InspectionTaskInfo* firstTemplate = nullptr;
    for (InspectionTaskInfo* task : byName) {
        if (task->name.contains(kTemplateMarker)) {
            firstTemplate = task;
            break;
        }
    }
    const bool templatePlaced = firstTemplate && firstTemplate->id != 0;

    QList<InspectionTaskInfo*> ordered;
    if (templatePlaced)
        ordered.append(firstTemplate);
    for (InspectionTaskInfo* task : byName) {
        // Tasks A, TEMPLATE1 and TEMPLATE2 give TEMPLATE1, A when the id of TEMPLATE1 is 5, but A,
        // TEMPLATE1, TEMPLATE2 when it is 0.
        if (templatePlaced && task->name.contains(kTemplateMarker))
            continue;
        ordered.append(task);
    }
    return ordered;
}

} // namespace

QList<StationTasks> orderStationTasks(const QList<InspectionTaskInfo*>& records)
{
    QMap<int, QMap<QString, InspectionTaskInfo*>> filed;
    for (InspectionTaskInfo* record : records) {
        if (record)
            filed[record->station][record->name] = record;
    }
    QList<StationTasks> stations;
    for (auto it = filed.cbegin(); it != filed.cend(); ++it)
        stations.append({it.key(), orderOneStation(it.value())});
    return stations;
}

} // namespace rk
