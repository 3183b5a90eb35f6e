/*
 * Implements a list with several columns on top of QTreeView, with its own sorting, selection
 * helpers and row painting. Row contents live in the row model; this class keeps the sort state,
 * the column widths, the colours and the text that marks the current row. A header click leads
 * through SortByColumn to a sorter that reorders the model. Painting takes its geometry from the
 * header's section positions, so columns and drawn cells scroll together. Row double clicks,
 * context menus and width changes end in hook methods that are empty here.
 */
#include "ui/playlist/CListViewEx.h"

#include "ui/playlist/CArrowHeaderCtrl.h"
#include "ui/playlist/CColumnSorter.h"
#include "ui/playlist/CListRowModel.h"
#include "ui/playlist/TextFitting.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace {

constexpr int ImageSize = 16;
constexpr int FirstColumnMargin = 4;
constexpr int FirstColumnInset = 2;
// Each margin is twice the matching inset, one for either side of the text: 12 is 2 * 6 here and 4
// is 2 * 2 for the first column. DisplayedText fits the text with the margin and drawRow places it
// with the inset, so they must change together.
constexpr int ColumnMargin = 12;
constexpr int ColumnInset = 6;

}  // namespace

// A column count below 1 is raised to 1, so column 0 always exists. The next-sort flags start
// false, which makes the first click on a column sort it descending.
CListViewEx::CListViewEx(int columnCount, QWidget* parent)
    : QTreeView(parent),
      m_columnTitles(std::max(columnCount, 1)),
      m_columnFormats(std::max(columnCount, 1), Qt::AlignLeft),
      m_columnWidths(std::max(columnCount, 1), 100),
      m_header(new CArrowHeaderCtrl(this)),
      m_sortAscendingNext(static_cast<size_t>(std::max(columnCount, 1)), false),
      m_columnCount(std::max(columnCount, 1)),
      m_textColor(palette().color(QPalette::Text)),
      m_textBackColor(palette().color(QPalette::Base)),
      m_backColor(palette().color(QPalette::Base)),
      m_rows(new CListRowModel(m_columnCount, this))
{
    setHeader(m_header);
    // The selection methods rely on selectionModel(), which exists only once a model is set.
    setModel(m_rows);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setSortingEnabled(false);
    setIconSize(QSize(ImageSize, ImageSize));
    // Our own sorting, started by clicks on the header (setSortingEnabled(false)
    // above made the header unclickable).
    m_header->setSectionsClickable(true);
    connect(m_header, &CArrowHeaderCtrl::columnClicked, this, &CListViewEx::SortByColumn);
}

CListViewEx::~CListViewEx() = default;

// --- Rows ---

int CListViewEx::RowCount() const
{
    return m_rows->rowCount();
}

int CListViewEx::InsertRow(int position, const QString& text, int image)
{
    // A negative position appends the row at the end.
    if (position < 0)
        position = RowCount();
    return m_rows->InsertRow(position, text, image);
}

bool CListViewEx::DeleteRow(int row)
{
    // The current text stays set, so a row inserted later with the same first text is drawn as
    // current again.
    return m_rows->RemoveRow(row);
}

void CListViewEx::DeleteAllRows()
{
    m_rows->RemoveAllRows();
    // Forgets the current text and the drop row along with the rows, so that neither marks a row
    // of the next contents.
    m_currentText.clear();
    m_dropHighlightRow = -1;
    viewport()->update();
}

QString CListViewEx::ItemText(int row, int column) const
{
    return m_rows->Text(row, column);
}

bool CListViewEx::SetItemText(int row, int column, const QString& text)
{
    return m_rows->SetText(row, column, text);
}

int CListViewEx::ItemImage(int row) const
{
    return m_rows->ImageIndex(row);
}

bool CListViewEx::SetItemImage(int row, int image)
{
    return m_rows->SetImageIndex(row, image);
}

QIcon CListViewEx::ItemIcon(int row) const
{
    return m_rows->Image(ItemImage(row));
}

qint64 CListViewEx::ItemData(int row) const
{
    return m_rows->Data(row);
}

bool CListViewEx::SetItemData(int row, qint64 value)
{
    return m_rows->SetData(row, value);
}

bool CListViewEx::HasFirstColumnText(const QString& text) const
{
    return m_rows->ContainsFirstText(text);
}

// Returns the row under a point in viewport coordinates, or -1 outside the viewport or below the
// last row. With columns 200 pixels wide in a viewport of 300, x = 250 hits no cell, and the
// second probe at x = 0 finds the row.
int CListViewEx::RowAt(const QPoint& viewportPoint) const
{
    if (!viewport()->rect().contains(viewportPoint))
        return -1;
    const QModelIndex index = indexAt(QPoint(std::max(viewportPoint.x(), 0), viewportPoint.y()));
    if (index.isValid())
        return index.row();
    // Past the right end of the columns the point still lies on the row's band.
    const QModelIndex first = indexAt(QPoint(0, viewportPoint.y()));
    return first.isValid() ? first.row() : -1;
}

void CListViewEx::EnsureVisible(int row)
{
    if (m_rows->IsRow(row))
        scrollTo(m_rows->index(row, 0));
}

// --- Selection ---

void CListViewEx::SelectItem(int row)
{
    if (!m_rows->IsRow(row))
        return;
    const QModelIndex index = m_rows->index(row, 0);
    // In single-selection mode the new row replaces the old selection; in the other modes it is
    // added to it.
    const auto flags = selectionMode() == QAbstractItemView::SingleSelection
                           ? QItemSelectionModel::ClearAndSelect
                           : QItemSelectionModel::Select;
    selectionModel()->select(index, flags | QItemSelectionModel::Rows);
    // NoUpdate moves the focus to the row without touching the selection just made.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void CListViewEx::SelectAll()
{
    const int count = RowCount();
    // With no rows, count - 1 would be -1 and give no valid last cell.
    if (count == 0)
        return;
    const QItemSelection all(m_rows->index(0, 0), m_rows->index(count - 1, m_columnCount - 1));
    selectionModel()->select(all, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The focus goes to the last row, as it does in InvertSelection.
    selectionModel()->setCurrentIndex(m_rows->index(count - 1, 0), QItemSelectionModel::NoUpdate);
}

void CListViewEx::InvertSelection()
{
    const int count = RowCount();
    if (count == 0)
        return;
    const QItemSelection all(m_rows->index(0, 0), m_rows->index(count - 1, m_columnCount - 1));
    // Toggle flips each row on its own, so the last row receives the focus even when it has just
    // been deselected.
    selectionModel()->select(all, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    selectionModel()->setCurrentIndex(m_rows->index(count - 1, 0), QItemSelectionModel::NoUpdate);
}

bool CListViewEx::IsItemSelected(int row) const
{
    // Column 0 stands for the whole row because selections are made by rows.
    return m_rows->IsRow(row) && selectionModel()->isSelected(m_rows->index(row, 0));
}

QList<int> CListViewEx::SelectedRows() const
{
    QList<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    // The selection model gives its ranges in no fixed order, so the rows are sorted, and
    // duplicates dropped, before they are returned.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

std::vector<bool> CListViewEx::SelectionMask() const
{
    std::vector<bool> mask(static_cast<size_t>(RowCount()), false);
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        // The bounds keep the write inside the mask, which has exactly one entry per row.
        for (int row = std::max(range.top(), 0); row <= range.bottom() && row < RowCount(); ++row)
            mask[static_cast<size_t>(row)] = true;
    }
    return mask;
}

// Compares the top of each range, as the first range need not be the uppermost. Returns -1 when
// nothing is selected.
int CListViewEx::FirstSelectedRow() const
{
    int first = -1;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (first < 0 || range.top() < first)
            first = range.top();
    }
    return first;
}

void CListViewEx::ClearSelection()
{
    selectionModel()->clearSelection();
}

// This is the row with the keyboard focus, not the row named by SetCurrentItem; the two are
// independent.
int CListViewEx::FocusedRow() const
{
    const QModelIndex focused = selectionModel()->currentIndex();
    return focused.isValid() ? focused.row() : -1;
}

// Accepts rows in any order; duplicates and numbers outside the list are dropped before anything
// is deleted.
void CListViewEx::DeleteRows(const QList<int>& rows)
{
    QList<int> ordered;
    for (int row : rows) {
        if (m_rows->IsRow(row))
            ordered.append(row);
    }
    std::sort(ordered.begin(), ordered.end());
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());

    QList<std::pair<int, int>> runs;  // first row, count; from the bottom up
    // Walks back from the end and joins neighbouring numbers: rows 2, 3, 7 become the runs {7, 1}
    // and {2, 2}. With the lowest run last, a removal does not shift the runs still waiting.
    for (qsizetype end = ordered.size(); end > 0;) {
        qsizetype start = end - 1;
        while (start > 0 && ordered[start - 1] == ordered[start] - 1)
            --start;
        runs.append({ordered[start], static_cast<int>(end - start)});
        end = start;
    }

    // A few runs are removed one by one, so the indexes of the rows still to
    // delete stay valid and the views keep their state. Many scattered rows are
    // removed in one pass, and the selection of the rows left is restored.
    constexpr qsizetype MaxSeparateRuns = 64;
    if (runs.size() <= MaxSeparateRuns) {
        for (const auto& [first, count] : runs)
            m_rows->RemoveRows(first, count);
        return;
    }

    std::vector<bool> keep(static_cast<size_t>(RowCount()), true);
    for (int row : ordered)
        keep[static_cast<size_t>(row)] = false;
    // Selection and focus are read before KeepRows, while the old row numbers still apply.
    const std::vector<bool> selected = SelectionMask();
    std::vector<bool> keptSelected;
    int keptFocus = -1;
    const int focused = FocusedRow();
    for (int row = 0; row < RowCount(); ++row) {
        if (!keep[static_cast<size_t>(row)])
            continue;
        // A kept row's new number is the count of kept rows above it, so the size is read before
        // this row is appended. With rows 1 and 3 deleted, old row 4 becomes row 2. If the focused
        // row is deleted, keptFocus stays -1.
        if (row == focused)
            keptFocus = static_cast<int>(keptSelected.size());
        keptSelected.push_back(selected[static_cast<size_t>(row)]);
    }
    m_rows->KeepRows(keep);
    RestoreSelection(keptSelected, keptFocus);
}

// Takes one flag per row in the new numbering; a negative `focused` leaves the focus alone.
void CListViewEx::RestoreSelection(const std::vector<bool>& selected, int focused)
{
    QItemSelection selection;
    for (size_t row = 0; row < selected.size();) {
        if (!selected[row]) {
            ++row;
            continue;
        }
        size_t last = row;
        // Joins neighbouring selected rows into one range, which keeps the selection small in long
        // lists: flags 0, 1, 1, 0, 1 give the ranges 1 to 2 and 4 to 4.
        while (last + 1 < selected.size() && selected[last + 1])
            ++last;
        selection.select(m_rows->index(static_cast<int>(row), 0),
                         m_rows->index(static_cast<int>(last), m_columnCount - 1));
        row = last + 1;
    }
    // Select only adds; rows already selected before the call stay selected.
    selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (focused >= 0)
        selectionModel()->setCurrentIndex(m_rows->index(focused, 0), QItemSelectionModel::NoUpdate);
}

// --- Current row ---

void CListViewEx::SetCurrentItem(const QString& text)
{
    // The current row is remembered by its first-column text and not by number, so the mark
    // follows the row through sorting, inserting and deleting. The text may also match no row.
    m_currentText = text;
    viewport()->update();
}

int CListViewEx::FindCurrentItem() const
{
    // Asks the model first, so the rows are scanned only when the text is present. The first match
    // is returned.
    if (m_currentText.isEmpty() || !HasFirstColumnText(m_currentText))
        return -1;
    const int count = RowCount();
    for (int row = 0; row < count; ++row) {
        if (m_rows->Text(row, 0) == m_currentText)
            return row;
    }
    return -1;
}

bool CListViewEx::IsCurrentText(const QString& text) const
{
    // An empty text means there is no current row; without this check, rows with an empty first
    // column would be marked.
    return !m_currentText.isEmpty() && text == m_currentText;
}

// --- Sorting ---

void CListViewEx::SortByColumn(int column, bool multi)
{
    if (!IsColumn(column))
        return;
    // The flag holds the direction of a column's next sort, so its inverse is the direction of the
    // last one.
    const auto flag = [this](int c) { return static_cast<bool>(m_sortAscendingNext[static_cast<size_t>(c)]); };

    if (!multi) {
        m_header->ClearSortArrows();
        // A plain click starts a new chain of sort keys with this column; later multi clicks add
        // to it.
        m_sortColumns = {column};
        const bool ascending = flag(column);
        SortPass(column, ascending);
        m_header->SetSortArrow(column, ascending);
        // Flipping the flag makes repeated clicks alternate: descending on the first, ascending on
        // the second.
        m_sortAscendingNext[static_cast<size_t>(column)] = !ascending;
        return;
    }

    const qsizetype at = m_sortColumns.indexOf(column);
    // A column already in the chain becomes its newest key instead of appearing twice.
    if (at >= 0)
        m_sortColumns.move(at, m_sortColumns.size() - 1);
    else if (m_sortColumns.size() < MaxSortColumns)
        m_sortColumns.append(column);

    // The newest key is sorted first and the oldest last, so the oldest key
    // decides first and the stable passes leave the others as tie-breakers.
    const qsizetype top = m_sortColumns.size() - 1;
    for (qsizetype i = top; i >= 0; --i) {
        const int sortColumn = m_sortColumns[i];
        // The newest key takes its next direction, while the older keys repeat the direction they
        // were last sorted in. With the chain 0, 2, column 2 is sorted first and column 0 after
        // it, so column 2 orders the rows that are equal in column 0.
        const bool ascending = i == top ? flag(sortColumn) : !flag(sortColumn);
        SortPass(sortColumn, ascending);
        // Only the newest key changes direction; flipping the others too would reverse them on
        // each further click.
        if (i == top) {
            m_header->SetSortArrow(sortColumn, ascending);
            m_sortAscendingNext[static_cast<size_t>(sortColumn)] = !ascending;
        }
    }
}

void CListViewEx::SetSortOrder(int column, bool descending)
{
    if (!IsColumn(column))
        return;
    const bool ascendingNext = m_sortAscendingNext[static_cast<size_t>(column)];
    if (ascendingNext == descending)
        return;
    m_header->ClearSortArrows();
    // Leaves the chain empty, unlike a plain click, so the next multi click starts from its own
    // column alone.
    m_sortColumns.clear();
    // Here ascendingNext is the opposite of `descending`, so it is the requested direction.
    // Storing `descending` in the flag afterwards flips it for the next click.
    SortPass(column, ascendingNext);
    m_header->SetSortArrow(column, ascendingNext);
    m_sortAscendingNext[static_cast<size_t>(column)] = descending;
}

// Rows of such a column sort by their leading integer, so "9" comes before "10" when ascending.
// The setting takes effect with the next sort and does not reorder the rows now.
void CListViewEx::SetNumericColumn(int column)
{
    if (IsColumn(column) && !m_numericColumns.contains(column))
        m_numericColumns.append(column);
}

bool CListViewEx::IsNextSortAscending(int column) const
{
    return IsColumn(column) && m_sortAscendingNext[static_cast<size_t>(column)];
}

void CListViewEx::SortPass(int column, bool ascending)
{
    CColumnSorter(*m_rows, column, m_numericColumns.contains(column)).Sort(ascending);
}

// --- Columns and images ---

void CListViewEx::InsertColumns()
{
    // Hands the stored titles, alignments and widths to the model and the header, so these lists
    // have to be filled first.
    for (int column = 0; column < m_columnCount; ++column) {
        m_rows->SetColumnTitle(column, m_columnTitles.value(column));
        m_rows->SetColumnAlignment(column, m_columnFormats.value(column, Qt::AlignLeft));
        SetColumnWidth(column, m_columnWidths.value(column));
    }
}

void CListViewEx::SetSmallImages(const QList<QIcon>& images)
{
    m_smallImages = images;
    m_rows->SetImages(images);
}

void CListViewEx::SetColumnWidth(int column, int width)
{
    if (!IsColumn(column))
        return;
    // A negative width becomes 0, and drawRow skips columns without width.
    m_columnWidths[column] = std::max(width, 0);
    m_header->resizeSection(column, m_columnWidths[column]);
}

// --- Look ---

void CListViewEx::SetShowSelectionAlways(bool always)
{
    // When false, selected rows are highlighted only while the list has the focus.
    m_showSelectionAlways = always;
    viewport()->update();
}

void CListViewEx::SetTextColor(const QColor& color)
{
    m_textColor = color;
    // Marks the colour as chosen, so FollowPaletteColors no longer replaces it. The other two
    // colour setters do the same.
    m_textColorSet = true;
    viewport()->update();
}

void CListViewEx::SetTextBackColor(const QColor& color)
{
    m_textBackColor = color;
    m_textBackColorSet = true;
    viewport()->update();
}

void CListViewEx::SetBackColor(const QColor& color)
{
    m_backColor = color;
    m_backColorSet = true;
    // The rows fill only the band that starts at the label; the icon strip and the area below the
    // last row show the viewport's own Base colour.
    QPalette colors = viewport()->palette();
    colors.setColor(QPalette::Base, color);
    viewport()->setPalette(colors);
    viewport()->update();
}

void CListViewEx::FollowPaletteColors()
{
    if (!m_textColorSet)
        m_textColor = palette().color(QPalette::Text);
    if (!m_textBackColorSet)
        m_textBackColor = palette().color(QPalette::Base);
    if (!m_backColorSet)
        m_backColor = palette().color(QPalette::Base);
}

void CListViewEx::SetDropHighlight(int row)
{
    // Skips the repaint when the row has not changed, as happens while a drag moves within one
    // row. A row of -1 removes the highlight.
    if (row == m_dropHighlightRow)
        return;
    m_dropHighlightRow = row;
    viewport()->update();
}

bool CListViewEx::IsRowDrawnSelected(int row) const
{
    // The drop target looks selected even without focus or selection. The test for 0 keeps the
    // "none" value -1 from matching.
    if (row >= 0 && row == m_dropHighlightRow)
        return true;
    return IsItemSelected(row) && (m_showSelectionAlways || hasFocus());
}

int CListViewEx::LabelLeft() const
{
    const int left = m_header->sectionViewportPosition(0);
    // With images the label starts 2 + 16 + 2 = 20 pixels into the first column, leaving room for
    // the icon and a gap on either side.
    return m_rows->HasImages() ? left + FirstColumnInset + ImageSize + FirstColumnInset : left;
}

QRect CListViewEx::ColumnRect(int column, const QRect& rowRect) const
{
    return QRect(m_header->sectionViewportPosition(column), rowRect.top(),
                 m_header->sectionSize(column), rowRect.height());
}

QRect CListViewEx::IconRect(const QRect& rowRect) const
{
    // Centres the icon vertically: in a row 20 pixels high it starts (20 - 16) / 2 = 2 pixels
    // down.
    return QRect(m_header->sectionViewportPosition(0) + FirstColumnInset,
                 rowRect.top() + (rowRect.height() - ImageSize) / 2, ImageSize, ImageSize);
}

QRect CListViewEx::RowBand(int row) const
{
    if (!m_rows->IsRow(row))
        return {};
    return BandOf(visualRect(m_rows->index(row, 0)));
}

QRect CListViewEx::BandOf(const QRect& rowRect) const
{
    // From the label to the end of the columns, and at least to the right edge.
    const int lastColumn = m_columnCount - 1;
    // Two columns of 100 pixels in a viewport of 300 give 300, so the band reaches the right edge;
    // when the columns are wider than the viewport, their end counts instead.
    const int right = std::max(m_header->sectionViewportPosition(lastColumn) + m_header->sectionSize(lastColumn),
                               m_clientWidth);
    // A QRect built from two points includes both corners, hence right - 1.
    return QRect(QPoint(LabelLeft(), rowRect.top()), QPoint(right - 1, rowRect.bottom()));
}

QString CListViewEx::DisplayedText(int row, int column, Qt::Alignment* alignment) const
{
    const QString text = ItemText(row, column);
    const QFontMetrics metrics = fontMetrics();
    QString shown;
    if (column == 0) {
        // The label gets what remains of the first column after the icon part and the state image
        // offset: 100 pixels with images leave 80 before that offset.
        const int labelWidth = m_header->sectionViewportPosition(0) + m_header->sectionSize(0) -
                               LabelLeft() - m_stateImageOffset;
        shown = FitTextToWidth(metrics, text, labelWidth, FirstColumnMargin);
    } else {
        shown = FitTextToWidth(metrics, text, m_header->sectionSize(column), ColumnMargin);
    }
    // `alignment` may be null when only the text is wanted. The column's own alignment applies
    // only to uncut text after the first column; the first column and shortened texts are drawn
    // from the left.
    if (alignment) {
        const Qt::Alignment format = m_rows->ColumnAlignment(column) & Qt::AlignHorizontal_Mask;
        *alignment = column > 0 && shown == text ? format : Qt::AlignLeft;
    }
    return shown;
}

// Paints the whole row itself and does not call the base class, so item delegates and the style's
// row background play no part.
void CListViewEx::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const
{
    const int row = index.row();
    const QRect rowRect(0, option.rect.top(), viewport()->width(), option.rect.height());
    const QRect band = BandOf(rowRect);

    painter->save();
    const bool selected = IsRowDrawnSelected(row);
    QColor textColor = m_textColor;
    if (selected) {
        // The text colour is settled by order, the later test winning: black for selected, red for
        // the current row over that, and the palette's disabled colour for a dimmed row over both.
        textColor = Qt::black;
        painter->fillRect(band, QColor::fromRgb(SelectionColor));
    } else {
        painter->fillRect(band, m_textBackColor);
    }
    const QString firstText = ItemText(row, 0);
    if (IsCurrentText(firstText))
        textColor = Qt::red;
    if (IsRowDimmed(row))
        textColor = palette().color(QPalette::Disabled, QPalette::Text);
    painter->setPen(textColor);

    if (m_rows->HasImages() && m_header->sectionSize(0) > 1) {
        const QIcon icon = m_rows->Image(ItemImage(row));
        icon.paint(painter, IconRect(rowRect), Qt::AlignCenter, selected ? QIcon::Selected : QIcon::Normal);
    }

    const int textFlags = Qt::TextSingleLine | Qt::AlignVCenter;
    for (int column = 0; column < m_columnCount; ++column) {
        const QRect cell = ColumnRect(column, rowRect);
        if (cell.width() <= 0)
            continue;
        Qt::Alignment alignment;
        const QString shown = DisplayedText(row, column, &alignment);
        if (shown.isEmpty())
            continue;
        QRect textRect;
        if (column == 0) {
            textRect = QRect(QPoint(LabelLeft(), cell.top()), QPoint(cell.right() - m_stateImageOffset, cell.bottom()))
                           .adjusted(FirstColumnInset, 0, -FirstColumnInset, 0);
        } else {
            textRect = cell.adjusted(ColumnInset, 0, -ColumnInset, 0);
        }
        // Clips to the cell so that no glyph reaches into the next column; the clip is lifted
        // again before the next cell and the focus frame.
        painter->setClipRect(cell);
        painter->drawText(textRect, textFlags | static_cast<int>(alignment), shown);
        painter->setClipping(false);
    }

    if (row == FocusedRow() && hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = band;
        focus.backgroundColor = selected ? QColor::fromRgb(SelectionColor) : m_textBackColor;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
    }
    // Pairs with the save() above, so an early return added between them would need its own
    // restore().
    painter->restore();
}

// --- Events ---

bool CListViewEx::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize && viewport()->width() != m_clientWidth) {
        // Stored before the hook runs, so BandOf already uses the new width there, and a nested
        // resize to the same width does not call the hook again.
        m_clientWidth = viewport()->width();
        OnClientWidthChanged(m_clientWidth);
    }
    return QTreeView::viewportEvent(event);
}

void CListViewEx::changeEvent(QEvent* event)
{
    QTreeView::changeEvent(event);
    // A style sheet reaches the palette only when the list is polished, after
    // construction; the rows follow it then and whenever it changes.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        FollowPaletteColors();
        viewport()->update();
    }
}

void CListViewEx::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    // The focus frame, and the highlight unless it is always shown, depend on the focus, so all
    // rows are repainted when it comes or goes.
    viewport()->update();
}

void CListViewEx::focusOutEvent(QFocusEvent* event)
{
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

void CListViewEx::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The hook runs for the left button only and before the base class handles the event. It
    // receives -1 for a double click below the rows.
    if (event->button() == Qt::LeftButton)
        OnRowDoubleClicked(RowAt(event->position().toPoint()));
    QTreeView::mouseDoubleClickEvent(event);
}

void CListViewEx::contextMenuEvent(QContextMenuEvent* event)
{
    OnContextMenu(RowAt(event->pos()), event->globalPos());
    // Accepting the event keeps it from going on to the parent widget, which could open a menu of
    // its own.
    event->accept();
}

void CListViewEx::OnRowDoubleClicked(int)
{
}

void CListViewEx::OnContextMenu(int, const QPoint&)
{
}

// Receives the viewport's new width, which is a natural moment to fit the columns to it; does
// nothing here.
void CListViewEx::OnClientWidthChanged(int)
{
}
