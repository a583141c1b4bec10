// SPDX-License-Identifier: Apache-2.0
#include "mainframe/paramrows.h"

#include "params/paramformat.h"
#include "params/showntext.h"

#include <map>

namespace rk {

// The map sorts by id and drops null records; for a repeated id the later record wins, so ids 5,
// 2, 5 give 2 and the second 5. The returned pointers still refer to the caller's records.
std::vector<ParamInfo*> orderParamsById(const std::vector<ParamInfo*>& records)
{
    std::map<int, ParamInfo*> byId;
    for (ParamInfo* record : records) {
        if (record)
            byId[record->id] = record;
    }
    std::vector<ParamInfo*> ordered;
    ordered.reserve(byId.size());
    for (const auto& entry : byId)
        ordered.push_back(entry.second);
    return ordered;
}

QStringList paramRowTexts(const QString& firstColumn, const ParamInfo& record)
{
    return {firstColumn, record.name, rk::paramTypeName(record.type),
            shownText(rk::paramEntryText(record.type, record.value))};
}

} // namespace rk
