// SPDX-License-Identifier: Apache-2.0
// Records owned in ascending id order and found by id: the solutions of a workspace, the tasks
// of a solution, the algorithms of a task and the parameters of an algorithm.
#ifndef HOST_IDLIST_H
#define HOST_IDLIST_H

#include <rkdesigner/rkparaminfo.h>

#include <QList>

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

namespace rkhost {

// The id of a record: a parameter's field, the GetId() of the host objects.
inline int recordId(ParamInfo& record) { return record.id; }
template <typename T>
int recordId(T& record)
{
    return record.GetId();
}

// Host objects keep their id for life; a parameter's id is a field that a swap changes in place
// (and sortById restores the order after it).
template <typename T>
constexpr bool kIdsFixed = !std::is_same_v<T, ParamInfo>;

template <typename T>
class IdList {
public:
    using Entry = std::unique_ptr<T>;

    T* find(int id) const
    {
        // Sorted by fixed ids: a binary search, so thousands of tasks are found in a few steps.
        if constexpr (kIdsFixed<T>) {
            const auto at = std::lower_bound(entries.begin(), entries.end(), id,
                                             [](const Entry& e, int wanted) { return recordId(*e) < wanted; });
            return at != entries.end() && recordId(**at) == id ? at->get() : nullptr;
        }
        for (const Entry& e : entries)
            if (recordId(*e) == id)
                return e.get();
        return nullptr;
    }
    // The records in id order, borrowed.
    QList<T*> items() const
    {
        QList<T*> out;
        for (const Entry& e : entries)
            out.append(e.get());
        return out;
    }
    // The largest id held; 0 when the list is empty.
    int largestId() const
    {
        if constexpr (kIdsFixed<T>)
            return entries.empty() ? 0 : std::max(0, recordId(*entries.back()));
        int top = 0;
        for (const Entry& e : entries)
            top = std::max(top, recordId(*e));
        return top;
    }
    // Adds a record where its id belongs (after records of an equal id), keeping the list in
    // ascending id without sorting it again.
    T* insert(Entry entry)
    {
        T* added = entry.get();
        const int id = recordId(*added);
        const auto at = std::upper_bound(entries.begin(), entries.end(), id,
                                         [](int wanted, const Entry& e) { return wanted < recordId(*e); });
        entries.insert(at, std::move(entry));
        return added;
    }
    // Takes the record of that id out of the list; null when there is none.
    Entry take(int id)
    {
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (recordId(**it) == id) {
                Entry taken = std::move(*it);
                entries.erase(it);
                return taken;
            }
        }
        return nullptr;
    }
    // Restores the order after ids changed in place.
    void sortById()
    {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return recordId(*a) < recordId(*b); });
    }

    // What rk::fillList and range-for need.
    size_t size() const { return entries.size(); }
    const Entry& operator[](size_t i) const { return entries[i]; }
    typename std::vector<Entry>::const_iterator begin() const { return entries.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return entries.end(); }

private:
    std::vector<Entry> entries;
};

} // namespace rkhost

#endif // HOST_IDLIST_H
