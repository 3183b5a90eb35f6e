#include "tests/app_wiring/AssembledWindowTest.h"

#include "engine/CMediaClassifier.h"
#include "engine/CMediaPlayer.h"
#include "res/CommandIds.h"
#include "tests/support/ScriptedShell.h"
#include "tests/support/SwfWriter.h"
#include "ui/bookmarks/CBookmarkListview.h"
#include "ui/main/CPlayerDlg.h"
#include "ui/main/CTrackBar.h"
#include "ui/playlist/CPlaylistDlg.h"
#include "ui/playlist/CZadideListview.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The main window as the program builds it, with two movies in its playlist,
// the first playing; keys arrive as the window system delivers them.
class MainWindowInputTest : public AssembledWindowTest {
protected:
    void SetUp() override
    {
        m_session.settings.forwardType = 0;
        m_session.settings.forwardTimeValue = 50;
        AssembledWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        m_window->show();
        m_window->activateWindow();
        QCoreApplication::processEvents();
        for (const char* name : {"a.swf", "b.swf"}) {
            SwfWriter writer(320, 240, 12);
            writer.emptyFrames(600);
            ASSERT_TRUE(writer.save(m_dir.filePath(name)));
            ASSERT_TRUE(Playlist()->AddFile(m_dir.filePath(name), MEDIA_FLASH));
        }
        Playlist()->PlayItem(0);
        ASSERT_EQ(Player()->State(), PS_PLAYING);
    }

    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Into the window, as the window system hands keys over: shortcuts first.
        QTest::keyClick(m_window->windowHandle(), static_cast<Qt::Key>(key), modifiers);
        QCoreApplication::processEvents();
    }

    CZadideListview* Playlist() const { return m_assembly->PlaylistWindow()->PlaylistView(); }
    long Frame() const { return Player()->ShownFlashFrame(); }
    CTrackBar* VolumeSlider() const
    {
        return static_cast<CTrackBar*>(m_window->Control(ids::IDC_VOLUME_SLIDER));
    }
};

TEST_F(MainWindowInputTest, TransportKeys)
{
    // A focused button does not take the space bar for itself.
    m_window->Control(ids::IDC_STOP)->setFocus();
    Press(Qt::Key_Space);
    EXPECT_EQ(Player()->State(), PS_PAUSED);
    Press(Qt::Key_Space);
    EXPECT_EQ(Player()->State(), PS_PLAYING);

    const long before = Frame();
    Press(Qt::Key_Right);
    EXPECT_GE(Frame(), before + 50);
    const long forward = Frame();
    Press(Qt::Key_Left);
    EXPECT_LE(Frame(), forward - 50 + 2);  // a tick may have passed

    // One frame at a time while paused; playing, the keys do nothing.
    Press(Qt::Key_Space);
    ASSERT_EQ(Player()->State(), PS_PAUSED);
    const long paused = Frame();
    Press(Qt::Key_Period);
    Press(Qt::Key_Period);
    EXPECT_EQ(Frame(), paused + 2);
    Press(Qt::Key_Comma);
    EXPECT_EQ(Frame(), paused + 1);
    EXPECT_EQ(Player()->State(), PS_PAUSED);

    Press(Qt::Key_PageDown);
    EXPECT_TRUE(Player()->CurrentFile().endsWith("b.swf"));
    Press(Qt::Key_PageUp);
    EXPECT_TRUE(Player()->CurrentFile().endsWith("a.swf"));
}

TEST_F(MainWindowInputTest, WindowAndVolumeKeys)
{
    for (int key : {Qt::Key_F, Qt::Key_F11}) {
        Press(key);
        EXPECT_TRUE(Player()->IsFullScreen()) << key;
        Press(key);
        EXPECT_FALSE(Player()->IsFullScreen()) << key;
    }

    VolumeSlider()->setRange(0, 100);
    VolumeSlider()->setPageStep(10);
    VolumeSlider()->setValue(50);
    VolumeSlider()->setFocus();  // a focused slider does not take the arrows for itself
    Press(Qt::Key_Up);
    EXPECT_EQ(VolumeSlider()->value(), 60);
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    EXPECT_EQ(VolumeSlider()->value(), 40);

    Press(Qt::Key_M);
    EXPECT_TRUE(m_window->IsMuted());
    Press(Qt::Key_M);
    EXPECT_FALSE(m_window->IsMuted());
}

TEST_F(MainWindowInputTest, CtrlKeysOpenBookmarkAndQuit)
{
    m_shell.fileAnswers.push_back({m_dir.filePath("b.swf")});
    Press(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(m_shell.choosers.size(), 1u);
    EXPECT_TRUE(Player()->CurrentFile().endsWith("b.swf"));

    m_shell.dialogScripts.push_back([](QDialog&) { return QDialog::Accepted; });
    Press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(m_assembly->BookmarkList()->RowCount(), 1);

    Press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(Player(), nullptr);  // shut down as the close button does
}

TEST_F(MainWindowInputTest, AMovieDroppedOnTheMainWindowIsAddedAndPlays)
{
    SwfWriter writer(320, 240, 12);
    writer.emptyFrames(100);
    const QString dropped = m_dir.filePath("dropped.swf");
    ASSERT_TRUE(writer.save(dropped));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped), QUrl::fromLocalFile(m_dir.filePath("notes.txt"))});
    QWidget* picture = m_window->VideoView();
    const QPoint at = picture->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window.get(), &drop);

    // At the end of the list, as a drop on the playlist adds it; the text file is not taken.
    ASSERT_EQ(Playlist()->GetItemCount(), 3);
    EXPECT_EQ(Playlist()->ItemPath(2), dropped);
    EXPECT_EQ(Player()->CurrentFile(), dropped);
    EXPECT_EQ(Player()->State(), PS_PLAYING);
}

}  // namespace
