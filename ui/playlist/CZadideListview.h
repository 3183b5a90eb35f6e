#pragma once

#include "ui/main/IPlaylistView.h"
#include "ui/playlist/CListViewEx.h"

#include <QPointer>

#include <functional>
#include <memory>

class QLabel;

// The playlist: one row per file to play, with the file's display name (its
// last path component, which no two rows share), its full path and whether it
// has been played, and the file's media kind as the row's icon.
//
// Files arrive by the open-file dialog, a folder scan, drops from the file
// manager and playlist files; rows are reordered by dragging them. A double
// click plays a row. The view chooses the next, previous or a random row when
// asked (WM_PLAYLIST_NAVIGATE) and asks the main window to play it, or to stop,
// with WM_PLAY_REQUEST.
class CZadideListview : public CListViewEx, public IPlaylistView {
    Q_OBJECT

public:
    enum Column { COLUMN_NAME = 0, COLUMN_PATH = 1, COLUMN_PLAYED = 2 };
    // Directions of MoveToItem (the wParam of WM_PLAYLIST_NAVIGATE).
    enum Direction { MOVE_NEXT = 0, MOVE_PREVIOUS = 1, MOVE_MEDIUM_ENDED = 2 };
    // Play-request codes besides the media kinds.
    static constexpr int REQUEST_NO_ITEM = 7;
    static constexpr int REQUEST_STOP = 9;
    // The current text after a stop; a plain text, not a row.
    static inline const QString NoCurrentItem = QStringLiteral("No");

    explicit CZadideListview(QWidget* parent = nullptr);
    ~CZadideListview() override;

    // Where play requests go (the main window).
    void SetMainWindow(QObject* mainWindow) { m_mainWnd = mainWindow; }
    QObject* MainWindow() const { return m_mainWnd; }

    // The last component of `path`: after the last "\" or "/", or after a drive
    // prefix ("C:") when there is neither.
    static QString DisplayName(const QString& path);

    // Adds a row for `path` with media kind `kind` before `position` (-1: at the
    // end). An empty path or one whose display name is already listed is
    // refused; returns whether a row was added.
    bool AddFile(const QString& path, int kind, int position = -1);
    // Adds the Flash movies of one folder (not of its subfolders), by name.
    void AddDirectory(const QString& folder);
    // Lets the user choose files and adds the images, sounds, videos and Flash movies.
    void AddFilesDialog() override;
    // The same choice, but the chosen files replace the rows; nothing changes
    // when none was chosen (or none can be played).
    bool ReplaceWithFilesDialog() override;
    // Adds the Flash movies among dropped paths after row `dropRow` in the order
    // given (at the end for -1).
    void DropFiles(const QStringList& paths, int dropRow);

    // Makes row `row` current, marks it played, scrolls it into view and asks the
    // main window to play it. A row the main window cannot open is marked as one
    // that cannot be played, and the next row plays instead.
    void PlayItem(int row) override;
    // Plays the first selected row, or row 0 when none is selected.
    void PlayFirstSelected() override;
    // Chooses the next (0 or 2), previous (1) or same row by the repeat and
    // shuffle options and plays it, or asks the main window to stop. Rows that
    // cannot be played are passed over; when none can, playback stops. With
    // shuffle and repeat on, a new round begins once every row was played.
    void MoveToItem(int direction);

    void RemoveSelected();
    void RemoveUnselected();
    // Deletes every row and asks the main window to stop.
    void RemoveAll();
    // Deletes every row and sends nothing.
    void DeleteAllRows() override;
    int GetItemCount() const override { return RowCount(); }

    QString ItemPath(int row) const { return ItemText(row, COLUMN_PATH); }
    // The row's media kind; 7 when there is no such row.
    int ItemKind(int row) const;
    bool IsPlayed(int row) const { return ItemText(row, COLUMN_PLAYED) == QLatin1String("1"); }
    // Whether every row is played; true for an empty list.
    bool AllPlayed() const;
    // Whether the row's file failed to open when it was last asked to play.
    // Such a row keeps its played mark, so a shuffled round never waits for it.
    bool CannotPlay(int row) const;

    // Moves row `dragIndex` as a row drag dropped on row `dropIndex` (-1: below
    // all rows) does. The moved row is selected and loses its played mark.
    void MoveRow(int dragIndex, int dropIndex);

    // The tool tip at a point of the viewport: the full path of the row there.
    QString ToolTipTextAt(const QPoint& viewportPoint) const;

    // Commands of the view's own menu (173); false for other ids.
    bool OnCommand(int id);

    // The random numbers shuffle draws from. By default the C library generator,
    // seeded from the millisecond clock each time a random row is chosen.
    void SetRandomSource(std::function<int()> draw) { m_randomDraw = std::move(draw); }

    bool IsDraggingRow() const { return m_dragging; }

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void OnRowDoubleClicked(int row) override;
    bool IsRowDimmed(int row) const override { return CannotPlay(row); }
    void OnClientWidthChanged(int width) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The files chosen in the "Open" dialog; empty when it was cancelled.
    QStringList ChooseFiles();
    void AddFiles(const QStringList& paths);
    void Stop();
    // Sends the play request; false when the main window could not open the file.
    bool RequestPlay(int kind, const QString& path);
    // PlayItem without the fallback: false when the row's file could not be opened.
    bool StartItem(int row);
    void MarkCannotPlay(int row, bool cannotPlay);
    // The row MoveToItem goes to from `current`; `stop` set when playback ends instead.
    int ChooseTarget(int current, int direction, bool* stop);
    int ChooseShuffledRow(int current, bool repeat, bool* stop);
    // A new shuffled round: the played marks go, except on rows that cannot be played.
    void ClearPlayedMarks();
    void BeginRowDrag(int row, const QPoint& globalPos);
    void TrackRowDrag(const QPoint& viewportPoint, const QPoint& globalPos);
    void EndRowDrag(const QPoint& viewportPoint);
    void CancelRowDrag();

    QPointer<QObject> m_mainWnd;
    std::unique_ptr<QLabel> m_dragImage;
    bool m_dragging = false;
    int m_dragIndex = -1;
    int m_dropIndex = -1;
    int m_pressRow = -1;
    QPoint m_pressPoint;
    std::function<int()> m_randomDraw;
};
