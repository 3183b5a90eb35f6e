#pragma once

#include "platform/dvd/DvdGraph.h"

#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

// The authored test images (tests/platform/dvd/author-fixtures.sh).
QString dvdFixture(const QString& name);
// A writable copy of an authored image, for tests that damage or patch it.
QString copyDvdFixture(const QString& name, const QTemporaryDir& into);
// A copy of the menu disc whose title 1 forbids every chapter change
// (chapter search or play, time or chapter search, previous and next).
QString chapterLockedDisc(const QTemporaryDir& scratch);

// The colour at the middle of a picture, as a name the tests compare:
// "red", "green", "blue", "yellow", "grey" or "other".
QString colourName(QRgb rgb);
QString middleColour(const QImage& image);

// Drives a graph from a test: renders a source, collects its events while
// the event loop runs, and waits for what a test expects.
class GraphDriver {
public:
    explicit GraphDriver(const QString& source);

    dvd::DvdGraph& graph() { return m_graph; }
    dvd::HRESULT renderResult() const { return m_render; }
    const dvd::AM_DVD_RENDERSTATUS& renderStatus() const { return m_status; }

    // Runs the event loop until an event with `code` (and `param1` unless -1)
    // has arrived since the last call that found one; false after `timeoutMs`.
    bool waitForEvent(long code, qintptr param1 = -1, int timeoutMs = 8000);
    // Runs the event loop until the picture's middle has `colour`.
    bool waitForColour(const QString& colour, int timeoutMs = 8000);
    // Every event seen so far, as (code, param1).
    const std::vector<std::pair<long, qintptr>>& events() const { return m_events; }
    bool sawEvent(long code) const;

private:
    void collect();

    dvd::DvdGraph m_graph;
    dvd::HRESULT m_render = dvd::E_FAIL;
    dvd::AM_DVD_RENDERSTATUS m_status;
    std::vector<std::pair<long, qintptr>> m_events;
    size_t m_searchedUpTo = 0;
};

#define REQUIRE_DVD_FIXTURES()                                                                            \
    if (!QFileInfo::exists(dvdFixture(QStringLiteral("menu"))))                                          \
    GTEST_FAIL() << "the DVD test images were not authored (build the dvd_fixtures target)"
