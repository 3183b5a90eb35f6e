#pragma once

#include "engine/IBookmarkList.h"
#include "res/CommandIds.h"
#include "ui/playlist/CListViewEx.h"

#include <memory>

class IBookmarkEngine;
class QMenu;

// The bookmarks of the open medium: one row per bookmark with its title, its
// frame, its id and (hidden) the frame jumps go to. The rows are the only copy;
// the media player loads them from the medium's bookmark file when it opens the
// medium and saves them when it closes it.
class CBookmarkListview : public CListViewEx, public IBookmarkList {
    Q_OBJECT

public:
    static constexpr int IDR_BOOKMARK_MENU = 177;
    static constexpr int IDB_BOOKMARK_IMAGES = 178;
    // Commands of menu 177.
    static constexpr int ID_BOOKMARK_ADD = ids::ID_BOOKMARK_ADD;
    static constexpr int ID_BOOKMARK_RENAME = ids::ID_BOOKMARK_RENAME;
    static constexpr int ID_BOOKMARK_DELETE = ids::ID_BOOKMARK_DELETE;
    static constexpr int ID_BOOKMARK_EMPTY = ids::ID_BOOKMARK_EMPTY;

    enum Column { COL_TITLE = 0, COL_FRAME = 1, COL_ID = 2, COL_JUMP_FRAME = 3 };

    // Asks the application's media player for frames and jumps.
    explicit CBookmarkListview(QWidget* parent = nullptr);
    // Asks `engine` (not owned) instead.
    CBookmarkListview(IBookmarkEngine* engine, QWidget* parent);
    ~CBookmarkListview() override;

    // --- IBookmarkList ---
    // A file that exists but cannot be read is reported once and remembered:
    // SaveBookmarks never writes over it or deletes it.
    void LoadBookmarks(const QString& path) override;
    // A failure is reported once per folder and cause; the file keeps what it held.
    void SaveBookmarks(const QString& path) override;
    void RemoveAllBookmarks() override;
    int BookmarkCount() const override;
    QString BookmarkTitle(int index) const override;
    void GoToBookmark(int index) override;
    void AddBookmarkInteractive() override;
    void DeleteSelectedBookmark() override;

    // Appends a bookmark; an empty title becomes "Title-<id>".
    void AddBookmark(int frame, const QString& title);
    // Asks for a new title of the selected bookmark; an empty answer keeps the old one.
    void RenameSelectedBookmark();
    // One more than the id of the last row, 0 for an empty list.
    int NextBookmarkId() const;
    // The title offered for the next bookmark: "标签-<id>".
    QString NextBookmarkName() const;
    // The frame a jump to bookmark `index` goes to; 0 when there is none.
    int BookmarkFrame(int index) const;

    // The commands of the list's pop-up (menu 177); true when `id` is one of them.
    bool OnCommand(int id);

    // The pop-up "BookMark" of menu 177, kept for the life of the list.
    QMenu* BookmarkMenu() const { return m_menu; }
    // Sets the pop-up's items as they show now; false when no pop-up shows at all
    // (nothing open, or a DVD).
    bool UpdateMenuItems();

protected:
    bool event(QEvent* event) override;
    void OnRowDoubleClicked(int row) override;
    void OnContextMenu(int row, const QPoint& globalPos) override;

private:
    void SetUpColumns();
    void CreateMenu();
    void AppendRow(const QString& title, const QString& frame, const QString& id,
                   const QString& jumpFrame);
    QWidget* MessageParent();

    std::unique_ptr<IBookmarkEngine> m_ownEngine;
    IBookmarkEngine* m_engine;
    QMenu* m_menu = nullptr;
    QString m_readFile;    // the file the rows were read from
    QString m_unreadFile;  // the file that was there to read but could not be read
};
