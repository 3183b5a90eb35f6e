#pragma once

#include <QHeaderView>
#include <QMap>

// The header of a CListViewEx. It shows the sort direction of the sorted
// columns as small red triangles (up: ascending, down: descending), several at
// once during a multi-column sort, and reports left clicks together with
// whether Ctrl was held.
class CArrowHeaderCtrl : public QHeaderView {
    Q_OBJECT

public:
    explicit CArrowHeaderCtrl(QWidget* parent = nullptr);

    void SetSortArrow(int column, bool ascending);
    void ClearSortArrows();

    // Whether `column` shows an arrow, and which.
    bool HasSortArrow(int column) const { return m_arrows.contains(column); }
    bool IsArrowAscending(int column) const { return m_arrows.value(column, false); }

    static constexpr int ArrowSize = 9;

signals:
    // A left click on the header of `column`; `withCtrl` when Ctrl was held.
    void columnClicked(int column, bool withCtrl);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnSectionClicked(int logicalIndex);

    QMap<int, bool> m_arrows;
    bool m_ctrlAtClick = false;
    bool m_leftButtonClick = false;
};
