// SPDX-License-Identifier: Apache-2.0
// Reading a host enumeration: the count first (no array), then an array of that size.
#ifndef PARAMS_HOSTLIST_H
#define PARAMS_HOSTLIST_H

#include <QtGlobal>

#include <vector>

namespace rk {

// Entries in the host's order, null entries kept (callers skip them), never more than the
// count the host announced. Works with any enumerate(T** array, int capacity) -> count.
template <typename T, typename Enumerate>
std::vector<T*> hostList(Enumerate enumerate)
{
    const int count = enumerate(nullptr, 0);
    if (count <= 0)
        return {};
    std::vector<T*> items(size_t(count), nullptr);
    items.resize(size_t(qBound(0, enumerate(items.data(), count), count)));
    return items;
}

// The same for a member enumeration: hostList(task, &IInspectionTask::EnumAlgorithms).
template <typename Owner, typename T>
std::vector<T*> hostList(Owner* owner, int (Owner::*enumerate)(T**, int))
{
    if (!owner)
        return {};
    return hostList<T>([owner, enumerate](T** items, int capacity) { return (owner->*enumerate)(items, capacity); });
}

} // namespace rk

#endif // PARAMS_HOSTLIST_H
