/*
 * Drives CMediaPlayer with a fake graph and checks how it drains graph events, changes the rate
 * and reports the position. One fake object stands behind the event, control and seeking
 * interfaces, so whatever the player does through them meets in the same counters and values. A
 * test fills the queue or the position, calls a player method and reads the outcome from the fake,
 * the recording window, the recorded playlist messages and switchingMedia.
 */
#include "EngineDoubles.h"

#include "core/PlayerSettings.h"
#include "engine/CMediaPlayer.h"
#include "engine/CShockwaveflash1.h"
#include "engine/MediaPlayerSlot.h"

#include <gtest/gtest.h>

#include <deque>

using namespace graph;

namespace {

// A graph with an event queue, a media control and a seeking interface.
class FakeGraph : public IGraphBuilder, public IMediaEventEx, public IMediaControl,
                  public IMediaSeeking {
public:
    struct Event {
        long code;
        qintptr p1;
        qintptr p2;
    };

    IMediaControl* MediaControl() override { return this; }
    IMediaEventEx* MediaEvent() override { return this; }
    IMediaSeeking* MediaSeeking() override { return this; }
    // The null interfaces below make this a graph without audio, video, a video window or frame
    // stepping.
    IBasicAudio* BasicAudio() override { return nullptr; }
    IBasicVideo* BasicVideo() override { return nullptr; }
    IVideoWindow* VideoWindow() override { return nullptr; }
    IVideoFrameStep* FrameStep() override { return nullptr; }

    // Hands out the oldest event and removes it. An empty queue fails at once, whatever wait time
    // is passed, and that failure tells the player's loop to stop.
    HRESULT GetEvent(long& code, qintptr& p1, qintptr& p2, long) override
    {
        if (queue.empty())
            return E_FAIL;
        code = queue.front().code;
        p1 = queue.front().p1;
        p2 = queue.front().p2;
        queue.pop_front();
        return S_OK;
    }
    HRESULT FreeEventParams(long, qintptr, qintptr) override
    {
        // Only counted, so a test can compare the number with the events taken from the queue.
        ++freed;
        return S_OK;
    }
    HRESULT SetNotifyWindow(QObject* window, int, qintptr) override
    {
        notifyWindowCleared = window == nullptr;
        return S_OK;
    }

    HRESULT Run() override { ++runs; return S_OK; }
    HRESULT Pause() override { ++pauses; return S_OK; }
    HRESULT Stop() override { ++stops; return S_OK; }

    HRESULT GetCurrentPosition(qint64& position) override
    {
        position = positionUnits;
        return S_OK;
    }
    HRESULT GetDuration(qint64& duration) override
    {
        duration = 0;
        return E_FAIL;
    }
    HRESULT GetRate(double& value) override
    {
        value = rate;
        return S_OK;
    }
    HRESULT SetRate(double value) override
    {
        // Zero and negative rates are refused before the stored rate is touched.
        if (value <= 0.0)
            return E_FAIL;
        rate = value;
        return S_OK;
    }

    std::deque<Event> queue;
    int freed = 0;
    int runs = 0;
    int pauses = 0;
    int stops = 0;
    bool notifyWindowCleared = false;
    qint64 positionUnits = 0;
    double rate = 1.0;
};

class GraphEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        flash = new CShockwaveflash1(settings, playerSlot, &view);
        player = std::make_unique<CMediaPlayer>(&view, flash, settings, switchingMedia);
        player->SetMainWindow(&window);
        player->SetNavigateTarget(&playlist);
        auto owned = std::make_unique<FakeGraph>();
        // Taken before ownership passes to the player, so the tests can still fill and inspect the
        // graph.
        graph = owned.get();
        player->AttachGraph(std::move(owned));
    }

    PlayerSettings settings;
    int switchingMedia = 0;
    MediaPlayerSlot playerSlot;
    MessageRecorder view;
    CShockwaveflash1* flash = nullptr;
    RecordingWindow window;
    MessageRecorder playlist;
    // Declared after the objects it is given, so it is destroyed before them.
    std::unique_ptr<CMediaPlayer> player;
    FakeGraph* graph = nullptr;
};

TEST_F(GraphEventsTest, CompletionEndsTheMediumAndLeavesLaterEventsQueued)
{
    graph->queue = {{EC_ACTIVATE, 0, 0}, {EC_COMPLETE, 0, 0}, {EC_REPAINT, 0, 0},
                    {EC_PAUSED, 0, 0}};
    // Two events are taken, EC_ACTIVATE and EC_COMPLETE, and both are freed. The completion ends
    // the loop, so two of the four stay queued.
    EXPECT_EQ(player->HandleGraphEvents(), 0);
    EXPECT_TRUE(window.sliderEnabled);
    EXPECT_EQ(graph->queue.size(), 2u);
    EXPECT_EQ(graph->freed, 2);
    EXPECT_EQ(switchingMedia, 1);
    ASSERT_TRUE(WaitUntil([this] { return playlist.Count(WM_PLAYLIST_NAVIGATE, 2) == 1; }, 1000));
}

TEST_F(GraphEventsTest, EveryEventIsFreedAndTheLoopStopsWhenTheQueueIsEmpty)
{
    // The last entry uses a code without a name here, to show that an unknown event is freed as
    // well.
    graph->queue = {{EC_REPAINT, 0, 0}, {EC_VIDEO_SIZE_CHANGED, 0, 0}, {99, 7, 8}};
    EXPECT_EQ(player->HandleGraphEvents(), 0);
    EXPECT_EQ(graph->freed, 3);
    EXPECT_TRUE(graph->queue.empty());
    EXPECT_EQ(switchingMedia, 0);
    // Gives a stray message the chance to arrive before the list is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(playlist.messages.empty());
}

TEST_F(GraphEventsTest, RateChangesGoThroughTheSeekingInterface)
{
    // ChangeRate takes a difference, not a rate: 1.0 + 0.25 gives 1.25. The later -1.25 would lead
    // to 0.0, which the fake refuses.
    EXPECT_EQ(player->ChangeRate(0.25), S_OK);
    EXPECT_DOUBLE_EQ(player->Rate(), 1.25);
    EXPECT_EQ(player->ChangeRate(0.0), 0);
    // A rate the graph refuses leaves everything as it was.
    EXPECT_TRUE(Failed(player->ChangeRate(-1.25)));
    EXPECT_DOUBLE_EQ(player->Rate(), 1.25);
}

TEST_F(GraphEventsTest, TickReportsWholeSecondsFromTheGraph)
{
    // Positions count in units of 100 ns, and the fraction of a second is cut off, not rounded.
    graph->positionUnits = 123'456'789;  // 12.3 s
    player->Tick();
    EXPECT_EQ(window.positions, std::vector<int>{12});
}

}  // namespace
