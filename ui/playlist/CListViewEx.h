#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>
#include <QTreeView>

#include <vector>

class CArrowHeaderCtrl;
class CListRowModel;

// The report list both of the program's lists derive from (the playlist view
// and the bookmark list). It draws every row itself: a selected row is a band
// of light blue-grey across the whole width, the current row's texts are red,
// and texts too wide for their column end in "...". A left click on a column
// header sorts by that column, descending first and then alternating; with
// Ctrl held the column joins a multi-column sort.
//
// A derived view fills m_columnTitles, m_columnFormats and m_columnWidths in
// its constructor, gives its row images with SetSmallImages and then calls
// InsertColumns. Rows are numbered from 0 in display order; every operation on
// a row that does not exist changes nothing.
class CListViewEx : public QTreeView {
    Q_OBJECT

public:
    static constexpr QRgb SelectionColor = 0xFFC2C8DA;  // RGB 194, 200, 218
    static constexpr int MaxSortColumns = 64;

    explicit CListViewEx(int columnCount, QWidget* parent = nullptr);
    ~CListViewEx() override;

    int ColumnCount() const { return m_columnCount; }

    // --- Rows ---
    int RowCount() const;
    // Inserts a row before `position` (-1 or past the end: at the end) with its
    // first-column text and image index; returns the new row's index.
    int InsertRow(int position, const QString& text, int image);
    bool DeleteRow(int row);
    // Deletes every row; there is no current row afterwards.
    void DeleteAllRows();
    QString ItemText(int row, int column) const;
    bool SetItemText(int row, int column, const QString& text);
    int ItemImage(int row) const;  // -1 when the row does not exist
    bool SetItemImage(int row, int image);
    // The picture the row's image index names.
    QIcon ItemIcon(int row) const;
    qint64 ItemData(int row) const;
    bool SetItemData(int row, qint64 value);
    // Whether some row's first-column text is exactly `text`; answered from an
    // index, without walking the rows.
    bool HasFirstColumnText(const QString& text) const;
    // The row under a point of the viewport, -1 for none.
    int RowAt(const QPoint& viewportPoint) const;
    void EnsureVisible(int row);

    // --- Selection ---
    // Selects row `row` and gives it the focus mark; other rows keep their state
    // (in single-selection mode the other rows are deselected).
    void SelectItem(int row);
    void SelectAll();
    // Every selected row becomes unselected and every other row selected.
    void InvertSelection();
    bool IsItemSelected(int row) const;
    QList<int> SelectedRows() const;  // ascending
    // One entry per row: whether it is selected (cheaper than asking row by row
    // when the selection is scattered over many rows).
    std::vector<bool> SelectionMask() const;
    int FirstSelectedRow() const;     // -1 when nothing is selected
    void ClearSelection();
    int FocusedRow() const;
    // Deletes the given rows (any order, duplicates allowed) in one step.
    void DeleteRows(const QList<int>& rows);

    // --- Current row ---
    // The current row is the row whose first-column text equals the current
    // text; every row with that text is drawn in red. Empty: no current row.
    void SetCurrentItem(const QString& text);
    QString CurrentText() const { return m_currentText; }
    // The first row whose first-column text equals the current text, or -1.
    int FindCurrentItem() const;

    // --- Sorting ---
    // A header click: sorts by `column`, alone or (multi) as the newest key of
    // a multi-column sort, in the direction the column's flag gives.
    void SortByColumn(int column, bool multi);
    // Sorts by `column` in the requested direction, unless the column's flag
    // says it was last sorted that way (a column never sorted counts as sorted
    // ascending).
    void SetSortOrder(int column, bool descending);
    // Compare the texts of `column` as integers when sorting.
    void SetNumericColumn(int column);
    bool IsNextSortAscending(int column) const;
    QList<int> SortColumns() const { return m_sortColumns; }
    CArrowHeaderCtrl* ArrowHeader() const { return m_header; }

    // --- Look ---
    // Selected rows stay marked while another window has the focus.
    void SetShowSelectionAlways(bool always);
    bool ShowsSelectionAlways() const { return m_showSelectionAlways; }
    // The colours of rows that are not selected. Until one is set, it is the
    // list's own colour (the text and base colours of its palette, as the
    // style or skin gives them), so texts always read against their background.
    void SetTextColor(const QColor& color);
    QColor TextColor() const { return m_textColor; }
    void SetTextBackColor(const QColor& color);
    QColor TextBackColor() const { return m_textBackColor; }
    void SetBackColor(const QColor& color);
    QColor BackColor() const { return m_backColor; }
    // The text row `row` shows in `column` at the present column widths, and its
    // alignment (the column's, or left when the text was shortened).
    QString DisplayedText(int row, int column, Qt::Alignment* alignment = nullptr) const;
    // Whether a row is drawn selected at this moment.
    bool IsRowDrawnSelected(int row) const;
    // The band a row's highlight fills, in viewport coordinates.
    QRect RowBand(int row) const;

    CListRowModel* Rows() const { return m_rows; }

protected:
    // Inserts the columns from the column table.
    void InsertColumns();
    void SetSmallImages(const QList<QIcon>& images);
    void SetColumnWidth(int column, int width);

    // A left double click; `row` is -1 when it was not on a row.
    virtual void OnRowDoubleClicked(int row);
    // Rows drawn in the grey of disabled text, current or not.
    virtual bool IsRowDimmed(int) const { return false; }
    // A request for a context menu at `globalPos`; `row` is the row under it or -1.
    virtual void OnContextMenu(int row, const QPoint& globalPos);
    // The width of the list's client area changed.
    virtual void OnClientWidthChanged(int width);

    // Drop highlighting: the row drawn as the target of a drag (-1: none).
    void SetDropHighlight(int row);
    int DropHighlight() const { return m_dropHighlightRow; }

    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    QList<QString> m_columnTitles;
    QList<Qt::Alignment> m_columnFormats;
    QList<int> m_columnWidths;

private:
    bool IsColumn(int column) const { return column >= 0 && column < m_columnCount; }
    void SortPass(int column, bool ascending);
    // Selects the rows marked in `selected` (one entry per row) and puts the
    // focus mark on row `focused` (-1: leaves it).
    void RestoreSelection(const std::vector<bool>& selected, int focused);
    QRect ColumnRect(int column, const QRect& rowRect) const;
    QRect IconRect(const QRect& rowRect) const;
    QRect BandOf(const QRect& rowRect) const;
    int LabelLeft() const;
    bool IsCurrentText(const QString& text) const;
    // Takes the colours not set explicitly from the list's palette.
    void FollowPaletteColors();

    QString m_currentText;
    CArrowHeaderCtrl* m_header;
    std::vector<bool> m_sortAscendingNext;
    QList<int> m_sortColumns;
    QList<int> m_numericColumns;
    QList<QIcon> m_smallImages;
    int m_columnCount;
    int m_clientWidth = 0;
    int m_stateImageOffset = 0;
    QColor m_textColor;
    QColor m_textBackColor;
    QColor m_backColor;
    bool m_textColorSet = false;
    bool m_textBackColorSet = false;
    bool m_backColorSet = false;
    bool m_showSelectionAlways = false;
    int m_dropHighlightRow = -1;
    CListRowModel* m_rows;
};
