// SPDX-License-Identifier: Apache-2.0
// The answering side of a count-then-fill enumeration (EnumSolutions, EnumAlgorithms,
// EnumInputParams...): asked without an array, the count; asked with one, as many entries as
// fit. Shared by the reference host and the test host; the designer reads such lists with
// rk::hostList.
#ifndef ENUMERATION_LISTFILL_H
#define ENUMERATION_LISTFILL_H

#include <algorithm>
#include <memory>

namespace rk {

template <typename T>
T* listEntry(T* entry)
{
    return entry;
}
template <typename T>
T* listEntry(const std::unique_ptr<T>& entry)
{
    return entry.get();
}

// Without out: the number of entries. Otherwise copies the first min(count, capacity) entries
// (none for a negative capacity) into out and returns how many it copied.
template <typename T, typename List>
int fillList(const List& list, T** out, int capacity)
{
    const int count = int(list.size());
    if (!out)
        return count;
    const int n = std::max(0, std::min(count, capacity));
    for (int i = 0; i < n; ++i)
        out[i] = listEntry(list[size_t(i)]);
    return n;
}

} // namespace rk

#endif // ENUMERATION_LISTFILL_H
