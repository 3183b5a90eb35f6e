#pragma once

#include "tests/support/WaitUntil.h"
#include "core/AppMessage.h"
#include "engine/IBookmarkList.h"
#include "engine/IPlayerWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>
#include <QWidget>

#include <functional>
#include <vector>

// The main window as the media player sees it: records every call.
class RecordingWindow : public IPlayerWindow {
public:
    void OnMediaOpened(int length) override { opened.push_back(length); }
    void OnPositionChanged(int position) override { positions.push_back(position); }
    void ResetToReady() override { ++readyResets; }
    void ResetAfterStop() override { ++stopResets; }
    // The arguments come as height then width, while QSize takes width first, so they are swapped
    // here.
    void SetPreferredVideoSize(int height, int width) override { preferred = {width, height}; }
    void SetSeekRange(int maximum) override { seekRange = maximum; }
    void EnableSeekSlider(bool enabled) override { sliderEnabled = enabled; }
    int VolumeSliderPosition() const override { return 0; }
    void ShowMaximizedOrRestored(bool maximized) override { maximizeCalls.push_back(maximized); }
    QWidget* MessageOwner() override { return nullptr; }

    std::vector<int> opened;
    std::vector<int> positions;
    int readyResets = 0;
    int stopResets = 0;
    QSize preferred;
    // Starts at -1 so that a range of 0 can be told from one that was never set.
    int seekRange = -1;
    bool sliderEnabled = false;
    std::vector<bool> maximizeCalls;
};

// A window that records the application messages it receives.
class MessageRecorder : public QWidget {
public:
    struct Message {
        int message;
        qintptr wParam;
        QString text;
    };

    // Keeps a copy of each application message, since the event need not outlive its delivery.
    // Returning true marks it as handled; other events go on to QWidget, which needs them to work
    // normally.
    bool event(QEvent* event) override
    {
        if (event->type() != AppMessageEvent::eventType())
            return QWidget::event(event);
        auto* message = static_cast<AppMessageEvent*>(event);
        messages.push_back({message->message, message->wParam, message->text});
        return true;
    }

    // Adds one for each message where both values match, as the comparison converts to 0 or 1.
    int Count(int message, qintptr wParam) const
    {
        int count = 0;
        for (const Message& m : messages)
            count += m.message == message && m.wParam == wParam;
        return count;
    }

    // Searches from the newest message backwards and returns a null string if no caption was ever
    // sent.
    QString LastCaption() const
    {
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if (it->message == WM_SET_CAPTION)
                return it->text;
        return {};
    }

    std::vector<Message> messages;
};

// Loads, saves and edits go into one list in call order, so a test can check their sequence. Jumps
// are kept apart as indexes.
class FakeBookmarks : public IBookmarkList {
public:
    void LoadBookmarks(const QString& path) override { calls << QStringLiteral("load ") + path; }
    void SaveBookmarks(const QString& path) override { calls << QStringLiteral("save ") + path; }
    void RemoveAllBookmarks() override { calls << QStringLiteral("clear"); }
    int BookmarkCount() const override { return static_cast<int>(titles.size()); }
    // value() gives an empty string for an index out of range, so a wrong index does not crash the
    // test.
    QString BookmarkTitle(int index) const override { return titles.value(index); }
    void GoToBookmark(int index) override { jumps.push_back(index); }
    void AddBookmarkInteractive() override { calls << QStringLiteral("add"); }
    void DeleteSelectedBookmark() override { calls << QStringLiteral("delete"); }

    QStringList calls;
    QStringList titles;
    std::vector<int> jumps;
};

// Runs the event loop until `done` holds or `timeoutMs` passed; returns `done()`.
