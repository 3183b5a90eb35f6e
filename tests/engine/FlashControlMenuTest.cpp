/*
 * Checks the context menu of CShockwaveflash1 and where its commands go. The fixture connects the
 * control to two recording windows and a fake bookmark list. Tests change the settings or titles,
 * build the menu and inspect it, or send a command id and look at which recorder received it. The
 * last test plays a generated movie and saves a frame as an image file.
 */
#include "EngineDoubles.h"

#include "core/PlayerSettings.h"
#include "engine/CShockwaveflash1.h"
#include "engine/MediaPlayerSlot.h"
#include "res/CommandIds.h"
#include "res/PopupMenu181.h"
#include "tests/support/ScriptedShell.h"
#include "tests/support/SwfWriter.h"

#include <QDir>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Looks only at the menu's direct entries and returns null if none matches. The menu passed in
// must not be null, so a nested call relies on the outer submenu being there.
QMenu* SubMenu(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->menu() && action->text() == text)
            return action->menu();
    return nullptr;
}

class FlashControlMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        flash.SetMainWindow(&mainWindow);
        flash.SetPlaylistWindow(&playlistWindow);
        flash.SetBookmarkList(&bookmarks);
    }

    // The members are destroyed in reverse order, so flash goes first, while the settings, player,
    // windows and bookmarks it was given still exist.
    PlayerSettings settings;
    MediaPlayerSlot player;
    MessageRecorder mainWindow;
    MessageRecorder playlistWindow;
    FakeBookmarks bookmarks;
    CShockwaveflash1 flash{settings, player};
};

TEST_F(FlashControlMenuTest, BookmarkMenuHoldsOnlyItsFixedItemsWithoutBookmarks)
{
    QMenu* bookmark = SubMenu(SubMenu(flash.BuildContextMenu(), QStringLiteral("PlayList")),
                              QStringLiteral("Bookmark"));
    ASSERT_NE(bookmark, nullptr);
    const auto items = bookmark->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Add to bookmark"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Delete from bookmark"));
    EXPECT_TRUE(items[2]->isSeparator());
}

TEST_F(FlashControlMenuTest, BookmarkTitlesFollowTheSeparator)
{
    bookmarks.titles = {QStringLiteral("开场"), QStringLiteral("Middle"), QStringLiteral("End")};
    QMenu* bookmark = SubMenu(SubMenu(flash.BuildContextMenu(), QStringLiteral("PlayList")),
                              QStringLiteral("Bookmark"));
    ASSERT_NE(bookmark, nullptr);
    const auto items = bookmark->actions();
    ASSERT_EQ(items.size(), 6);
    for (int i = 0; i < 3; ++i) {
        // The first three entries are the two fixed items and the separator, so title i sits at 3
        // + i. Its command id is the first bookmark id plus i, which is how OnCommand finds the
        // index again.
        EXPECT_EQ(items[3 + i]->text(), bookmarks.titles[i]);
        EXPECT_EQ(res::CommandIdOf(items[3 + i]), ids::ID_BOOKMARK_ITEM_FIRST + i);
    }
}

TEST_F(FlashControlMenuTest, PlaylistOptionsAreCheckedFromTheSettings)
{
    settings.playlistAutoSave = 0;
    settings.playlistShuffle = 1;
    settings.playlistLoopPlay = 1;
    settings.playlistAutoPlay = 2;  // only 1 counts as on
    // The menu is built after the settings are changed, because the check marks are set from them
    // at that time.
    QMenu* pop = flash.BuildContextMenu();
    EXPECT_FALSE(res::FindCommand(pop, ids::ID_AUTO_SAVE_PLAYLIST)->isChecked());
    EXPECT_TRUE(res::FindCommand(pop, ids::ID_SHUFFLE_PLAYLIST)->isChecked());
    EXPECT_TRUE(res::FindCommand(pop, ids::ID_REPEAT_PLAYLIST)->isChecked());
    EXPECT_FALSE(res::FindCommand(pop, ids::ID_PLAY_WHEN_LOADED)->isChecked());
    // No DVD is open: no "DVD" entry.
    EXPECT_EQ(SubMenu(pop, QStringLiteral("DVD")), nullptr);
}

TEST_F(FlashControlMenuTest, CommandsReachTheirWindowsWhateverTheNumberOfBookmarks)
{
    // Twelve bookmarks take up twelve consecutive ids. The fixed commands below must still go to
    // their own windows and not be taken for bookmarks.
    for (int i = 0; i < 12; ++i)
        bookmarks.titles << QStringLiteral("mark %1").arg(i);
    flash.BuildContextMenu();

    struct Case {
        int id;
        MessageRecorder* receiver;
    };
    const Case cases[] = {
        {ids::IDC_PLAY, &mainWindow},          {ids::IDC_STOP, &mainWindow},
        {ids::IDC_PREVIOUS, &mainWindow},      {ids::IDC_NEXT, &mainWindow},
        {ids::IDC_MUTE, &mainWindow},          {ids::ID_FULL_SCREEN, &mainWindow},
        {ids::ID_FILE_OPEN, &mainWindow},      {ids::ID_TRAY_CLOSE, &mainWindow},
        {ids::ID_ADD_BOOKMARK, &mainWindow},   {ids::ID_VOLUME_DOWN, &mainWindow},
        {ids::ID_SAVE_PLAYLIST_AS, &playlistWindow}, {ids::ID_SORT_BY_FOLDER_REVERSED, &playlistWindow},
        {ids::ID_ADD_DIRECTORY, &playlistWindow},    {ids::ID_PLAY_WHEN_LOADED, &playlistWindow},
    };
    for (const Case& c : cases) {
        mainWindow.messages.clear();
        playlistWindow.messages.clear();
        EXPECT_TRUE(flash.OnCommand(c.id)) << c.id;
        // The counts are read straight after OnCommand with no event loop run in between, so the
        // message has to be delivered directly. The total of 1 shows that the other window
        // received nothing.
        EXPECT_EQ(c.receiver->Count(WM_COMMAND, c.id), 1) << c.id;
        EXPECT_EQ(mainWindow.messages.size() + playlistWindow.messages.size(), 1u) << c.id;
    }
    EXPECT_TRUE(bookmarks.jumps.empty());

    // With twelve bookmarks 11 is the last valid index, so first + 11 jumps and first + 12 is
    // refused.
    EXPECT_TRUE(flash.OnCommand(ids::ID_BOOKMARK_ITEM_FIRST + 11));
    EXPECT_EQ(bookmarks.jumps, std::vector<int>{11});
    // Past the last bookmark, and unknown commands, go nowhere.
    EXPECT_FALSE(flash.OnCommand(ids::ID_BOOKMARK_ITEM_FIRST + 12));
    EXPECT_FALSE(flash.OnCommand(41100));
    EXPECT_EQ(bookmarks.jumps.size(), 1u);
}

}  // namespace

TEST_F(FlashControlMenuTest, SaveFrameAsImageWritesTheShownPictureIntoTheCaptureFolder)
{
    QTemporaryDir folder;
    const QString movie = folder.filePath("green.swf");
    // A movie with only a green background makes the colour of the saved picture predictable.
    SwfWriter writer(200, 100, 12.0);
    writer.setBackground(0, 200, 0).emptyFrames(10);
    ASSERT_TRUE(writer.save(movie));
    ScriptedShell shell;

    // Nothing loaded: the item is there but greyed.
    EXPECT_FALSE(res::FindCommand(flash.BuildContextMenu(), ids::ID_SAVE_FRAME_IMAGE)->isEnabled());

    // The control has the same 2:1 shape as the 200 by 100 movie but another size, so the picture
    // size below shows that the frame is saved as displayed, not at the movie's own size.
    flash.resize(300, 150);
    flash.SetMovie(movie);
    // The menu is built again because whether the item is enabled depends on the movie being
    // loaded at that time.
    EXPECT_TRUE(res::FindCommand(flash.BuildContextMenu(), ids::ID_SAVE_FRAME_IMAGE)->isEnabled());

    // Without a capture folder the person is told, and nothing is written.
    settings.captureImagePath = folder.filePath("missing");
    // The command counts as handled even though saving fails; the failure is reported only through
    // the message.
    EXPECT_TRUE(flash.OnCommand(ids::ID_SAVE_FRAME_IMAGE));
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_TRUE(shell.messages[0].text.startsWith("Cannot save the frame")) << shell.messages[0].text.toStdString();

    settings.captureImagePath = folder.path();
    EXPECT_TRUE(flash.OnCommand(ids::ID_SAVE_FRAME_IMAGE));
    EXPECT_TRUE(flash.OnCommand(ids::ID_SAVE_FRAME_IMAGE));  // a second one does not replace the first
    const QStringList saved = QDir(folder.path()).entryList({"KorvaneCapture*.png"}, QDir::Files);
    // Two files from two commands show that the second save chose a new name.
    ASSERT_EQ(saved.size(), 2);
    const QImage picture(folder.filePath(saved.front()));
    EXPECT_EQ(picture.size(), QSize(300, 150));
    EXPECT_EQ(picture.pixelColor(150, 75), QColor(0, 200, 0));
}
