/*
 * Puts the rows of the list model in the order of one column. It sorts row numbers by keys read
 * from the column's text, then hands the finished order to the model in a single step. Rows with
 * equal keys keep their relative order in both directions, so sorting by several columns can be
 * done in successive passes.
 */
#include "ui/playlist/CColumnSorter.h"

#include "ui/playlist/CListRowModel.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <numeric>

namespace {

bool IsCBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Entry i of the result is the old row that belongs at place i: keys 30, 10, 20 ascending give 1,
// 2, 0.
template <typename Key>
std::vector<int> StableOrder(const std::vector<Key>& keys, bool ascending)
{
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    if (ascending) {
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]; });
    } else {
        // Swaps the operands instead of reversing an ascending result, which would also reverse
        // rows with equal keys.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return keys[static_cast<size_t>(b)] < keys[static_cast<size_t>(a)]; });
    }
    return order;
}

}  // namespace

// Skips blanks, takes one optional sign and stops at the first non-digit: " -7x" gives -7, and
// text without a leading number gives 0.
int LeadingInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && IsCBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // Capping at each digit keeps long numbers from overflowing. The cap is one above INT_MAX
        // so that INT_MIN can still be reached after negation.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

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
    if (m_rows.rowCount() > 1)
        m_rows.Reorder(SortedOrder(ascending));
}
