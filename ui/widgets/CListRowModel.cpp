/*
 * Stores a list's rows as a Qt table model, each with its column texts, an image index and a
 * number. Reading a row that does not exist gives a default value, and changing one does nothing.
 * Changes to the number or order of rows are enclosed in the matching model signals, so views can
 * follow. m_firstTextCounts records how many rows carry each first-column text, so code that adds,
 * drops or rewrites such a text must update it too.
 */
#include "ui/widgets/CListRowModel.h"

#include <algorithm>

// At least one column is kept because InsertRow writes texts[0]. The two lists are sized from
// m_columnCount, so the class must declare it before them.
CListRowModel::CListRowModel(int columnCount, QObject* parent)
    : QAbstractTableModel(parent),
      m_columnCount(std::max(columnCount, 1)),
      m_titles(m_columnCount),
      m_alignments(m_columnCount, Qt::AlignLeft)
{
}

int CListRowModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and the cells of a table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CListRowModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

QVariant CListRowModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !IsRow(index.row()))
        return {};
    const Row& row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.texts.value(index.column());
    case Qt::DecorationRole:
        if (index.column() == 0 && HasImages())
            return Image(row.image);
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(ColumnAlignment(index.column()) | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant CListRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columnCount)
        return {};
    if (role == Qt::DisplayRole)
        return m_titles[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_alignments[section] | Qt::AlignVCenter);
    return {};
}

void CListRowModel::SetColumnTitle(int column, const QString& title)
{
    if (column < 0 || column >= m_columnCount)
        return;
    m_titles[column] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void CListRowModel::SetColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= m_columnCount)
        return;
    m_alignments[column] = alignment;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

Qt::Alignment CListRowModel::ColumnAlignment(int column) const
{
    return m_alignments.value(column, Qt::AlignLeft);
}

void CListRowModel::SetImages(const QList<QIcon>& images)
{
    m_images = images;
    RefreshAllRows();
}

QIcon CListRowModel::Image(int index) const
{
    // An index outside the list, such as -1, gives an empty icon.
    return m_images.value(index);
}

int CListRowModel::InsertRow(int position, const QString& firstText, int image)
{
    const int count = static_cast<int>(m_rows.size());
    // A position outside the list moves to the nearer end: with 3 rows, -1 becomes 0 and 9 becomes
    // 3. The caller gets back the position really used.
    position = std::clamp(position, 0, count);
    Row row;
    // Each row has a text for every column from the start, so SetText can assign by index.
    row.texts.resize(m_columnCount);
    row.texts[0] = firstText;
    row.image = image;
    beginInsertRows({}, position, position);
    m_rows.insert(m_rows.begin() + position, std::move(row));
    // Counted before endInsertRows, so whoever reacts to the inserted row finds the counts in step
    // with it.
    CountFirstText(firstText);
    endInsertRows();
    return position;
}

bool CListRowModel::RemoveRow(int row)
{
    if (!IsRow(row))
        return false;
    beginRemoveRows({}, row, row);
    // Must come before the erase, while the text can still be read.
    UncountFirstText(m_rows[static_cast<size_t>(row)].texts[0]);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    return true;
}

bool CListRowModel::RemoveRows(int first, int count)
{
    // Checking both ends covers the rows between. With 5 rows, first 3 and count 2 pass, while
    // count 3 would end at row 5 and removes nothing.
    if (count <= 0 || !IsRow(first) || !IsRow(first + count - 1))
        return false;
    beginRemoveRows({}, first, first + count - 1);
    const auto begin = m_rows.begin() + first;
    const auto end = begin + count;
    for (auto row = begin; row != end; ++row)
        UncountFirstText(row->texts[0]);
    m_rows.erase(begin, end);
    endRemoveRows();
    return true;
}

void CListRowModel::KeepRows(const std::vector<bool>& keep)
{
    if (keep.size() != m_rows.size())
        return;
    // A single reset replaces a signal per removed row, but it also invalidates persistent
    // indexes. The kept rows stay in their order: flags true, false, true on A, B, C leave A, C.
    beginResetModel();
    std::vector<Row> kept;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (keep[row])
            kept.push_back(std::move(m_rows[row]));
        else
            UncountFirstText(m_rows[row].texts[0]);
    }
    m_rows = std::move(kept);
    endResetModel();
}

void CListRowModel::RemoveAllRows()
{
    beginResetModel();
    m_rows.clear();
    m_firstTextCounts.clear();
    endResetModel();
}

QString CListRowModel::Text(int row, int column) const
{
    if (!IsRow(row))
        return {};
    return m_rows[static_cast<size_t>(row)].texts.value(column);
}

bool CListRowModel::SetText(int row, int column, const QString& text)
{
    if (!IsRow(row) || column < 0 || column >= m_columnCount)
        return false;
    QString& stored = m_rows[static_cast<size_t>(row)].texts[column];
    // An unchanged text counts as success, but no view is told to repaint.
    if (stored == text)
        return true;
    if (column == 0) {
        // The old text must be uncounted before the assignment below overwrites it.
        UncountFirstText(stored);
        CountFirstText(text);
    }
    stored = text;
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed);
    return true;
}

int CListRowModel::ImageIndex(int row) const
{
    return IsRow(row) ? m_rows[static_cast<size_t>(row)].image : -1;
}

bool CListRowModel::SetImageIndex(int row, int image)
{
    if (!IsRow(row))
        return false;
    m_rows[static_cast<size_t>(row)].image = image;
    const QModelIndex changed = index(row, 0);
    // data() gives the image only for column 0, so only that cell's decoration is reported.
    emit dataChanged(changed, changed, {Qt::DecorationRole});
    return true;
}

qint64 CListRowModel::Data(int row) const
{
    return IsRow(row) ? m_rows[static_cast<size_t>(row)].data : 0;
}

bool CListRowModel::SetData(int row, qint64 value)
{
    if (!IsRow(row))
        return false;
    // No signal is needed, as data() does not show this number in any role.
    m_rows[static_cast<size_t>(row)].data = value;
    return true;
}

void CListRowModel::Reorder(const std::vector<int>& order)
{
    // Only the size is checked. The caller must pass each row index exactly once, entry i being
    // the row that goes to position i, because rows are moved out of the old vector as they are
    // met.
    if (order.size() != m_rows.size())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    std::vector<int> newPositionOf(order.size());
    std::vector<Row> reordered;
    reordered.reserve(m_rows.size());
    for (size_t position = 0; position < order.size(); ++position) {
        // Builds the inverse of the order: 2, 0, 1 gives 1, 2, 0, so old row 0 is now at position
        // 1.
        newPositionOf[static_cast<size_t>(order[position])] = static_cast<int>(position);
        reordered.push_back(std::move(m_rows[static_cast<size_t>(order[position])]));
    }
    m_rows = std::move(reordered);

    // Views hold selections and the current cell as persistent indexes. Remapping them between the
    // two layout signals keeps them on the same rows after the move.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(index(newPositionOf[static_cast<size_t>(old.row())], old.column()));
    changePersistentIndexList(before, after);

    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CListRowModel::RefreshAllRows()
{
    // An empty list has no corner cells to name in the signal.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, m_columnCount - 1));
}

void CListRowModel::CountFirstText(const QString& text)
{
    // A text not yet in the map starts at zero.
    ++m_firstTextCounts[text];
}

void CListRowModel::UncountFirstText(const QString& text)
{
    const auto found = m_firstTextCounts.find(text);
    // An entry is dropped when its count reaches zero, so the map keeps no texts that have left
    // the list.
    if (found != m_firstTextCounts.end() && --found.value() <= 0)
        m_firstTextCounts.erase(found);
}
