#include "tests/app_wiring/AssembledWindowTest.h"

#include "app/OpenPaths.h"
#include "ui/playlist/CPlaylistDlg.h"
#include "ui/playlist/CZadideListview.h"
#include "core/AppMessage.h"
#include "engine/CMediaClassifier.h"
#include "engine/CMediaPlayer.h"
#include "platform/dvd/DvdGraph.h"
#include "platform/shell/DeviceMonitor.h"
#include "res/CommandIds.h"
#include "res/DvdCommandIds.h"
#include "res/PopupMenu181.h"
#include "tests/platform/dvd/DvdFixture.h"
#include "tests/support/ScriptedShell.h"
#include "tests/support/WaitUntil.h"
#include "ui/main/CPlayerDlg.h"
#include "ui/main/CTrackBar.h"
#include "ui/main/CVideoView.h"
#include "ui/main/MainMenuBar.h"
#include "ui/main/RidoraStatus.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 10000;

// The program's main window with the DVD in it, built as the program builds it.
class DvdPlayerWindowTest : public AssembledWindowTest {
protected:
    void SetUp() override
    {
        REQUIRE_DVD_FIXTURES();
        QDir(m_dir.path()).mkpath("captures");
        m_session.settings.captureImagePath = m_dir.filePath("captures");
        AssembledWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        m_window->resize(800, 600);
        m_window->show();
        QCoreApplication::processEvents();
    }

    // Opens `path` as the command line, a second start and a drop on the window do;
    // true when a DVD plays.
    bool OpenDvd(const QString& path)
    {
        OpenPaths(*m_assembly->PlaylistWindow()->PlaylistView(), {path});
        return Player()->HasMedia() && Player()->GetKind() == MEDIA_DVD;
    }
    CVideoView* View() const { return m_window->VideoView(); }
    CTrackBar* SeekSlider() const { return static_cast<CTrackBar*>(m_window->Control(ids::IDC_SEEK_SLIDER)); }
    QString MiddleColour() const
    {
        return Player()->DvdControl() ? middleColour(Player()->DvdControl()->currentFrame()) : QString();
    }
    bool WaitForColour(const QString& colour) { return WaitUntil([&] { return MiddleColour() == colour; }, kWaitMs); }
    bool WaitForTitle(unsigned long title, unsigned long chapter = 1)
    {
        return WaitUntil([&] { return Player()->DvdTitle() == title && Player()->DvdChapter() == chapter; }, kWaitMs);
    }

    // The item with `id` in the video view's pop-up (the "DVD" root included).
    QAction* PopupItem(int id) { return res::FindCommand(View()->BuildPopupMenu(), id); }
    // Chooses the pop-up item `id` as a person does: the view carries out the command.
    void Choose(int id)
    {
        ASSERT_NE(PopupItem(id), nullptr) << id;
        View()->OnCommand(id);
    }
    QStringList CheckedTexts(QMenu* menu) const
    {
        QStringList texts;
        for (QAction* item : menu->actions())
            if (item->isChecked())
                texts << item->text();
        return texts;
    }
    QMenu* DvdSubmenu(const QString& text)
    {
        for (QAction* item : Player()->DvdMenu()->actions())
            if (item->text() == text)
                return item->menu();
        return nullptr;
    }

    // A left click on the view where the picture point `picture` (in the
    // disc's 352 x 240 menu picture) is shown.
    void ClickPicturePoint(QPoint picture)
    {
        const QWidget* video = View()->findChild<QWidget*>(QStringLiteral("DvdVideoWindow"));
        ASSERT_NE(video, nullptr);
        const QRect shown = video->geometry();
        const QPoint at(shown.x() + (picture.x() * shown.width() + shown.width() / 2) / 352,
                        shown.y() + (picture.y() * shown.height() + shown.height() / 2) / 240);
        const QPoint global = View()->mapToGlobal(at);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(global), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(View(), &move);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(global), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(View(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(global), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(View(), &release);
    }

    // Plays the menu image up to its menu: grey, still, with its menus filled.
    void ReachMenu()
    {
        ASSERT_TRUE(OpenDvd(dvdFixture(QStringLiteral("menu"))));
        ASSERT_EQ(Player()->GetKind(), MEDIA_DVD);
        ASSERT_TRUE(WaitUntil([&] { return Player()->DvdDomain() == dvd::DVD_DOMAIN_VideoManagerMenu; }, kWaitMs));
        ASSERT_TRUE(WaitForColour(QStringLiteral("grey")));
    }

    bool MessageShown(const QString& text) const
    {
        for (const auto& message : m_shell.messages)
            if (message.text == text)
                return true;
        return false;
    }
};

TEST_F(DvdPlayerWindowTest, FirstPlayChainLeadsIntoTheMenuAndAClickedButtonStartsItsTitle)
{
    ReachMenu();
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Korvane "));
    EXPECT_TRUE(m_window->IsPositionTimerRunning());

    // The menus were filled at the first-play chain.
    QStringList titles;
    for (QAction* item : DvdSubmenu(QStringLiteral("Tilte"))->actions())
        titles << item->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Title 1"), QStringLiteral("Title 2")}));
    for (const char* name : {"Tilte", "Chapter", "Angle", "Audio", "Subpicture", "Language", "Presentation"})
        EXPECT_NE(DvdSubmenu(QLatin1String(name)), nullptr) << name;

    ClickPicturePoint({250, 120});  // the second button
    ASSERT_TRUE(WaitForTitle(2));
    EXPECT_TRUE(WaitForColour(QStringLiteral("blue")));
    EXPECT_EQ(CheckedTexts(DvdSubmenu(QStringLiteral("Tilte"))), QStringList{QStringLiteral("Title 2")});
    // The caption and the slider follow the title: 4 seconds long.
    EXPECT_TRUE(WaitUntil([&] { return m_window->windowTitle() == QStringLiteral("Korvane  [Title 2 Chapter 1] "); },
                          kWaitMs))
        << m_window->windowTitle().toStdString();
    EXPECT_EQ(SeekSlider()->maximum(), 4);
    EXPECT_TRUE(SeekSlider()->isEnabled());
    EXPECT_TRUE(WaitUntil([&] { return SeekSlider()->value() >= 1; }, kWaitMs));
}

TEST_F(DvdPlayerWindowTest, AClickFindsItsButtonInAResizedLetterboxedWindow)
{
    ReachMenu();
    // A wide window: the picture keeps its shape, with black beside it.
    m_window->resize(1200, 500);
    QCoreApplication::processEvents();
    const QWidget* video = View()->findChild<QWidget*>(QStringLiteral("DvdVideoWindow"));
    ASSERT_NE(video, nullptr);
    EXPECT_GT(video->x(), 0);
    EXPECT_LT(video->width(), View()->width());
    // The next picture is made at the new size.
    ASSERT_TRUE(WaitUntil([&] { return Player()->DvdControl()->currentFrame().size() == video->size(); }, kWaitMs));
    ClickPicturePoint({100, 120});  // the first button
    ASSERT_TRUE(WaitForTitle(1));
    EXPECT_TRUE(WaitForColour(QStringLiteral("red")));
}

TEST_F(DvdPlayerWindowTest, PopupMenusSwitchTitlesChaptersAndAudioWithTheirCheckMarks)
{
    ReachMenu();
    // The "DVD" root ends the video view's pop-up.
    QMenu* pop = View()->BuildPopupMenu();
    ASSERT_FALSE(pop->actions().isEmpty());
    EXPECT_EQ(pop->actions().last()->text(), QStringLiteral("DVD"));
    EXPECT_EQ(pop->actions().last()->menu(), Player()->DvdMenu());

    Choose(ids::ID_DVD_TITLE_FIRST + 1);
    ASSERT_TRUE(WaitForTitle(1));
    EXPECT_TRUE(WaitForColour(QStringLiteral("red")));
    EXPECT_EQ(CheckedTexts(DvdSubmenu(QStringLiteral("Tilte"))), QStringList{QStringLiteral("Title 1")});
    EXPECT_EQ(SeekSlider()->maximum(), 4);

    // The chapter menu lists the title's chapters; choosing one shows its colour.
    ASSERT_TRUE(WaitUntil([&] { return DvdSubmenu(QStringLiteral("Chapter"))->actions().size() == 2; }, kWaitMs));
    Choose(ids::ID_DVD_CHAPTER_FIRST + 2);
    EXPECT_TRUE(WaitForColour(QStringLiteral("green")));
    EXPECT_TRUE(WaitUntil([&] {
        return CheckedTexts(DvdSubmenu(QStringLiteral("Chapter"))) == QStringList{QStringLiteral("Chapter 2")};
    }, kWaitMs));
    EXPECT_TRUE(WaitUntil([&] { return m_window->windowTitle() == QStringLiteral("Korvane  [Title 1 Chapter 2] "); },
                          kWaitMs))
        << m_window->windowTitle().toStdString();

    // Audio: English and French; the French stream is chosen and checked.
    QMenu* audio = DvdSubmenu(QStringLiteral("Audio"));
    QStringList languages;
    for (QAction* item : audio->actions())
        languages << item->text();
    EXPECT_EQ(languages, (QStringList{QStringLiteral("English"), QStringLiteral("French")}));
    EXPECT_EQ(CheckedTexts(audio), QStringList{QStringLiteral("English")});
    Choose(ids::ID_DVD_AUDIO_FIRST + 1);
    EXPECT_TRUE(WaitUntil([&] { return CheckedTexts(audio) == QStringList{QStringLiteral("French")}; }, kWaitMs));

    // One subpicture stream; one angle, greyed and checked.
    EXPECT_EQ(res::FindCommand(DvdSubmenu(QStringLiteral("Subpicture")), ids::ID_DVD_SUBPICTURE_FIRST)->text(),
              QStringLiteral("English"));
    QAction* angle = res::FindCommand(DvdSubmenu(QStringLiteral("Angle")), ids::ID_DVD_ANGLE_FIRST);
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->text(), QStringLiteral("Default Angle"));
    EXPECT_TRUE(angle->isChecked());
    EXPECT_FALSE(angle->isEnabled());

    // Another title from the menu: the chapter menu is emptied until its first chapter.
    Choose(ids::ID_DVD_TITLE_FIRST + 2);
    ASSERT_TRUE(WaitForTitle(2));
    EXPECT_TRUE(WaitForColour(QStringLiteral("blue")));
    EXPECT_EQ(CheckedTexts(DvdSubmenu(QStringLiteral("Tilte"))), QStringList{QStringLiteral("Title 2")});
}

TEST_F(DvdPlayerWindowTest, DvdButtonShowsTheTitleMenuOnlyWithADvd)
{
    SendCommand(m_window.get(), ids::IDC_DVD_MENU);
    EXPECT_TRUE(MessageShown(QStringLiteral("Please Insert DVD first.")));
}

TEST_F(DvdPlayerWindowTest, AForbiddenChapterChangeListsTheAllowedOperations)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(OpenDvd(chapterLockedDisc(scratch)));
    ASSERT_TRUE(WaitForColour(QStringLiteral("grey")));
    Choose(ids::ID_DVD_TITLE_FIRST + 1);
    ASSERT_TRUE(WaitForTitle(1));
    ASSERT_TRUE(WaitForColour(QStringLiteral("red")));
    ASSERT_TRUE(WaitUntil([&] { return DvdSubmenu(QStringLiteral("Chapter"))->actions().size() == 2; }, kWaitMs));
    // The disc's mask arrives as an event before the choice.
    WaitUntil([] { return false; }, 300);
    Choose(ids::ID_DVD_CHAPTER_FIRST + 2);
    ASSERT_FALSE(m_shell.messages.empty());
    const auto& box = m_shell.messages.back();
    EXPECT_EQ(box.caption, QStringLiteral("Requested action prevented by DVD"));
    EXPECT_TRUE(box.text.startsWith(QStringLiteral(
        "Changing Chapter is not valid at this time (prohibited by DVD).\n\n"
        "The valid user operations (UOPS) allowed now are:\n")));
    EXPECT_TRUE(box.text.contains(QStringLiteral("\tUOP_FLAG_Play_Title\n")));
    EXPECT_FALSE(box.text.contains(QStringLiteral("\tUOP_FLAG_Play_Chapter\n")));
    EXPECT_FALSE(box.text.contains(QStringLiteral("\tUOP_FLAG_PlayNext_Chapter\n")));
    EXPECT_EQ(MiddleColour(), QStringLiteral("red"));
}

TEST_F(DvdPlayerWindowTest, ADiscWithoutFirstPlayChainStartsTitleOne)
{
    ASSERT_TRUE(OpenDvd(dvdFixture(QStringLiteral("nofp"))));
    ASSERT_TRUE(WaitForTitle(1));
    EXPECT_TRUE(WaitForColour(QStringLiteral("red")));
}

TEST_F(DvdPlayerWindowTest, TheIsoImageAndTheVideoTsFolderPlayAsDvds)
{

    for (const QString& path : {dvdFixture(QStringLiteral("menu.iso")),
                                dvdFixture(QStringLiteral("menu")) + QStringLiteral("/VIDEO_TS")}) {
        ASSERT_TRUE(OpenDvd(path)) << path.toStdString();
        EXPECT_EQ(m_assembly->PlaylistWindow()->PlaylistView()->GetItemCount(), 0);
        EXPECT_EQ(Player()->GetKind(), MEDIA_DVD);
        EXPECT_TRUE(WaitForColour(QStringLiteral("grey"))) << path.toStdString();
    }
}

TEST_F(DvdPlayerWindowTest, ADamagedImageIsReportedAndLeavesTheWindowReady)
{
    QTemporaryDir scratch;
    const QString disc = copyDvdFixture(QStringLiteral("menu"), scratch);
    for (const char* file : {"VTS_01_0.IFO", "VTS_01_0.BUP"}) {
        QFile ifo(disc + QStringLiteral("/VIDEO_TS/") + QLatin1String(file));
        ASSERT_TRUE(ifo.open(QIODevice::ReadWrite));
        ifo.write(QByteArray(64, '\xA5'));
    }
    EXPECT_FALSE(OpenDvd(disc));
    ASSERT_FALSE(m_shell.messages.empty());
    EXPECT_EQ(m_shell.messages.back().caption, QStringLiteral("Partial DVD render failure!"));
    EXPECT_TRUE(m_shell.messages.back().text.contains(QStringLiteral("* Specified DVD-Video volume was invalid!\n")));
    EXPECT_FALSE(Player()->HasMedia());
    EXPECT_EQ(Player()->GetKind(), MEDIA_CLOSED);
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Korvane"));
    EXPECT_EQ(m_window->StatusPanel()->StatusText(), QStringLiteral("Ready"));
    EXPECT_FALSE(SeekSlider()->isEnabled());
    EXPECT_EQ(View()->findChild<QWidget*>(QStringLiteral("DvdVideoWindow")), nullptr);
    // The window goes on: the good image plays.
    ReachMenu();
}

// Reads a little-endian 32-bit field of a file.
quint32 Field32(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

TEST_F(DvdPlayerWindowTest, CaptureWritesTheFrameAsABitmapAndFilesItInTheCaptureFolder)
{
    SendCommand(m_window.get(), ids::IDC_CAPTURE);
    EXPECT_TRUE(MessageShown(QStringLiteral("Only available when playing video.")));

    ASSERT_TRUE(OpenDvd(dvdFixture(QStringLiteral("nofp"))));
    ASSERT_TRUE(WaitForColour(QStringLiteral("red")));
    m_shell.messages.clear();
    // The capture command is in the picture's pop-up menu.
    ASSERT_NE(PopupItem(ids::IDC_CAPTURE), nullptr);
    EXPECT_EQ(PopupItem(ids::IDC_CAPTURE)->text(), QStringLiteral("Capture Frame"));
    Choose(ids::IDC_CAPTURE);
    EXPECT_EQ(Player()->State(), PS_PAUSED);
    ASSERT_EQ(m_shell.messages.size(), 1u);
    EXPECT_EQ(m_shell.messages[0].text, QStringLiteral("Capture has saved。"));

    QFile temporary(QDir(m_session.settings.tempPath).filePath(QStringLiteral("~capture.bmp")));
    ASSERT_TRUE(temporary.open(QIODevice::ReadOnly));
    const QByteArray bytes = temporary.readAll();
    ASSERT_GT(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(Field32(bytes, 2), quint32(bytes.size()));
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 6), 0);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 8), 0);
    EXPECT_EQ(Field32(bytes, 10), 54u);  // 40-byte info header, no colour table
    const QImage picture = QImage::fromData(bytes, "BMP");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(middleColour(picture), QStringLiteral("red"));

    const QStringList filed = QDir(m_session.settings.captureImagePath)
                                  .entryList({QStringLiteral("KorvaneCapture*.bmp")}, QDir::Files);
    ASSERT_EQ(filed.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^KorvaneCapture\\d{14}\\.bmp$")).match(filed[0]).hasMatch());
    QFile copy(QDir(m_session.settings.captureImagePath).filePath(filed[0]));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), bytes);

    // Asked for a folder and cancelled: nothing more is filed. The paused
    // disc plays again first.
    m_session.settings.captureImageStore = 0;
    m_shell.messages.clear();
    SendCommand(m_window.get(), ids::IDC_CAPTURE);
    EXPECT_EQ(Player()->State(), PS_PLAYING);
    ASSERT_EQ(m_shell.messages.size(), 2u);
    EXPECT_EQ(m_shell.messages[1].text, QStringLiteral("You don't give directory."));
    EXPECT_EQ(QDir(m_session.settings.captureImagePath).entryList(QDir::Files).size(), 1);

    // A folder that cannot take the copy.
    m_shell.folderAnswers.push_back(m_dir.filePath(QStringLiteral("no/such/folder")));
    m_shell.messages.clear();
    SendCommand(m_window.get(), ids::IDC_CAPTURE);
    ASSERT_EQ(m_shell.messages.size(), 2u);
    EXPECT_EQ(m_shell.messages[1].text, QStringLiteral("CaptureVideoFile err"));
}

TEST_F(DvdPlayerWindowTest, FileMenuCarriesTheDvdItemsAndOpensAChosenImage)
{
    QAction* play = m_assembly->MenuBar()->Command(ids::IDC_PLAY_DVD);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->text(), QStringLiteral("Play DVD"));
    QAction* open = m_assembly->MenuBar()->Command(ids::ID_OPEN_DVD_FOLDER);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("Open DVD Folder or Image..."));

    // The settings name the DVD source "Play DVD" plays.
    m_session.settings.dvdSource = dvdFixture(QStringLiteral("nofp"));
    play->trigger();
    EXPECT_TRUE(WaitForColour(QStringLiteral("red")));

    m_shell.fileAnswers.push_back({dvdFixture(QStringLiteral("menu.iso"))});
    open->trigger();
    ASSERT_TRUE(WaitUntil([&] { return Player()->DvdDomain() == dvd::DVD_DOMAIN_VideoManagerMenu; }, kWaitMs));
    EXPECT_TRUE(WaitForColour(QStringLiteral("grey")));

    // A file that is no DVD is refused with a message and changes nothing.
    m_shell.fileAnswers.push_back({m_dir.filePath(QStringLiteral("temp"))});
    open->trigger();
    EXPECT_TRUE(MessageShown(QStringLiteral("This is neither a DVD folder nor a DVD image.")));
    EXPECT_EQ(Player()->GetKind(), MEDIA_DVD);
}

TEST_F(DvdPlayerWindowTest, ADvdPutIntoADrivePlaysAndTakingItOutClosesIt)
{
    auto owned = std::make_unique<shell::DeviceMonitor>();
    shell::DeviceMonitor* monitor = owned.get();
    m_window->AttachDeviceMonitor(std::move(owned));
    // The authored image stands in for the drive's device.
    const QString drive = dvdFixture(QStringLiteral("menu"));
    using Change = shell::DiscChange;

    // A CD, a stick and a disc taken out of a drive that plays nothing change nothing.
    monitor->announce({Change::MediaArrived, drive, true, false, 700000000});
    monitor->announce({Change::MediaArrived, drive, false, false, 8000000000});
    monitor->announce({Change::MediaRemoved, QStringLiteral("/dev/sr1"), true, false, 0});
    EXPECT_FALSE(Player()->HasMedia());

    // A DVD, named so by the system or by its size, starts playing.
    monitor->announce({Change::MediaArrived, drive, true, false, 4700000000});
    ASSERT_EQ(Player()->GetKind(), MEDIA_DVD);
    EXPECT_TRUE(WaitForColour(QStringLiteral("grey")));
    monitor->announce({Change::MediaArrived, dvdFixture(QStringLiteral("nofp")), true, true, 0});
    ASSERT_TRUE(WaitForTitle(1));
    EXPECT_TRUE(WaitForColour(QStringLiteral("red")));

    // Another drive emptied: the disc plays on. Its own drive emptied: closed, ready.
    monitor->announce({Change::MediaRemoved, drive, true, false, 0});
    EXPECT_EQ(Player()->GetKind(), MEDIA_DVD);
    monitor->announce({Change::MediaRemoved, Player()->DvdDrivePath(), true, false, 0});
    EXPECT_FALSE(Player()->HasMedia());
    EXPECT_FALSE(m_window->IsPositionTimerRunning());
    EXPECT_EQ(m_window->StatusPanel()->StatusText(), QStringLiteral("Ready"));
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Korvane"));
}

TEST_F(DvdPlayerWindowTest, TransportPausesScansSeeksChangesRateAndGoesFullScreen)
{
    ReachMenu();
    Choose(ids::ID_DVD_TITLE_FIRST + 1);
    ASSERT_TRUE(WaitForTitle(1));
    ASSERT_TRUE(WaitForColour(QStringLiteral("red")));
    // Scans at eight times the speed, forwards and backwards.
    EXPECT_EQ(Player()->FastForward(), 1);
    EXPECT_EQ(Player()->Rewind(), 1);

    SendCommand(m_window.get(), ids::IDC_PLAY);
    EXPECT_EQ(Player()->State(), PS_PAUSED);
    EXPECT_TRUE(m_window->windowTitle().startsWith(QStringLiteral("Korvane (Paused)")))
        << m_window->windowTitle().toStdString();
    SendCommand(m_window.get(), ids::IDC_PLAY);
    EXPECT_EQ(Player()->State(), PS_PLAYING);

    SendCommand(m_window.get(), ids::IDC_FASTER);
    EXPECT_DOUBLE_EQ(Player()->Rate(), 1.25);
    EXPECT_TRUE(WaitUntil([&] { return m_window->windowTitle().endsWith(QStringLiteral("(Rate:1.25)")); }, kWaitMs))
        << m_window->windowTitle().toStdString();


    // Full screen takes the picture out of the view and back.
    QWidget* video = View()->findChild<QWidget*>(QStringLiteral("DvdVideoWindow"));
    ASSERT_NE(video, nullptr);
    SendCommand(m_window.get(), ids::ID_FULL_SCREEN);
    EXPECT_TRUE(Player()->IsFullScreen());
    EXPECT_TRUE(video->isWindow());
    SendCommand(m_window.get(), ids::ID_FULL_SCREEN);
    EXPECT_FALSE(Player()->IsFullScreen());
    EXPECT_EQ(video->parentWidget(), View());

    // The slider seeks in seconds of the title: the second chapter is green.
    SeekSlider()->setSliderPosition(3);
    m_window->OnSeekScroll(CTrackBar::SB_ENDSCROLL);
    EXPECT_TRUE(WaitForColour(QStringLiteral("green")));
}

}  // namespace
