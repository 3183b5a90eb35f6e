#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>

#include <vector>

// The rows of a CListViewEx: the only store of what the list shows. Each row
// holds one text per column, an image index into the list's images and a
// number the owner may use freely. The model also counts the first-column
// texts, so a view can ask whether a text is present without walking the rows.
class CListRowModel : public QAbstractTableModel {
    Q_OBJECT

public:
    CListRowModel(int columnCount, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void SetColumnTitle(int column, const QString& title);
    void SetColumnAlignment(int column, Qt::Alignment alignment);
    Qt::Alignment ColumnAlignment(int column) const;

    // The images rows refer to by index.
    void SetImages(const QList<QIcon>& images);
    QIcon Image(int index) const;
    bool HasImages() const { return !m_images.isEmpty(); }

    // Inserts a row before `position` (clamped to 0..count); returns its index.
    int InsertRow(int position, const QString& firstText, int image);
    bool RemoveRow(int row);
    // Removes `count` neighbouring rows from `first` on.
    bool RemoveRows(int first, int count);
    // Keeps the rows whose entry in `keep` is true, in one pass; attached views
    // are reset (their selection is lost).
    void KeepRows(const std::vector<bool>& keep);
    void RemoveAllRows();

    bool IsRow(int row) const { return row >= 0 && row < static_cast<int>(m_rows.size()); }
    // Empty for a row or column that does not exist.
    QString Text(int row, int column) const;
    bool SetText(int row, int column, const QString& text);
    // -1 for a row that does not exist.
    int ImageIndex(int row) const;
    bool SetImageIndex(int row, int image);
    qint64 Data(int row) const;
    bool SetData(int row, qint64 value);

    // Whether some row's first-column text is exactly `text`.
    bool ContainsFirstText(const QString& text) const { return m_firstTextCounts.contains(text); }

    // Reorders the rows: the row at new position i is the one that was at
    // `order[i]`. Selections and other persistent indexes follow their rows.
    void Reorder(const std::vector<int>& order);

    // Tells attached views that the texts of every row may look different.
    void RefreshAllRows();

private:
    struct Row {
        QList<QString> texts;
        int image = 0;
        qint64 data = 0;
    };

    void CountFirstText(const QString& text);
    void UncountFirstText(const QString& text);

    int m_columnCount;
    std::vector<Row> m_rows;
    QList<QString> m_titles;
    QList<Qt::Alignment> m_alignments;
    QList<QIcon> m_images;
    QHash<QString, int> m_firstTextCounts;
};
