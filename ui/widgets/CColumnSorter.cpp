/*
 * Works out the row order for one sort pass and hands it to the row model. SortedOrder reads one
 * key per row and StableOrder sorts row indices by those keys, so no row moves until Sort calls
 * Reorder.
 */
#include "ui/widgets/CColumnSorter.h"

#include "ui/widgets/CListRowModel.h"
#include "ui/widgets/LeadingInteger.h"

#include <QString>

#include <algorithm>
#include <numeric>

namespace {

template <typename Key>
std::vector<int> StableOrder(const std::vector<Key>& keys, bool ascending)
{
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    if (ascending) {
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]; });
    } else {
        // Swapping the operands keeps equal keys in their old order: keys 5, 7, 5 give 1, 0, 2,
        // whereas reversing the ascending result 0, 2, 1 would give 1, 2, 0.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return keys[static_cast<size_t>(b)] < keys[static_cast<size_t>(a)]; });
    }
    return order;
}

}  // namespace

CColumnSorter::CColumnSorter(CListRowModel& rows, int column, bool numeric)
    : m_rows(rows), m_column(column), m_numeric(numeric)
{
}

std::vector<int> CColumnSorter::SortedOrder(bool ascending) const
{
    const int count = m_rows.rowCount();
    if (m_numeric) {
        std::vector<int> keys;
        keys.reserve(static_cast<size_t>(count));
        for (int row = 0; row < count; ++row)
            keys.push_back(LeadingInteger(m_rows.Text(row, m_column)));
        return StableOrder(keys, ascending);
    }
    // Upper-cased once per row, so the comparisons ignore letter case and then
    // decide by character value.
    std::vector<QString> keys;
    keys.reserve(static_cast<size_t>(count));
    for (int row = 0; row < count; ++row)
        keys.push_back(m_rows.Text(row, m_column).toUpper());
    return StableOrder(keys, ascending);
}

void CColumnSorter::Sort(bool ascending)
{
    // Fewer than two rows are already in order, so the views are spared a layout change.
    if (m_rows.rowCount() > 1)
        m_rows.Reorder(SortedOrder(ascending));
}
