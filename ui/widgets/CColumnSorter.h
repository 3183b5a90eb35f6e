#pragma once

#include <QString>

#include <vector>

class CListRowModel;

// One sort pass of a list over one column. Text columns compare their texts
// without regard to letter case, numeric columns compare the leading integers
// of their texts. Rows with equal keys keep their previous order, so a
// sequence of passes sorts by several keys, the last pass deciding first.
class CColumnSorter {
public:
    CColumnSorter(CListRowModel& rows, int column, bool numeric);

    // The row order the pass produces: entry i is the current index of the
    // row that goes to position i.
    std::vector<int> SortedOrder(bool ascending) const;

    // Applies SortedOrder to the rows.
    void Sort(bool ascending);

private:
    CListRowModel& m_rows;
    int m_column;
    bool m_numeric;
};
