/*
 * Finds, copies and patches the authored discs, and drives a graph while recording its events.
 * Events enter one growing list through collect(), called both by the graph's signal and by the
 * waiting methods as they poll. waitForEvent() consumes that list through a moving mark, while
 * sawEvent() looks at all of it. Pictures are judged by the name of their middle pixel's colour.
 */
#include "tests/platform/dvd/DvdFixture.h"

#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

QString dvdFixture(const QString& name)
{
    return qEnvironmentVariable("KORVANE_BINARY_DIR") + QStringLiteral("/fixtures/dvd/") + name;
}

// Works for images that are folders, and copies just the files directly in VIDEO_TS. The path
// returned is the folder above it. QFile::copy does not overwrite, so a second copy into the same
// directory keeps files already changed there.
QString copyDvdFixture(const QString& name, const QTemporaryDir& into)
{
    const QString from = dvdFixture(name) + QStringLiteral("/VIDEO_TS");
    const QString to = into.filePath(name) + QStringLiteral("/VIDEO_TS");
    QDir().mkpath(to);
    QDirIterator files(from, QDir::Files);
    while (files.hasNext()) {
        const QString file = files.next();
        QFile::copy(file, to + QLatin1Char('/') + QFileInfo(file).fileName());
    }
    return into.filePath(name);
}

QString colourName(QRgb rgb)
{
    const int r = qRed(rgb);
    const int g = qGreen(rgb);
    const int b = qBlue(rgb);
    // Values from 80 to 150 are neither high nor low, so unclear colours get no wrong name: (200,
    // 60, 60) is red, but (200, 100, 60) is "other".
    const auto high = [](int v) { return v > 150; };
    const auto low = [](int v) { return v < 80; };
    if (high(r) && low(g) && low(b))
        return QStringLiteral("red");
    if (low(r) && high(g) && low(b))
        return QStringLiteral("green");
    if (low(r) && low(g) && high(b))
        return QStringLiteral("blue");
    if (high(r) && high(g) && low(b))
        return QStringLiteral("yellow");
    if (std::abs(r - g) < 20 && std::abs(g - b) < 20 && r > 70 && r < 130)
        return QStringLiteral("grey");
    return QStringLiteral("other");
}

QString middleColour(const QImage& image)
{
    // "none" equals no colour name, so a wait for a colour goes on until a first picture is there.
    if (image.isNull())
        return QStringLiteral("none");
    return colourName(image.pixel(image.width() / 2, image.height() / 2));
}

GraphDriver::GraphDriver(const QString& source)
{
    // Connected before rendering, so that events announced meanwhile are not missed. The queued
    // connection runs collect() from the event loop, not inside the graph's emit.
    QObject::connect(&m_graph, &dvd::DvdGraph::eventsPending, &m_graph, [this] { collect(); }, Qt::QueuedConnection);
    m_render = m_graph.RenderDvdVideoVolume(source, &m_status);
}

void GraphDriver::collect()
{
    long code = 0;
    qintptr p1 = 0;
    qintptr p2 = 0;
    // A timeout of 0 takes what is pending without waiting. The second parameter is dropped.
    while (dvd::Succeeded(m_graph.GetEvent(code, p1, p2, 0)))
        m_events.emplace_back(code, p1);
}

bool GraphDriver::waitForEvent(long code, qintptr param1, int timeoutMs)
{
    bool seen = false;
    const auto found = [&] {
        if (seen)
            return true;  // WaitUntil asks once more at the end
        collect();
        for (size_t i = m_searchedUpTo; i < m_events.size(); ++i) {
            if (m_events[i].first == code && (param1 == -1 || m_events[i].second == param1)) {
                // The mark moves just past the match, so events before it are skipped by later
                // waits too. With events A, B, C, waiting for B leaves only C to be found; a wait
                // that times out leaves the mark alone.
                m_searchedUpTo = i + 1;
                seen = true;
                return true;
            }
        }
        return false;
    };
    if (WaitUntil(found, timeoutMs))
        return true;
    std::string events;
    for (const auto& event : m_events)
        events += std::to_string(event.first) + "/" + std::to_string(event.second) + " ";
    ADD_FAILURE() << "no event " << code << " came; the events were: " << events;
    return false;
}

bool GraphDriver::waitForColour(const QString& colour, int timeoutMs)
{
    // Unlike waitForEvent(), this records no failure on a timeout; the caller has to check the
    // result.
    return WaitUntil([&] { collect(); return middleColour(m_graph.currentFrame()) == colour; }, timeoutMs);
}

bool GraphDriver::sawEvent(long code) const
{
    // Does not collect first, so it knows only events already gathered.
    for (const auto& event : m_events)
        if (event.first == code)
            return true;
    return false;
}

namespace {

// The first title's program chain of a title set, by the address tables of
// its information file: a table of program chains at the sector in 0xCC,
// whose first entry's offset (relative to the table) is at byte 12.
qint64 firstProgramChainOffset(const QByteArray& ifo)
{
    const auto* bytes = reinterpret_cast<const uchar*>(ifo.constData());
    // For example, sector 3 puts the table at byte 6144, and an entry offset of 16 puts the chain
    // at 6160.
    const qint64 table = qint64(qFromBigEndian<quint32>(bytes + 0xCC)) * 2048;
    return table + qFromBigEndian<quint32>(bytes + table + 12);
}

}  // namespace

// Patches a copy of the menu disc so title 1 forbids every chapter change
// (chapter search or play, time or chapter search, previous and next).
QString chapterLockedDisc(const QTemporaryDir& scratch)
{
    const QString disc = copyDvdFixture(QStringLiteral("menu"), scratch);
    for (const char* name : {"VTS_01_0.IFO", "VTS_01_0.BUP"}) {
        QFile file(disc + QStringLiteral("/VIDEO_TS/") + QLatin1String(name));
        // The empty path is the only sign of failure here.
        if (!file.open(QIODevice::ReadWrite))
            return {};
        QByteArray ifo = file.readAll();
        const qint64 uops = firstProgramChainOffset(ifo) + 8;
        // Replaces the whole 32-bit field instead of adding to it; the authored title 1 prohibits
        // nothing, so no flag is lost.
        const quint32 forbidden = dvd::UOP_FLAG_Play_Chapter | dvd::UOP_FLAG_Play_Chapter_Or_AtTime |
                                  dvd::UOP_FLAG_PlayPrev_Or_Replay_Chapter | dvd::UOP_FLAG_PlayNext_Chapter;
        qToBigEndian(forbidden, reinterpret_cast<uchar*>(ifo.data()) + uops);
        // Reading left the position at the end, where a write would append. The size is unchanged,
        // so writing from 0 replaces the file completely.
        file.seek(0);
        file.write(ifo);
    }
    return disc;
}

