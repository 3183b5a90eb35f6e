/*
 * Plays a DVD through a DirectShow-like interface with three threads. A reader pulls blocks from
 * libdvdnav, or straight from a title, and splits them into packets; a video and an audio thread
 * decode these and present them by one shared clock. Location, time, colour and highlight marks
 * travel through the video queue between the packets, so the host hears of them when the pictures
 * get there. Host commands move the navigator under its lock and wake the reader. A generation
 * number, raised by each flush, makes older queued items stale. RenderDvdVideoVolume must succeed
 * before Run can.
 */
#include "platform/dvd/DvdGraph.h"

#include "platform/audioout/AudioOut.h"
#include "platform/dvd/AudioResampler.h"
#include "platform/dvd/DibImage.h"
#include "platform/dvd/DirectTitleReader.h"
#include "platform/dvd/DvdNavigator.h"
#include "platform/dvd/DvdSource.h"
#include "platform/dvd/DvdStartTrial.h"
#include "platform/dvd/EsDecoder.h"
#include "platform/dvd/FrameConverter.h"
#include "platform/dvd/SubpictureOverlay.h"
#include "platform/dvd/UserOperations.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}
#include <dvdnav/dvdnav.h>

#include <unistd.h>

#include <cmath>
#include <cstring>

namespace dvd {

using namespace std::chrono_literals;

namespace {

constexpr int kBlockSize = 2048;
// Time stamps count in 90 kHz ticks, so this is 18000 ticks. presentFrame drops a later picture
// only while more items wait in the queue.
constexpr qint64 kLateTicks = 90000 / 5;  // pictures later than 200 ms are dropped
// 67500 ticks: how far keepNear lets a packet's time stamp run ahead of the picture shown before
// it holds the reader back.
constexpr qint64 kReadAheadTicks = 90000 * 3 / 4;  // 0.75 s

AVCodecID codecOf(EsKind kind)
{
    switch (kind) {
    case EsKind::Video: return AV_CODEC_ID_MPEG2VIDEO;
    case EsKind::Ac3: return AV_CODEC_ID_AC3;
    case EsKind::Dts: return AV_CODEC_ID_DTS;
    case EsKind::Lpcm: return AV_CODEC_ID_PCM_DVD;
    case EsKind::MpegAudio: return AV_CODEC_ID_MP2;
    case EsKind::Subpicture: return AV_CODEC_ID_DVD_SUBTITLE;
    }
    // Reached only for a value outside the enumeration, as each kind returns from its own case.
    return AV_CODEC_ID_NONE;
}

// Whatever is neither video nor subpicture counts as sound, so a new non-audio kind must be added
// here or demux would send it to the audio queue.
bool isAudio(EsKind kind) { return kind != EsKind::Video && kind != EsKind::Subpicture; }

EsKind audioKindOf(int format)
{
    switch (format) {
    case DVD_AUDIO_FORMAT_MPEG:
    case DVD_AUDIO_FORMAT_MPEG2_EXT: return EsKind::MpegAudio;
    case DVD_AUDIO_FORMAT_LPCM: return EsKind::Lpcm;
    case DVD_AUDIO_FORMAT_DTS: return EsKind::Dts;
    // An unknown format, including the 0xFFFF libdvdnav gives for a stream that does not exist, is
    // taken as AC-3.
    default: return EsKind::Ac3;
    }
}

// The same choice for the format names of the disc information, which playDirect uses when there
// is no navigator to ask. A name that matches none of the three becomes AC-3.
EsKind audioKindOf(const QString& format)
{
    if (format == QLatin1String("MPEG audio"))
        return EsKind::MpegAudio;
    if (format == QLatin1String("LPCM"))
        return EsKind::Lpcm;
    if (format == QLatin1String("DTS"))
        return EsKind::Dts;
    return EsKind::Ac3;
}

// Reads a big-endian number. The first byte is widened before its shift because 0x80 or more
// shifted by 24 would not fit a signed int.
quint32 read32(const quint8* p) { return quint32(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

}  // namespace

DvdGraph::DvdGraph(QObject* parent) : QObject(parent)
{
    // Damaged and cut streams are expected on discs; the decoders' own
    // complaints about them would only fill the terminal.
    av_log_set_level(AV_LOG_FATAL);
    // The signal is emitted on whichever thread posted the event, so a receiver must not count on
    // being in the graph's own thread unless its connection is queued.
    m_events.setNotify([this] { emit eventsPending(); });
}

DvdGraph::~DvdGraph()
{
    // The three threads use nearly all members, so they must have ended before the members are
    // destroyed. This also holds for a graph that never rendered a disc: there is then no watchdog
    // and no thread to join.
    stopThreads();
}

HRESULT DvdGraph::RenderDvdVideoVolume(const QString& source, AM_DVD_RENDERSTATUS* status)
{
    // A caller may pass no status; the report then goes into this local, so the code below can
    // write to it without checking.
    AM_DVD_RENDERSTATUS ignored;
    AM_DVD_RENDERSTATUS& report = status ? *status : ignored;
    report = {};
    // A graph takes one disc in its life. m_disc is set only near the end of this method, so a
    // failed attempt leaves it empty and the host may try again.
    if (m_disc)
        return VFW_E_WRONG_STATE;
    const QString device = source.isEmpty() ? DvdSource::firstOpticalDrive() : source;
    if (device.isEmpty()) {
        // S_FALSE covers three outcomes: no drive, an unusable disc, and a disc that plays with
        // some decoders missing. The caller has to read the status to tell them apart.
        report.bDvdVolUnknown = true;
        return S_FALSE;
    }
    QString error;
    auto disc = DvdDiscInfo::probe(device, &error);
    if (!disc) {
        report.bDvdVolInvalid = true;
        qWarning("DVD: %s", qPrintable(error));
        return S_FALSE;
    }
    // Without a decoder for MPEG-2 video nothing can be shown, so this ends the call; a missing
    // sound or subpicture decoder is only reported further down.
    for (const AVCodecID codec : {AV_CODEC_ID_MPEG2VIDEO})
        if (!avcodec_find_decoder(codec))
            return VFW_E_DVD_DECNOTENOUGH;
    // Video, sound and subpictures count as one stream each. Flag 2 stands for sound and 4 for
    // subpictures, so if both lack a decoder the flags are 6 and the number of failed streams is
    // 2.
    report.iNumStreams = 3;
    for (const AVCodecID codec : {AV_CODEC_ID_AC3, AV_CODEC_ID_MP2, AV_CODEC_ID_PCM_DVD, AV_CODEC_ID_DTS})
        if (!avcodec_find_decoder(codec))
            report.dwFailedStreamsFlag |= 2;
    if (!avcodec_find_decoder(AV_CODEC_ID_DVD_SUBTITLE))
        report.dwFailedStreamsFlag |= 4;
    report.iNumStreamsFailed = bool(report.dwFailedStreamsFlag & 2) + bool(report.dwFailedStreamsFlag & 4);
    // libdvdnav's virtual machine cannot start a disc with neither a
    // first-play chain nor menus; its titles are then read directly.
    if (disc->hasFirstPlay || disc->hasMenus) {
        // The trial comes before the navigator is opened here, so a disc that does not pass it
        // never gets a navigator in this graph.
        if (!DvdStartTrial::passes(device, kNavigatorTimeLimit, &error)) {
            report.bDvdVolInvalid = true;
            qWarning("DVD: %s", qPrintable(error));
            return S_FALSE;
        }
        m_nav = DvdNavigator::open(device, &error);
        if (!m_nav) {
            report.bDvdVolInvalid = true;
            return S_FALSE;
        }
    }
    m_disc = std::move(disc);
    // The audio output must exist before the threads start, since audioLoop reads its sample rate
    // once at the beginning.
    m_audioOut = std::make_unique<audioout::AudioOut>();
    // Volume and balance may have been set before there was an output to give them to; passing the
    // kept values through the setters again applies them now.
    put_Volume(m_volume);
    put_Balance(m_balance);
    startThreads();
    return report.iNumStreamsFailed > 0 ? S_FALSE : S_OK;
}

// ---------------------------------------------------------------- threads

void DvdGraph::startThreads()
{
    // Cleared before any thread starts, as all three loops run only while it is false.
    m_quit = false;
    // Made before the reader starts, because nextBlock uses the watchdog for each navigator call.
    // Without a navigator there is none, and navigatorLost() then answers false.
    if (m_nav)
        m_watchdog = std::make_unique<NavigatorWatchdog>(kNavigatorTimeLimit, [this] { navigatorHung(); });
    m_reader = std::thread([this] { readLoop(); });
    m_video = std::thread([this] { videoLoop(); });
    m_audio = std::thread([this] { audioLoop(); });
}

void DvdGraph::stopThreads()
{
    {
        // The lock may come back unowned when the navigator hangs; stopping goes on all the same.
        const NavLock lock = lockNavigator();
        m_quit = true;
        m_readerWake.notify_all();
    }
    // The queues are closed before the joins, because a thread may be busy pushing to or popping
    // from one of them.
    m_videoQueue.close();
    m_audioQueue.close();
    // A reader stuck in a navigator call would never come back to be joined, so it is handed over
    // here and the loop below joins what is still joinable.
    if (m_watchdog && m_watchdog->abandon())
        NavigatorWatchdog::leaveToHungCall(m_reader, m_readerThreadId);
    for (std::thread* thread : {&m_reader, &m_video, &m_audio})
        if (thread->joinable())
            thread->join();
    // A thread given up in a navigator call (the reader, or one that ran a
    // command of the host's) may still run in the navigator: it keeps it.
    if (m_watchdog && m_watchdog->abandoned())
        (void)m_nav.release();
}

// Once a navigator call hung, nothing calls the navigator again: the call
// may still run in it.
bool DvdGraph::navigatorLost() const
{
    // True from the moment the watchdog finds a call hung. Each place that let go of the navigator
    // lock checks this again before its next navigator call.
    return m_watchdog && m_watchdog->hung();
}

void DvdGraph::navigatorHung()
{
    qWarning("DVD: %s: the disc's navigation commands loop without end; the disc is damaged",
             qPrintable(m_disc->device));
    m_events.post(EC_DVD_ERROR, DVD_ERROR_Unexpected);
}

void DvdGraph::readLoop()
{
    // Kept for stopThreads, which needs the kernel's thread number to leave a hung reader behind.
    m_readerThreadId = gettid();
    // The reader owns the navigator lock for its whole life and gives it up only while waiting,
    // pushing to the queues or draining. Host commands get their turn in those gaps.
    NavLock lock(m_navMutex);
    while (!m_quit) {
        // Reading goes on while paused; keepNear then stops it once it is far enough ahead of the
        // standing clock.
        const bool idle = m_state != RunState::Running && m_state != RunState::Paused;
        // Each of these leaves nothing to read until the host acts. The commands clear the flags
        // and notify m_readerWake; the 100 ms limit covers changes that come without a
        // notification, such as Pause from the stopped state.
        if (idle || m_navEnded || m_readFailed || m_waitForTitle || (!m_nav && !m_direct) || navigatorLost()) {
            m_readerWake.wait_for(lock, 100ms);
            continue;
        }
        if (m_scanBackSpeed > 0.0 && m_nav)
            stepBackwards();
        // The short wait after a failure also frees the lock, so the host can get in.
        if (!readStep(lock))
            m_readerWake.wait_for(lock, 10ms);
    }
}

// Reads and handles one block or event; false when nothing could be read.
bool DvdGraph::readStep(NavLock& lock)
{
    quint8 block[kBlockSize];
    if (m_direct) {
        if (!m_direct->next(block)) {
            if (m_direct->failed()) {
                readFailed(lock);
                return false;
            }
            // The reader object is dropped at the title's end, so the next round of readLoop finds
            // the end flag set and idles until playDirect brings a new one.
            m_direct.reset();
            m_navEnded = true;
            m_readLocation = {DVD_DOMAIN_Stop, 0, 0};
            announceEnd(lock);
            return true;
        }
        // playDirect sets the chapter to 0, so the first block of a title read directly announces
        // its location when the reader gives a chapter from 1 up.
        if (m_direct->chapter() != m_readLocation.chapter) {
            m_readLocation = {DVD_DOMAIN_Title, m_direct->title(), m_direct->chapter()};
            announceLocation();
        }
        // The bytes 00 00 01 BB after the 14-byte pack header start a system header, which on a
        // DVD marks the pack as a navigation pack.
        if (block[0x0E] == 0 && block[0x0F] == 0 && block[0x10] == 1 && block[0x11] == 0xBB)
            onNavPacket(block);
        // The marks go first, so a new location or time reaches the video thread ahead of the
        // pictures it belongs to.
        sendMarks(lock);
        // demux may sleep in keepNear or wait on a full queue. With the lock held through that, a
        // host command would be stuck as long. `block` is a local copy and stays valid meanwhile.
        lock.unlock();
        demux(block);
        lock.lock();
        return true;
    }
    // Set before the first read. Until then navigate() refuses commands, and Run uses the flag to
    // tell a first start from a later one.
    m_navStarted = true;
    int event = 0;
    if (!nextBlock(block, event)) {
        readFailed(lock);
        return false;
    }
    handleNavEvent(event, block, lock);
    sendMarks(lock);
    return true;
}

// The navigator's next block or event, under the watchdog's eye.
bool DvdGraph::nextBlock(quint8* block, int& event)
{
    int length = 0;
    // The watchdog times what lies between begin() and end(). When end() says the call was given
    // up, no member may be touched any more, so the thread parks in this function for good instead
    // of returning.
    NavigatorWatchdog::Call call = m_watchdog->begin();
    const bool read = dvdnav_get_next_block(m_nav->raw(), block, &event, &length) == DVDNAV_STATUS_OK;
    if (!call.end()) {
        // Given up while it ran, and the graph may be gone with its lock.
        for (;;)
            pause();
    }
    return read;
}

// Marks made while the navigator was locked go out once it is free again,
// so a full queue never holds the navigator (and the host's commands) up.
void DvdGraph::queueMark(MediaItem item)
{
    // Stamped at once, under the navigator lock: if a flush comes before the mark is sent, the
    // video thread sees an old generation and skips it.
    item.generation = m_generation;
    m_marks.push_back(std::move(item));
}

void DvdGraph::sendMarks(NavLock& lock)
{
    if (m_marks.empty())
        return;
    std::vector<MediaItem> marks;
    // The list is emptied while still locked, since host commands add marks to it too; the pushes
    // then work on the local list without the lock. The caller must own the lock on entry.
    marks.swap(m_marks);
    lock.unlock();
    for (MediaItem& mark : marks)
        m_videoQueue.push(std::move(mark));
    lock.lock();
}

// The end of the disc's play: told once the last picture was shown.
void DvdGraph::announceEnd(NavLock& lock)
{
    // Built before the lock is dropped, because a host command may change m_readLocation
    // afterwards. Its place in the queue after the last packets tells the host of the stop domain
    // only once those are done.
    MediaItem end = MediaItem::at(m_readLocation);
    lock.unlock();
    pushVideo(std::move(end));
    // The lock is already free here, so drainOutputs leaves it free, and the stop event goes out
    // before it is taken again.
    drainOutputs(lock);
    m_events.post(EC_DVD_PLAYBACK_STOPPED);
    lock.lock();
}

void DvdGraph::readFailed(NavLock& lock)
{
    // A failed read (a cut image, a cell past the end of its file) stops the
    // reading with one error instead of being tried again and again; the
    // next navigation command reads again.
    m_readFailed = true;
    lock.unlock();
    m_events.post(EC_DVD_WARNING, DVD_WARNING_Read);
    m_events.post(EC_DVD_ERROR, DVD_ERROR_Unexpected);
    lock.lock();
}

void DvdGraph::handleNavEvent(int event, const quint8* block, NavLock& lock)
{
    // What `block` holds depends on the event: a 2048-byte pack for data and navigation packets,
    // otherwise the event's own structure or table, hence the casts below.
    dvdnav_t* nav = m_nav->raw();
    switch (event) {
    case DVDNAV_BLOCK_OK:
        lock.unlock();
        demux(block);
        lock.lock();
        break;
    case DVDNAV_NAV_PACKET:
        onNavPacket(block);
        break;
    case DVDNAV_STILL_FRAME: {
        const int seconds = reinterpret_cast<const dvdnav_still_event_t*>(block)->length;
        holdStill(seconds, lock);
        break;
    }
    case DVDNAV_WAIT:
        // Draining frees the lock for a while, and a command of the host may hang the navigator in
        // that time, so it is checked again before the wait is skipped.
        drainOutputs(lock);
        if (!navigatorLost())
            dvdnav_wait_skip(nav);
        break;
    case DVDNAV_SPU_CLUT_CHANGE: {
        MediaItem item = MediaItem::mark(MediaItem::Type::ColourTable);
        // 16 entries of 4 bytes, 64 bytes in all. They must be copied, as the block is overwritten
        // by the next read.
        std::memcpy(item.colourTable.data(), block, sizeof(quint32) * 16);
        queueMark(std::move(item));
        break;
    }
    case DVDNAV_SPU_STREAM_CHANGE: {
        const auto* change = reinterpret_cast<const dvdnav_spu_stream_change_event_t*>(block);
        // The disc can name different subpicture streams for wide and for letterboxed display. The
        // limit of 1.5 lies between 4:3 (1.33) and 16:9 (1.78).
        const bool wide = m_disc && m_displayAspect > 1.5;
        const int physical = wide ? change->physical_wide : change->physical_letterbox;
        // The low five bits are the stream number and 0x80 means hidden: 0x82 selects stream 2
        // without showing it, 0x02 selects and shows it. A negative number also hides.
        m_spuStream = physical & 0x1F;
        m_spuShown = physical >= 0 && !(physical & 0x80);
        int logical = change->logical;
        // 0xFFFF means that there is no such logical stream. The logical number is then looked up
        // from the physical one, and stays -1 when there is none.
        if (logical < 0 || logical > 31 || dvdnav_spu_stream_to_lang(nav, quint8(logical)) == 0xFFFF)
            logical = physical >= 0 ? dvdnav_get_spu_logical_stream(nav, quint8(physical & 0x1F)) : -1;
        // The host is told of a real change only; the navigator may report the same stream again.
        if (logical >= 0 && logical != m_spuLogical) {
            m_spuLogical = logical;
            m_events.post(EC_DVD_SUBPICTURE_STREAM_CHANGE, logical);
        }
        break;
    }
    case DVDNAV_AUDIO_STREAM_CHANGE: {
        const auto* change = reinterpret_cast<const dvdnav_audio_stream_change_event_t*>(block);
        // The physical number names the stream only with its kind (AC-3 0 and
        // MPEG audio 0 are two streams), so the kind comes from the logical
        // stream. The event carries the stream register, which holds 15
        // ("none chosen") until a stream is chosen: the disc's first stream plays then.
        int logical = change->logical;
        if (logical < 0 || logical > 7 || dvdnav_audio_stream_format(nav, quint8(logical)) == 0xFFFF)
            logical = change->physical >= 0 ? 0 : -1;
        if (change->physical >= 0)
            m_audioStream = change->physical;
        if (logical >= 0) {
            // audioLoop compares both number and kind with each packet, so they have to be kept in
            // step here.
            m_audioKind = audioKindOf(dvdnav_audio_stream_format(nav, quint8(logical)));
            if (logical != m_audioLogical) {
                m_audioLogical = logical;
                m_events.post(EC_DVD_AUDIO_STREAM_CHANGE, logical);
            }
        }
        break;
    }
    case DVDNAV_HIGHLIGHT: {
        MediaItem item = MediaItem::mark(MediaItem::Type::Highlight);
        // The highlight goes through the video queue rather than straight to the overlay, which
        // belongs to the video thread.
        item.highlight = highlightLocked();
        queueMark(std::move(item));
        break;
    }
    case DVDNAV_VTS_CHANGE:
    case DVDNAV_CELL_CHANGE: {
        // Title and chapter stay 0 outside the title domain. Other code relies on this: a title
        // below 1 means that no title is playing.
        NavLocation now{m_nav->domain(), 0, 0};
        if (now.domain == DVD_DOMAIN_Title)
            m_nav->titleAndChapter(now.title, now.chapter);
        m_readLocation = now;
        // In a menu the subpicture carries the buttons, so showFrame paints it there even when the
        // viewer has subpictures turned off.
        m_inMenu = now.domain == DVD_DOMAIN_VideoManagerMenu || now.domain == DVD_DOMAIN_VideoTitleSetMenu;
        announceLocation();
        break;
    }
    case DVDNAV_HOP_CHANNEL:
        // The navigator jumped, so what was read ahead belongs to the place left behind and is
        // thrown away instead of being played out.
        flushOutputs();
        break;
    case DVDNAV_STOP:
        m_navEnded = true;
        m_readLocation = {DVD_DOMAIN_Stop, 0, 0};
        announceEnd(lock);
        break;
    default:
        break;
    }
}

void DvdGraph::demux(const quint8* block)
{
    // A new demuxer for each pack keeps nothing from one pack to the next. Its callback pushes
    // packets in the order they stand in the pack.
    PsDemuxer demuxer([this](const EsPacket& packet) {
        MediaItem item = MediaItem::mark(MediaItem::Type::Packet, m_generation);
        item.kind = packet.kind;
        item.stream = packet.stream;
        // -1 stands for "no time stamp" and must not be shifted. The others move onto the
        // continuous time line that onNavPacket keeps.
        item.pts = packet.pts >= 0 ? packet.pts + m_ptsOffset : -1;
        // This constructor copies the bytes, which the queue needs because the block is reused for
        // the next read.
        item.data = QByteArray(reinterpret_cast<const char*>(packet.data), packet.size);
        if (item.pts >= 0)
            keepNear(item.pts, item.generation);
        if (isAudio(packet.kind))
            pushAudio(std::move(item));
        else
            pushVideo(std::move(item));
    });
    demuxer.demuxPack(block, kBlockSize);
}

// Holds the reading back while it is more than a little ahead of what is
// shown, so the navigator's position (and what its information calls tell)
// stays close to the picture.
void DvdGraph::keepNear(qint64 pts, quint64 generation)
{
    // Only the first time stamp after a flush is kept: the exchange works while the value is still
    // -1, which flushOutputs puts back.
    qint64 expected = -1;
    m_firstPts.compare_exchange_strong(expected, pts);
    // Until the first picture sets the clock, the reading stays near that picture.
    const auto ahead = [&] {
        // With 900000 shown, a packet at 970000 is 70000 ticks ahead, more than 67500, so the
        // reader sleeps until the clock passes 902500.
        const qint64 shown = m_clock.isSet() ? m_clock.now() : m_firstPts.load();
        return pts - shown > kReadAheadTicks;
    };
    // A jump raises the generation and so ends the wait at once; the packet is still pushed, and
    // the decoding threads skip it as stale.
    while (!m_quit && generation == m_generation && m_state != RunState::Stopped && ahead())
        std::this_thread::sleep_for(10ms);
}

// A navigation packet starts a video unit: its start and end times keep the
// time line continuous across cells and jumps, and carry the title time and
// the user operations.
void DvdGraph::onNavPacket(const quint8* block)
{
    const quint8* pci = block + 0x2D;  // after the pack header and the PCI packet's header
    const qint64 start = read32(pci + 12);
    const qint64 end = read32(pci + 16);
    // A gap or step back in the disc's times is closed by moving the offset. If the last unit
    // ended at 900000 and this one starts at 1000, the offset becomes 899000 and the unit starts
    // at 900000. One tick of difference is let pass, and before the first unit the end is -1 and
    // nothing moves.
    if (m_lastVobuEnd >= 0 && std::abs(start + m_ptsOffset - m_lastVobuEnd) > 1)
        m_ptsOffset = m_lastVobuEnd - start;
    m_lastVobuEnd = end + m_ptsOffset;
    qint64 titleTicks = 0;
    quint32 uops = 0;
    if (m_nav) {
        // The navigator's title time is in 90 kHz ticks too. Menus have none and report 0.
        titleTicks = m_readLocation.domain == DVD_DOMAIN_Title ? dvdnav_get_current_time(m_nav->raw()) : 0;
        uops = currentUopsLocked();
        if (dvdnav_get_current_nav_pci(m_nav->raw())->hli.hl_gi.hli_ss) {
            MediaItem item = MediaItem::mark(MediaItem::Type::Highlight);
        item.highlight = highlightLocked();
            pushVideo(std::move(item));
        }
    } else {
        // Without a navigator the title time is counted from the first unit after playDirect,
        // which set m_vobuStart to 0 for this.
        if (m_vobuStart == 0 && m_lastVobuEnd >= 0)
            m_vobuStart = start + m_ptsOffset;
        titleTicks = start + m_ptsOffset - m_vobuStart;
        uops = currentUopsLocked();
    }
    announceUops(uops);
    int32_t current = 0;
    int32_t count = 0;
    const int available = m_nav && m_readLocation.domain == DVD_DOMAIN_Title &&
                          dvdnav_get_angle_info(m_nav->raw(), &current, &count) == DVDNAV_STATUS_OK && count > 1;
    // The host hears of angles only when they become available or cease to be, not for each video
    // unit.
    if (available != m_anglesAvailable) {
        m_anglesAvailable = available;
        m_events.post(EC_DVD_ANGLES_AVAILABLE, available);
    }
    MediaItem time = MediaItem::mark(MediaItem::Type::TitleTime);
    time.pts = start + m_ptsOffset;
    // 90 ticks make a millisecond: 450000 ticks are 5000 ms. tellTime runs when the video thread
    // reaches this mark.
    time.titleMs = titleTicks / 90;
    queueMark(std::move(time));
}

void DvdGraph::announceLocation()
{
    queueMark(MediaItem::at(m_readLocation));
}

void DvdGraph::announceUops(quint32 mask)
{
    // Video units come about twice a second and mostly carry the same mask, so it is posted only
    // when it differs from the last one told.
    if (mask == m_uops)
        return;
    m_uops = mask;
    m_events.post(EC_DVD_VALID_UOPS_CHANGE, mask);
}

void DvdGraph::pushVideo(MediaItem item)
{
    // A generation of 0 means that the item was not stamped yet. Packets from demux already carry
    // theirs, which must stay so that a jump in between makes them stale.
    if (item.generation == 0)
        item.generation = m_generation;
    m_videoQueue.push(std::move(item));
}

void DvdGraph::pushAudio(MediaItem item)
{
    m_audioQueue.push(std::move(item));
}

// Waits, with the navigator free, until everything read so far was shown and heard.
void DvdGraph::drainOutputs(NavLock& lock)
{
    // Callers come both with and without the lock; it is left as it was found.
    const bool locked = lock.owns_lock();
    if (locked)
        lock.unlock();
    // Cleared before the mark is pushed. The other way round, the video thread could answer first
    // and the answer would be wiped out.
    m_drained = false;
    pushVideo(MediaItem::mark(MediaItem::Type::Drain));
    while (!m_quit && !m_drained && m_state != RunState::Stopped)
        std::this_thread::sleep_for(5ms);
    // The limit keeps a stalled audio output from holding the reader for ever.
    m_audioQueue.waitEmpty(2s);
    if (locked)
        lock.lock();
}

void DvdGraph::flushOutputs()
{
    // Raised first, so an item that a thread has already popped is found stale even though
    // clearing the queues cannot reach it.
    ++m_generation;
    m_videoQueue.clear();
    m_audioQueue.clear();
    // These marks make each thread flush its own decoder. The decoders belong to their threads and
    // must not be touched from here.
    m_videoQueue.push(MediaItem::mark(MediaItem::Type::Flush, m_generation));
    m_audioQueue.push(MediaItem::mark(MediaItem::Type::Flush, m_generation));
    // With the clock and the first time stamp unset, the next picture or sound starts the time
    // anew, wherever the jump led.
    m_clock.reset();
    m_firstPts = -1;
    if (m_audioOut)
        m_audioOut->reset();
}

void DvdGraph::holdStill(int seconds, NavLock& lock)
{
    drainOutputs(lock);
    if (navigatorLost())
        return;
    // navigate() counts this up under the lock. A changed count tells that a command moved the
    // navigator while this method waited.
    const quint64 commands = m_navCommands;
    // Cleared as the still begins, so that a StillOff called earlier does not end this one.
    m_stillOffRequested = false;
    const bool buttons = m_nav && dvdnav_get_current_nav_pci(m_nav->raw())->hli.hl_gi.btn_ns > 0;
    // The first value is 0 when the still has buttons to choose from and 1 when not. A length of
    // 0xFF means a still without a time limit, told to the host as -1.
    m_events.post(EC_DVD_STILL_ON, buttons ? 0 : 1, seconds == 0xFF ? -1 : seconds);
    m_holdingStill = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // A still ends by its time, by StillOff, or by a command that moved the navigator.
    while (!m_quit && !navigatorLost() && !m_stillOffRequested && m_navCommands == commands &&
           (seconds == 0xFF || std::chrono::steady_clock::now() < until)) {
        m_readerWake.wait_for(lock, 50ms);
        // Commands queue their marks from the host's thread while the reader sits here, so it has
        // to send them itself.
        sendMarks(lock);
    }
    m_holdingStill = false;
    // After a command nothing is skipped here: navigate() did so already when it saw
    // m_holdingStill, and a second skip could hit the place jumped to.
    if (m_navCommands == commands && !navigatorLost())
        dvdnav_still_skip(m_nav->raw());
    m_events.post(EC_DVD_STILL_OFF);
}

// ---------------------------------------------------------------- video

void DvdGraph::videoLoop()
{
    QString error;
    auto decoder = EsDecoder::create(AV_CODEC_ID_MPEG2VIDEO, &error);
    std::unique_ptr<EsDecoder> subpictures;
    FrameConverter converter;
    SubpictureOverlay overlay;
    std::array<quint32, 16> colours{};
    // FFmpeg's DVD subtitle decoder takes its palette as an option when it is opened, sixteen
    // six-digit hex colours with commas between, so a new colour table needs a new decoder. An
    // entry of 0x10FF is written as 0010ff.
    const auto makeSubpictureDecoder = [&] {
        QString palette = QStringLiteral("palette=");
        for (size_t i = 0; i < 16; ++i)
            palette += QString::number(overlay.colourTable()[i] & 0xFFFFFF, 16).rightJustified(6, QLatin1Char('0')) +
                       (i < 15 ? QStringLiteral(",") : QString());
        subpictures = EsDecoder::create(AV_CODEC_ID_DVD_SUBTITLE, nullptr, palette.toLatin1().constData());
        if (subpictures)
            subpictures->setSubtitleSink([&](AVSubtitle* subtitle, qint64 pts) { overlay.show(subtitle, pts); });
    };
    overlay.setColourTable(colours);
    makeSubpictureDecoder();
    // The last picture stays, so a still menu can be drawn again when its highlight moves.
    AVFrame* last = av_frame_alloc();
    // Runs for each decoded picture and blocks until its time has come, which paces the whole
    // video thread. The new reference keeps the picture's data alive after the decoder reuses its
    // frame.
    const auto onFrame = [&](AVFrame* frame) {
        presentFrame(frame, converter, overlay);
        av_frame_unref(last);
        av_frame_ref(last, frame);
    };
    // Uses the time of the picture on screen, so the same subpicture stays over it. Before the
    // first picture, or just after a flush, there is no data and nothing is drawn.
    const auto redraw = [&] {
        if (last->data[0])
            showFrame(last, m_framePts, converter, overlay);
    };
    while (!m_quit) {
        // The time limit lets the loop notice m_quit even when nothing arrives.
        auto item = m_videoQueue.pop(50ms);
        if (!item)
            continue;
        // Items from before a jump are dropped here. A Flush passes whatever its generation,
        // because the decoders have to be emptied even if another jump followed.
        if (item->generation != m_generation && item->type != MediaItem::Type::Flush)
            continue;
        switch (item->type) {
        case MediaItem::Type::Packet:
            if (item->kind == EsKind::Video && decoder)
                decoder->feed(reinterpret_cast<const quint8*>(item->data.constData()), int(item->data.size()),
                              item->pts, onFrame);
            else if (item->kind == EsKind::Subpicture && subpictures && item->stream == m_spuStream)
                subpictures->feed(reinterpret_cast<const quint8*>(item->data.constData()), int(item->data.size()),
                                  item->pts, {});
            break;
        case MediaItem::Type::Drain:
            if (decoder)
                decoder->drain(onFrame);
            // Set after the drain returned. onFrame waits for each picture's time, so by now the
            // last one has been dealt with and drainOutputs may go on.
            m_drained = true;
            break;
        case MediaItem::Type::Flush:
            // Without this, a highlight arriving right after a jump would redraw the picture from
            // before it.
            av_frame_unref(last);
            if (decoder)
                decoder->flush();
            if (subpictures)
                subpictures->flush();
            overlay.clear();
            break;
        case MediaItem::Type::Location:
            tellLocation(item->location);
            break;
        case MediaItem::Type::TitleTime:
            m_titleTimeMs = item->titleMs;
            tellTime();
            break;
        case MediaItem::Type::ColourTable:
            overlay.setColourTable(item->colourTable);
            // Subpictures decoded from now on need the new colours, and the old decoder keeps the
            // palette it was opened with.
            makeSubpictureDecoder();
            break;
        case MediaItem::Type::Highlight:
            overlay.setHighlight(item->highlight);
            // In a still menu no new picture comes, so the moved highlight would stay unseen
            // without drawing the last one again.
            redraw();
            break;
        }
    }
    av_frame_free(&last);
}

void DvdGraph::presentFrame(AVFrame* frame, FrameConverter& converter, SubpictureOverlay& overlay)
{
    // Taken before the wait, so that a jump during the wait shows as a difference.
    const quint64 generation = m_generation;
    qint64 pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        pts = m_clock.isSet() ? m_clock.now() : 0;
    // A flush resets the clock, so the first picture or sound after it sets the time from which
    // the rest is measured.
    m_clock.start(pts);
    if (!waitUntilDue(pts, generation))
        return;
    const bool stepping = m_stepRequests > 0;
    // At 920000 on the clock, a picture for 900000 is 20000 ticks late, over the limit of 18000,
    // and is dropped. With an empty queue it is shown even so, as nothing newer would replace it.
    // A single step shows its picture in any case.
    if (!stepping && m_clock.now() - pts > kLateTicks && m_videoQueue.size() > 0)
        return;  // too late to be worth showing
    showFrame(frame, pts, converter, overlay);
    if (stepping) {
        --m_stepRequests;
        // The clock stands while paused, so it is moved to the stepped picture; otherwise playing
        // on would wait for the time stepped over.
        m_clock.follow(pts);
    }
    ++m_framesShown;
}

// Makes the picture of `frame` at the size it is shown at, with the subpicture over it.
void DvdGraph::showFrame(const AVFrame* frame, qint64 pts, FrameConverter& converter, SubpictureOverlay& overlay)
{
    // The frame mutex is taken three times for short moments and not during the conversion, so the
    // host can fetch the current picture while the next one is made.
    const QSize coded(frame->width, frame->height);
    const double aspect = displayAspectOf(frame);
    QSize output;
    {
        std::lock_guard lock(m_frameMutex);
        m_codedSize = coded;
        m_displayAspect = aspect;
        // The host's size is read for each picture, so a resize takes effect with the next one
        // drawn.
        output = m_outputSize;
    }
    const auto geometry =
        PictureGeometry::of(coded, aspect, DVD_PREFERRED_DISPLAY_MODE(int(m_displayMode)), output);
    QImage spare;
    {
        std::lock_guard lock(m_frameMutex);
        spare = std::move(m_spareFrame);
    }
    QImage image = converter.convert(frame, geometry, std::move(spare));
    overlay.paint(image, geometry, pts, m_spuShown || m_inMenu);
    {
        std::lock_guard lock(m_frameMutex);
        // This order matters: the old picture has to move to the spare place before the new one
        // takes m_frame.
        m_spareFrame = std::move(m_frame);  // the next picture is made in it, unless the host still holds it
        m_frame = std::move(image);
        m_framePts = pts;
    }
    // Emitted after the mutex is free, since a directly connected slot will likely call
    // currentFrame(), which takes it.
    emit frameReady();
}

// Waits until the clock reaches `pts`; false when a jump made the picture stale.
bool DvdGraph::waitUntilDue(qint64 pts, quint64 generation)
{
    for (;;) {
        if (m_quit || generation != m_generation || m_state == RunState::Stopped)
            return false;
        // A step request lets one picture through although the clock stands; presentFrame takes
        // the request off the count.
        if (m_stepRequests > 0)
            return true;
        if (m_state == RunState::Running) {
            const auto wait = m_clock.until(pts);
            if (wait <= 0ms)
                return true;
            // Sleeps in slices of at most 20 ms, so a jump, a stop, a pause or a changed rate is
            // noticed soon even when the picture is far off.
            std::this_thread::sleep_for(std::min<PresentationClock::Clock::duration>(wait, 20ms));
        } else {
            std::this_thread::sleep_for(10ms);
        }
    }
}

NavLocation DvdGraph::shownLocation() const
{
    std::lock_guard lock(m_frameMutex);
    return m_shownLocation;
}

void DvdGraph::tellLocation(const NavLocation& location)
{
    // The new location is stored before the events are posted, so a host that asks for it on
    // hearing an event gets the new one.
    NavLocation before;
    {
        std::lock_guard lock(m_frameMutex);
        before = m_shownLocation;
        m_shownLocation = location;
    }
    if (location.domain != before.domain)
        m_events.post(EC_DVD_DOMAIN_CHANGE, location.domain);
    if (location.domain != DVD_DOMAIN_Title)
        return;
    if (location.title != before.title || before.domain != DVD_DOMAIN_Title) {
        // Makes the next tellTime post even if the new title starts at the same second as the last
        // one told.
        m_lastTimeEventSecond = -1;
        m_events.post(EC_DVD_TITLE_CHANGE, location.title);
    }
    // The chapter is told again when only the title changed: from title 1, chapter 3 to title 2,
    // chapter 3 both events go out.
    if (location.chapter != before.chapter || location.title != before.title ||
        before.domain != DVD_DOMAIN_Title)
        m_events.post(EC_DVD_CHAPTER_START, location.chapter);
}

void DvdGraph::tellTime()
{
    if (shownLocation().domain != DVD_DOMAIN_Title)
        return;
    const qint64 second = m_titleTimeMs / 1000;
    // Several video units fall into one second; the host gets one time event for it.
    if (second == m_lastTimeEventSecond)
        return;
    m_lastTimeEventSecond = second;
    // The first title's frame rate stands for the whole disc, with 30 when there is no title.
    const int fps = m_disc && !m_disc->titles.isEmpty() ? m_disc->titles.first().video.ulFrameRate : 30;
    const quint32 flags = fps == 25 ? 0x1 : 0x3;  // DVD_TC_FLAG_25fps, DVD_TC_FLAG_30fps (drop frame)
    m_events.post(EC_DVD_CURRENT_HMSF_TIME, DVD_HMSF_TIMECODE::fromSeconds(second).packed(), flags);
}

// ---------------------------------------------------------------- audio

void DvdGraph::audioLoop()
{
    std::unique_ptr<EsDecoder> decoder;
    EsKind decoderKind = EsKind::Video;
    // The resampler turns all sound into the output's rate, so streams of different rates play
    // through the same output.
    AudioResampler resampler(m_audioOut ? m_audioOut->format().sampleRate : 48000);
    const auto onFrame = [&](AVFrame* frame, quint64 generation) {
        const std::vector<qint16>& samples = resampler.convert(frame);
        // Two 16-bit values, left and right, make a frame: 3072 samples are 1536 frames.
        const qint64 frames = qint64(samples.size()) / 2;
        if (frames == 0 || !m_audioOut)
            return;
        const qint64 pts = frame->best_effort_timestamp;
        const double rate = m_rate;
        if (rate != 1.0 || m_scanBackSpeed > 0.0)
            return;  // scans and other rates play without sound
        if (pts != AV_NOPTS_VALUE)
            m_clock.start(pts);
        qint64 written = 0;
        // The output may take only part of the data, so the rest is offered again after a short
        // wait. A jump, a stop or quitting drops what remains.
        while (written < frames && !m_quit && generation == m_generation && m_state != RunState::Stopped) {
            written += m_audioOut->write(samples.data() + written * 2, frames - written);
            if (written < frames)
                m_audioOut->waitForSpace(50);
        }
        m_audioFrames += written;
        // Sound leads the clock once it is heard (a sound server can take a
        // while to start a stream; until then pictures keep their own time).
        if (pts != AV_NOPTS_VALUE && generation == m_generation && m_state == RunState::Running &&
            m_audioOut->playedUs() > 0) {
            // The clock is set to what is heard now: the end of the written sound less what is
            // still queued. 1536 frames at 48000 Hz last 2880 ticks, and 100000 us queued are 9000
            // ticks (0.09 per us), so the clock follows pts + 2880 - 9000.
            const qint64 endPts = pts + frames * 90000 / m_audioOut->format().sampleRate;
            m_clock.follow(endPts - m_audioOut->queuedUs() * 9 / 100);
        }
    };
    while (!m_quit) {
        auto item = m_audioQueue.pop(50ms);
        if (!item)
            continue;
        if (item->type == MediaItem::Type::Flush) {
            if (decoder)
                decoder->flush();
            resampler.reset();
            continue;
        }
        // The demuxer passes on all of the disc's audio streams; the chosen one is picked out
        // here, by number and kind together.
        if (item->generation != m_generation || item->type != MediaItem::Type::Packet ||
            item->stream != m_audioStream || item->kind != m_audioKind)
            continue;
        // A decoder handles one codec, so another kind of sound needs a new one. If none could be
        // made, the next packet tries again.
        if (!decoder || decoderKind != item->kind) {
            decoder = EsDecoder::create(codecOf(item->kind));
            decoderKind = item->kind;
            resampler.reset();
            if (!decoder)
                continue;
        }
        // Captured per packet, so that onFrame stops writing when a jump comes in the middle of
        // it.
        const quint64 generation = item->generation;
        decoder->feed(reinterpret_cast<const quint8*>(item->data.constData()), int(item->data.size()), item->pts,
                      [&](AVFrame* frame) { onFrame(frame, generation); });
    }
}

// ---------------------------------------------------------------- control

HRESULT DvdGraph::Run()
{
    if (!m_disc)
        return VFW_E_WRONG_STATE;
    const NavLock lock = lockNavigator();
    if (!lock)
        return VFW_E_DVD_INVALID_DISC;
    // With reset on stop, a start after Stop plays the disc from the beginning; otherwise the
    // reader goes on from where the navigator stood.
    if (m_state == RunState::Stopped && m_resetOnStop && m_navStarted && m_nav) {
        dvdnav_reset(m_nav->raw());
        m_navEnded = false;
        m_readFailed = false;
        m_direct.reset();
    }
    if (!m_navStarted && !m_direct && !m_waitForTitle) {
        if (!m_nav) {
            // A disc without a navigator does not start by itself. The reader waits until the
            // host, told by this event, picks a title; playDirect then clears the flag.
            m_waitForTitle = true;
            m_events.post(EC_DVD_NO_FP_PGC);
        } else if (m_disc->hasFirstPlay) {
            m_events.post(EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_FirstPlay);
            std::lock_guard frameLock(m_frameMutex);
            // The shown domain is set along with the event, so tellLocation does not tell the same
            // domain a second time.
            m_shownLocation.domain = DVD_DOMAIN_FirstPlay;
        }
    }
    m_state = RunState::Running;
    m_clock.setPaused(false);
    m_audioOut->setPaused(false);
    m_readerWake.notify_all();
    return S_OK;
}

HRESULT DvdGraph::Pause()
{
    if (!m_disc)
        return VFW_E_WRONG_STATE;
    // The disc can forbid pausing only while it plays. From the stopped state the answer is
    // ignored and the graph goes to paused.
    if (const HRESULT allowed = checkAllowed(UOP_FLAG_Pause_On); Failed(allowed) && m_state == RunState::Running)
        return allowed;
    m_state = RunState::Paused;
    m_clock.setPaused(true);
    m_audioOut->setPaused(true);
    return S_OK;
}

HRESULT DvdGraph::Stop()
{
    if (!m_disc)
        return VFW_E_WRONG_STATE;
    // Stopping needs no navigator: a hung one does not hold it up.
    const NavLock lock = lockNavigator();
    // Changed before the flush, because waits in the reader, the video and the audio thread end on
    // seeing the stopped state.
    m_state = RunState::Stopped;
    flushOutputs();
    // Takes back an earlier Pause, so the next Run does not start with a clock or an output
    // standing still.
    m_clock.setPaused(false);
    m_audioOut->setPaused(false);
    m_readerWake.notify_all();
    return S_OK;
}

HRESULT DvdGraph::GetEvent(long& code, qintptr& param1, qintptr& param2, long timeoutMs)
{
    DvdEvent event;
    const HRESULT result = m_events.get(event, timeoutMs);
    code = event.code;
    param1 = event.param1;
    param2 = event.param2;
    return result;
}

HRESULT DvdGraph::FreeEventParams(long, qintptr, qintptr)
{
    // Event parameters are plain numbers held by value, so there is nothing to free.
    return S_OK;
}

HRESULT DvdGraph::GetRate(double& rate) const
{
    rate = m_rate;
    return m_disc ? S_OK : VFW_E_WRONG_STATE;
}

HRESULT DvdGraph::SetRate(double rate)
{
    if (!m_disc)
        return VFW_E_WRONG_STATE;
    // Written with a negation so that NaN, which fails every comparison, is refused as well.
    if (!(rate > 0.0) || rate > 16.0)
        return E_INVALIDARG;
    m_rate = rate;
    m_clock.setRate(rate);
    return S_OK;
}

HRESULT DvdGraph::GetDuration(qint64& duration) const
{
    const NavLocation shown = shownLocation();
    // Set to 0 before the checks, as GetTotalTitleTime uses the value even when this call fails.
    duration = 0;
    const NavLock lock = lockNavigator();
    if (!lock)
        return VFW_E_DVD_INVALID_DISC;
    const int title = shown.title;
    if (!m_disc || title < 1 || title > m_disc->titles.size())
        return E_FAIL;
    // Durations and positions are in units of 100 ns, so a millisecond is 10000 of them: 5000 ms
    // become 50000000.
    duration = m_disc->titles[title - 1].durationMs * 10000;
    return S_OK;
}

HRESULT DvdGraph::GetCurrentPosition(qint64& position) const
{
    position = m_titleTimeMs * 10000;
    return m_disc ? S_OK : VFW_E_WRONG_STATE;
}

HRESULT DvdGraph::put_Volume(long volume)
{
    if (volume < -10000 || volume > 0)
        return E_INVALIDARG;
    // Kept even without an output; RenderDvdVideoVolume hands it on later.
    m_volume = volume;
    // Volume comes in hundredths of a decibel, 0 being full: -600 is -6 dB and gives a factor of
    // about 0.5. The lowest value means silence, not just -100 dB.
    if (m_audioOut)
        m_audioOut->setVolume(volume <= -10000 ? 0.0 : std::pow(10.0, volume / 2000.0));
    return S_OK;
}

HRESULT DvdGraph::get_Volume(long& volume) const
{
    volume = m_volume;
    return S_OK;
}

HRESULT DvdGraph::put_Balance(long balance)
{
    if (balance < -10000 || balance > 10000)
        return E_INVALIDARG;
    m_balance = balance;
    // The far side is attenuated by |balance| hundredths of a decibel.
    const double far = balance == 0 ? 1.0 : std::pow(10.0, -std::abs(balance) / 2000.0);
    // A balance of 600 leaves the far side at about 0.5, which is passed on as +0.5; a negative
    // balance gives the same amount with a minus sign.
    if (m_audioOut)
        m_audioOut->setBalance(balance > 0 ? 1.0 - far : -(1.0 - far));
    return S_OK;
}

HRESULT DvdGraph::get_Balance(long& balance) const
{
    balance = m_balance;
    return S_OK;
}

bool DvdGraph::hasAudioDevice() const
{
    return m_audioOut && !m_audioOut->isSilent();
}

void DvdGraph::SetVideoSize(QSize size)
{
    std::lock_guard lock(m_frameMutex);
    m_outputSize = size;
}

HRESULT DvdGraph::GetNativeVideoSize(long& width, long& height, long& aspectX, long& aspectY) const
{
    std::lock_guard lock(m_frameMutex);
    // The size is not valid until the first picture was shown, so a host asking too early gets an
    // error and its variables stay untouched.
    if (!m_codedSize.isValid())
        return VFW_E_WRONG_STATE;
    width = m_codedSize.width();
    height = m_codedSize.height();
    const bool wide = m_displayAspect > 1.5;
    aspectX = wide ? 16 : 4;
    aspectY = wide ? 9 : 3;
    return S_OK;
}

QImage DvdGraph::currentFrame() const
{
    std::lock_guard lock(m_frameMutex);
    // The copy shares its pixels with m_frame until one of them is written to, so holding it is
    // cheap.
    return m_frame;
}

HRESULT DvdGraph::GetCurrentImage(long& size, char* buffer) const
{
    const QByteArray dib = packedDib(currentFrame());
    if (dib.isEmpty())
        return E_FAIL;
    // Meant for two calls: the first without a buffer gets the size, the second gives the buffer's
    // size in `size`. The picture may have changed in between, and one that became larger is
    // refused.
    if (!buffer) {
        size = long(dib.size());
        return S_OK;
    }
    if (size < dib.size())
        return E_INVALIDARG;
    std::memcpy(buffer, dib.constData(), size_t(dib.size()));
    size = long(dib.size());
    return S_OK;
}

HRESULT DvdGraph::CanStep(long multiple) const
{
    // Steps of one picture at a time only; S_FALSE says no without being a failure.
    return m_disc && multiple <= 1 ? S_OK : S_FALSE;
}

HRESULT DvdGraph::Step(unsigned long frames)
{
    if (!m_disc || m_state != RunState::Paused)
        return VFW_E_WRONG_STATE;
    if (frames == 0)
        return E_INVALIDARG;
    // Requests add up until the video thread has worked them off. The limit of 100 applies to each
    // call.
    m_stepRequests += int(std::min(frames, 100ul));
    return S_OK;
}

HRESULT DvdGraph::SetOption(DVD_OPTION_FLAG flag, bool value)
{
    switch (flag) {
    case DVD_ResetOnStop: {
        const NavLock lock = lockNavigator();
        if (!lock)
            return VFW_E_DVD_INVALID_DISC;
        m_resetOnStop = value;
        return S_OK;
    }
    // These two options are accepted without changing anything here.
    case DVD_NotifyParentalLevelChange:
    case DVD_HMSF_TimeCodeEvents:
        return S_OK;
    }
    return E_INVALIDARG;
}

HRESULT DvdGraph::PlayForwards(double speed)
{
    if (const HRESULT allowed = checkAllowed(UOP_FLAG_Play_Forwards); Failed(allowed))
        return allowed;
    if (!(speed > 0.0))
        return E_INVALIDARG;
    // Leaves a backward scan first, since otherwise the reader would keep jumping back while
    // playing at the new speed.
    m_scanBackSpeed = 0.0;
    return SetRate(speed);
}

HRESULT DvdGraph::PlayBackwards(double speed)
{
    if (const HRESULT allowed = checkAllowed(UOP_FLAG_Play_Backwards); Failed(allowed))
        return allowed;
    if (!(speed > 0.0))
        return E_INVALIDARG;
    if (!m_nav || shownLocation().domain != DVD_DOMAIN_Title)
        return VFW_E_DVD_INVALIDDOMAIN;
    // Between the jumps of a scan the disc plays forwards at normal rate; the reader does the
    // jumping in stepBackwards, and audioLoop stays silent while the scan speed is above 0.
    SetRate(1.0);
    m_scanBackSpeed = speed;
    return S_OK;
}

// Scanning backwards: every moment of scan the navigator jumps back by
// `speed` times that moment, and the first picture there is shown; at the
// title's start playing goes on forwards.
void DvdGraph::stepBackwards()
{
    constexpr auto kStep = 400ms;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastScanJump < kStep || m_readLocation.domain != DVD_DOMAIN_Title)
        return;
    m_lastScanJump = now;
    // Counts from the time shown, not from where the reader is. At 60000 ms and speed 8 the step
    // is 3200 ms, so the target is 56800 ms, or 5112000 ticks.
    const qint64 target = m_titleTimeMs - qint64(m_scanBackSpeed * 400);
    if (target <= 0)
        m_scanBackSpeed = 0.0;
    dvdnav_time_search(m_nav->raw(), quint64(std::max<qint64>(target, 0)) * 90);
}

HRESULT DvdGraph::PlayAtTime(const DVD_HMSF_TIMECODE& time)
{
    // The domain is that of the picture on screen; the navigator may already have read into
    // another one.
    const NavLocation shown = shownLocation();
    if (m_direct || !m_nav)
        return VFW_E_DVD_INVALIDDOMAIN;
    {
        // This lock ends with its block, before navigate() takes the navigator lock itself.
        const NavLock lock = lockNavigator();
        if (!lock)
            return VFW_E_DVD_INVALID_DISC;
        if (shown.domain != DVD_DOMAIN_Title)
            return VFW_E_DVD_INVALIDDOMAIN;
    }
    // The search takes 90 kHz ticks: 1:02:03 is 3723 seconds, or 335070000 ticks.
    const quint64 ticks = quint64(time.totalSeconds()) * 90000;
    return navigate(UOP_FLAG_Play_Chapter_Or_AtTime,
                    [&] { return dvdnav_time_search(m_nav->raw(), ticks) == DVDNAV_STATUS_OK; });
}

HRESULT DvdGraph::PlayTitle(int title)
{
    if (!m_disc || title < 1 || title > m_disc->titles.size())
        return E_INVALIDARG;
    // Without a navigator the title is read straight from the disc, starting with its first
    // chapter.
    if (!m_nav)
        return playDirect(title, 1);
    return navigate(UOP_FLAG_Play_Title, [&] { return dvdnav_title_play(m_nav->raw(), title) == DVDNAV_STATUS_OK; });
}

HRESULT DvdGraph::PlayChapter(int chapter)
{
    const NavLocation shown = shownLocation();
    if (!m_nav) {
        NavLock lock = lockNavigator();
        if (!lock)
            return VFW_E_DVD_INVALID_DISC;
        // With no navigator to keep track of the title, the one on screen is used; 0 means that
        // none was shown yet.
        const int title = shown.title;
        lock.unlock();
        if (title < 1)
            return VFW_E_DVD_INVALIDDOMAIN;
        return PlayChapterInTitle(title, chapter);
    }
    {
        const NavLock lock = lockNavigator();
        if (!lock)
            return VFW_E_DVD_INVALID_DISC;
        if (shown.domain != DVD_DOMAIN_Title)
            return VFW_E_DVD_INVALIDDOMAIN;
    }
    return navigate(UOP_FLAG_Play_Chapter,
                    [&] { return dvdnav_part_search(m_nav->raw(), chapter) == DVDNAV_STATUS_OK; });
}

HRESULT DvdGraph::PlayChapterInTitle(int title, int chapter)
{
    // Titles and chapters count from 1 while the disc's list counts from 0. The title is checked
    // first, as the chapter check reads that entry.
    if (!m_disc || title < 1 || title > m_disc->titles.size() || chapter < 1 ||
        chapter > m_disc->titles[title - 1].chapters)
        return E_INVALIDARG;
    if (!m_nav) {
        if (const HRESULT allowed = checkAllowed(UOP_FLAG_Play_Chapter); Failed(allowed))
            return allowed;
        return playDirect(title, chapter);
    }
    return navigate(UOP_FLAG_Play_Title_Or_AtTime,
                    [&] { return dvdnav_part_play(m_nav->raw(), title, chapter) == DVDNAV_STATUS_OK; });
}

// Next, previous and again count from the chapter shown, not from where the
// navigator has read ahead to.
HRESULT DvdGraph::PlayNextChapter()
{
    // With chapter 5 on screen and the reader already in 6, this goes to 6, not to 7.
    return playShownChapter(UOP_FLAG_PlayNext_Chapter, +1);
}

HRESULT DvdGraph::PlayPrevChapter()
{
    return playShownChapter(UOP_FLAG_PlayPrev_Or_Replay_Chapter, -1);
}

HRESULT DvdGraph::ReplayChapter()
{
    return playShownChapter(UOP_FLAG_PlayPrev_Or_Replay_Chapter, 0);
}

HRESULT DvdGraph::playShownChapter(quint32 forbiddenBy, int step)
{
    if (!m_nav)
        return VFW_E_DVD_INVALIDDOMAIN;
    const NavLocation shown = shownLocation();
    if (shown.domain != DVD_DOMAIN_Title || shown.title < 1 || shown.title > m_disc->titles.size())
        return VFW_E_DVD_INVALIDDOMAIN;
    const int chapter = shown.chapter + step;
    // Does not go over into a neighbouring title: before the first or after the last chapter the
    // call fails and playing goes on.
    if (chapter < 1 || chapter > m_disc->titles[shown.title - 1].chapters)
        return E_FAIL;
    return navigate(forbiddenBy,
                    [&] { return dvdnav_part_play(m_nav->raw(), shown.title, chapter) == DVDNAV_STATUS_OK; });
}

HRESULT DvdGraph::ShowMenu(DVD_MENU_ID menu)
{
    if (!m_nav || !m_disc->hasMenus)
        return VFW_E_DVD_INVALIDDOMAIN;
    // Each menu can be forbidden by the disc on its own, so the matching operation bit is chosen
    // along with it.
    quint32 forbiddenBy = UOP_FLAG_ShowMenu_Root;
    switch (menu) {
    case DVD_MENU_Title: forbiddenBy = UOP_FLAG_ShowMenu_Title; break;
    case DVD_MENU_Root: forbiddenBy = UOP_FLAG_ShowMenu_Root; break;
    case DVD_MENU_Subpicture: forbiddenBy = UOP_FLAG_ShowMenu_SubPic; break;
    case DVD_MENU_Audio: forbiddenBy = UOP_FLAG_ShowMenu_Audio; break;
    case DVD_MENU_Angle: forbiddenBy = UOP_FLAG_ShowMenu_Angle; break;
    case DVD_MENU_Chapter: forbiddenBy = UOP_FLAG_ShowMenu_Chapter; break;
    default: return E_INVALIDARG;
    }
    return navigate(forbiddenBy,
                    [&] { return dvdnav_menu_call(m_nav->raw(), DVDMenuID_t(menu)) == DVDNAV_STATUS_OK; });
}

HRESULT DvdGraph::Resume()
{
    const NavLocation shown = shownLocation();
    if (!m_nav)
        return VFW_E_DVD_INVALIDDOMAIN;
    {
        const NavLock lock = lockNavigator();
        if (!lock)
            return VFW_E_DVD_INVALID_DISC;
        if (shown.domain == DVD_DOMAIN_Title)
            return VFW_E_DVD_INVALIDDOMAIN;
    }
    // Resuming is leaving the menu the title called.
    return navigate(UOP_FLAG_Resume,
                    [&] { return dvdnav_menu_call(m_nav->raw(), DVD_MENU_Escape) == DVDNAV_STATUS_OK; });
}

HRESULT DvdGraph::ReturnFromSubmenu()
{
    if (!m_nav)
        return VFW_E_DVD_INVALIDDOMAIN;
    return navigate(UOP_FLAG_ReturnFromSubMenu, [&] { return dvdnav_go_up(m_nav->raw()) == DVDNAV_STATUS_OK; });
}

HRESULT DvdGraph::SelectRelativeButton(DVD_RELATIVE_BUTTON direction)
{
    if (!m_nav)
        return VFW_E_DVD_NO_BUTTON;
    return navigate(UOP_FLAG_Select_Or_Activate_Button, [&] {
        // The buttons come from the navigation packet the navigator read last. Without any, the
        // command fails and navigate() returns E_FAIL.
        pci_t* pci = dvdnav_get_current_nav_pci(m_nav->raw());
        if (pci->hli.hl_gi.btn_ns == 0)
            return false;
        switch (direction) {
        case DVD_Relative_Upper: return dvdnav_upper_button_select(m_nav->raw(), pci) == DVDNAV_STATUS_OK;
        case DVD_Relative_Lower: return dvdnav_lower_button_select(m_nav->raw(), pci) == DVDNAV_STATUS_OK;
        case DVD_Relative_Left: return dvdnav_left_button_select(m_nav->raw(), pci) == DVDNAV_STATUS_OK;
        case DVD_Relative_Right: return dvdnav_right_button_select(m_nav->raw(), pci) == DVDNAV_STATUS_OK;
        }
        return false;
    });
}

HRESULT DvdGraph::SelectButton(int button)
{
    if (!m_nav)
        return VFW_E_DVD_NO_BUTTON;
    return navigate(UOP_FLAG_Select_Or_Activate_Button, [&] {
        return dvdnav_button_select(m_nav->raw(), dvdnav_get_current_nav_pci(m_nav->raw()), button) ==
               DVDNAV_STATUS_OK;
    });
}

HRESULT DvdGraph::ActivateButton()
{
    if (!m_nav)
        return VFW_E_DVD_NO_BUTTON;
    return navigate(UOP_FLAG_Select_Or_Activate_Button, [&] {
        pci_t* pci = dvdnav_get_current_nav_pci(m_nav->raw());
        return pci->hli.hl_gi.btn_ns > 0 && dvdnav_button_activate(m_nav->raw(), pci) == DVDNAV_STATUS_OK;
    });
}

// The picture point `point` (in the image as made) in the disc's picture coordinates.
bool DvdGraph::buttonAt(QPoint point, int& x, int& y) const
{
    std::lock_guard lock(m_frameMutex);
    if (!m_codedSize.isValid() || m_frame.isNull())
        return false;
    // Worked out from the size of the picture as made, not from the size last asked for, because
    // the host's point refers to what is on screen.
    const auto geometry = PictureGeometry::of(m_codedSize, m_displayAspect,
                                              DVD_PREFERRED_DISPLAY_MODE(int(m_displayMode)), m_frame.size());
    // Points in the black bars beside or above the picture belong to no button.
    if (!geometry.target.contains(point))
        return false;
    // Scales from the shown area back to the coded one. With a source 720 wide shown 1440 wide
    // from x = 240, the point 960 becomes (960 - 240) * 720 / 1440 = 360. Multiplying first keeps
    // the integer division exact enough.
    x = geometry.source.x() + (point.x() - geometry.target.x()) * geometry.source.width() / geometry.target.width();
    y = geometry.source.y() + (point.y() - geometry.target.y()) * geometry.source.height() / geometry.target.height();
    return true;
}

HRESULT DvdGraph::SelectAtPosition(QPoint point)
{
    int x = 0;
    int y = 0;
    if (!m_nav || !buttonAt(point, x, y))
        return VFW_E_DVD_NO_BUTTON;
    return navigate(UOP_FLAG_Select_Or_Activate_Button, [&] {
        return dvdnav_mouse_select(m_nav->raw(), dvdnav_get_current_nav_pci(m_nav->raw()), x, y) == DVDNAV_STATUS_OK;
    });
}

HRESULT DvdGraph::ActivateAtPosition(QPoint point)
{
    int x = 0;
    int y = 0;
    if (!m_nav || !buttonAt(point, x, y))
        return VFW_E_DVD_NO_BUTTON;
    const HRESULT result = navigate(UOP_FLAG_Select_Or_Activate_Button, [&] {
        return dvdnav_mouse_activate(m_nav->raw(), dvdnav_get_current_nav_pci(m_nav->raw()), x, y) ==
               DVDNAV_STATUS_OK;
    });
    // A click that hit nothing makes the command fail, which is told as "no button" here; other
    // errors pass unchanged.
    return result == E_FAIL ? VFW_E_DVD_NO_BUTTON : result;
}

HRESULT DvdGraph::SelectAudioStream(int stream)
{
    int count = 0;
    int current = 0;
    if (Failed(GetCurrentAudio(count, current)) || stream < 0 || stream >= count)
        return E_INVALIDARG;
    if (!m_nav)
        return VFW_E_DVD_INVALIDDOMAIN;
    const HRESULT result = navigate(UOP_FLAG_Select_Audio_Stream, [&] {
        // The fourth byte sets the audio register: stream 2 gives 0x82, the high bit meaning that
        // the value is to be taken. The subpicture byte is 0 and so leaves that register alone.
        return runNavCommand({0x51, 0x00, 0x00, quint8(0x80 | stream), 0x00, 0x00, 0x00, 0x00});
    });
    return result;
}

HRESULT DvdGraph::SelectSubpictureStream(int stream)
{
    int count = 0;
    int current = 0;
    bool disabled = false;
    if (Failed(GetCurrentSubpicture(count, current, disabled)) || stream < 0 || stream >= count)
        return E_INVALIDARG;
    if (!m_nav)
        return VFW_E_DVD_INVALIDDOMAIN;
    return navigate(UOP_FLAG_Select_SubPic_Stream, [&] {
        // 0x40 is the display flag, so the choice of a stream keeps subpictures as visible or
        // hidden as they were: stream 3 gives 0xC3 when shown and 0x83 when hidden.
        const quint8 value = quint8(0x80 | (m_spuShown ? 0x40 : 0) | stream);
        return runNavCommand({0x51, 0x00, 0x00, 0x00, value, 0x00, 0x00, 0x00});
    });
}

// libdvdnav has no call to choose a stream: the stream registers are set by a
// navigation command (SetSTN), as a disc's own menu would. The command runs
// as if from the highlighted button, which it leaves as it was.
bool DvdGraph::runNavCommand(const std::array<quint8, 8>& bytes)
{
    vm_cmd_t command;
    std::copy(bytes.begin(), bytes.end(), command.bytes);
    int32_t button = 1;
    dvdnav_get_current_highlight(m_nav->raw(), &button);
    // Without a highlight the button number may be 0, which is no button, so at least 1 is used.
    // The navigator lock must be held by the caller, or by navigate() on its behalf.
    return dvdnav_button_activate_cmd(m_nav->raw(), std::max(button, 1), &command) == DVDNAV_STATUS_OK;
}

HRESULT DvdGraph::SetSubpictureState(bool on)
{
    if (!m_disc)
        return VFW_E_WRONG_STATE;
    if (!m_nav) {
        // With no navigator there is no register to set; the flag alone decides what showFrame
        // paints.
        m_spuShown = on;
        return S_OK;
    }
    const NavLock lock = lockNavigator();
    if (!lock)
        return VFW_E_DVD_INVALID_DISC;
    if (!m_navStarted)
        return VFW_E_WRONG_STATE;
    // The display flag of the subpicture register, with the stream kept.
    const int stream = std::max(m_spuLogical, 0);
    if (!runNavCommand({0x51, 0x00, 0x00, 0x00, quint8(0x80 | (on ? 0x40 : 0) | stream), 0x00, 0x00, 0x00}))
        return E_FAIL;
    // Set at once, so the next picture follows the change without waiting for the navigator to
    // report it.
    m_spuShown = on;
    return S_OK;
}

HRESULT DvdGraph::SelectAngle(int angle)
{
    int count = 0;
    int current = 0;
    // A place without angles counts as having one, so angle 1 is accepted there and the command
    // below succeeds without calling the navigator.
    if (Failed(GetCurrentAngle(count, current)) || angle < 1 || angle > std::max(count, 1))
        return E_INVALIDARG;
    if (!m_nav)
        return VFW_E_DVD_INVALIDDOMAIN;
    return navigate(UOP_FLAG_Select_Angle,
                    [&] { return count <= 1 || dvdnav_angle_change(m_nav->raw(), angle) == DVDNAV_STATUS_OK; });
}

HRESULT DvdGraph::SelectDefaultMenuLanguage(const QString& language)
{
    if (!m_nav || language.size() != 2)
        return E_INVALIDARG;
    const NavLock lock = lockNavigator();
    if (!lock)
        return VFW_E_DVD_INVALID_DISC;
    // The call wants a pointer it may write to, so it gets a copy of the two letters.
    QByteArray code = language.toLatin1();
    return dvdnav_menu_language_select(m_nav->raw(), code.data()) == DVDNAV_STATUS_OK ? S_OK : E_FAIL;
}

HRESULT DvdGraph::SelectVideoModePreference(int mode)
{
    if (mode < DISPLAY_CONTENT_DEFAULT || mode > DISPLAY_4x3_LETTERBOX_PREFERRED)
        return E_INVALIDARG;
    if (const HRESULT allowed = checkAllowed(UOP_FLAG_Select_Video_Mode_Preference); Failed(allowed))
        return allowed;
    // Takes effect with the next picture drawn, and buttonAt uses it as well.
    m_displayMode = mode;
    return S_OK;
}

HRESULT DvdGraph::StillOff()
{
    if (const HRESULT allowed = checkAllowed(UOP_FLAG_Still_Off); Failed(allowed))
        return allowed;
    const NavLock lock = lockNavigator();
    if (!lock)
        return VFW_E_DVD_INVALID_DISC;
    m_stillOffRequested = true;
    // Wakes holdStill, which checks the request under the same lock and then skips the still.
    m_readerWake.notify_all();
    return S_OK;
}

DvdGraph::NavLock DvdGraph::lockNavigator() const
{
    // Tries in slices of 50 ms instead of waiting without limit, because a hung call may never
    // give the lock back. The result can therefore be unowned, and a caller that needs the
    // navigator has to test it.
    NavLock lock(m_navMutex, std::defer_lock);
    while (!navigatorLost() && !lock.try_lock_for(50ms))
        continue;
    return lock;
}

// Carries out a navigation command unless the disc forbids it now; the
// navigator itself does not look at the forbidden operations. The command
// runs apart from the host's thread: the disc's own commands run inside it,
// and on a damaged disc they may loop without end.
HRESULT DvdGraph::navigate(quint32 forbiddenBy, const std::function<bool()>& command)
{
    if (!m_nav)
        return VFW_E_DVD_INVALIDDOMAIN;
    const NavLock lock = lockNavigator();
    if (!lock)
        return VFW_E_DVD_INVALID_DISC;
    // Before the first block is read the navigator has no position to move from, so commands are
    // refused until the reader has started it.
    if (!m_navStarted)
        return VFW_E_WRONG_STATE;
    if (currentUopsLocked() & forbiddenBy)
        return VFW_E_DVD_OPERATION_INHIBITED;
    // This thread keeps the lock while the command runs elsewhere, so a command must not take it
    // itself. An empty result means that the command was given up.
    const std::optional<bool> done = m_watchdog->runApart(command);
    if (!done || navigatorLost())
        return VFW_E_DVD_INVALID_DISC;
    if (!*done)
        return E_FAIL;
    if (forbiddenBy == UOP_FLAG_Select_Or_Activate_Button) {  // the highlight moved
        MediaItem item = MediaItem::mark(MediaItem::Type::Highlight);
        item.highlight = highlightLocked();
        queueMark(std::move(item));
    }
    // A jump out of a still leaves the still behind; libdvdnav only forgets
    // it by itself when a button was activated.
    if (m_holdingStill)
        dvdnav_still_skip(m_nav->raw());
    // Together these let the reader go on: the count ends a still being held, and the cleared
    // flags undo an end of disc or a read error from before the jump.
    ++m_navCommands;
    m_navEnded = false;
    m_readFailed = false;
    m_readerWake.notify_all();
    return S_OK;
}

HRESULT DvdGraph::checkAllowed(quint32 forbiddenBy) const
{
    const NavLock lock = lockNavigator();
    if (!lock)
        return VFW_E_DVD_INVALID_DISC;
    // Looks at where the reader is, since the forbidden operations are those of the latest
    // navigation packet.
    return currentUopsLocked() & forbiddenBy ? VFW_E_DVD_OPERATION_INHIBITED : S_OK;
}

HRESULT DvdGraph::playDirect(int title, int chapter)
{
    QString error;
    // Opened before the lock is taken, so slow disc access does not hold up the reader. If it
    // fails, what is playing goes on untouched.
    auto reader = DirectTitleReader::open(m_disc->device, title, chapter, &error);
    if (!reader) {
        qWarning("DVD: %s", qPrintable(error));
        return E_FAIL;
    }
    const NavLock lock = lockNavigator();
    if (!lock)
        return VFW_E_DVD_INVALID_DISC;
    // Comes before the new reader is put in place, so that nothing from the old title is left in
    // the queues when its first block arrives.
    flushOutputs();
    m_direct = std::move(reader);
    m_waitForTitle = false;
    m_navEnded = false;
    m_readFailed = false;
    // Chapter 0 differs from a real one, which makes readStep announce the location with the first
    // block.
    m_readLocation = {DVD_DOMAIN_Title, title, 0};
    // These two restart the title time and the time line: the next navigation packet is taken as
    // the first, whatever came before.
    m_vobuStart = 0;
    m_lastVobuEnd = -1;
    m_navStarted = true;
    // There is no stream register to follow here, so the title's first audio stream plays, taken
    // as AC-3 when the disc lists none.
    m_audioStream = 0;
    const auto& audio = m_disc->titles[title - 1].audio;
    m_audioKind = audio.isEmpty() ? EsKind::Ac3 : audioKindOf(audio.first().format);
    ++m_navCommands;
    m_readerWake.notify_all();
    return S_OK;
}

quint32 DvdGraph::currentUopsLocked() const
{
    // An operation is forbidden if either the title's own entry or the navigator's current state
    // forbids it, so the two masks are joined. The caller holds the navigator lock.
    quint32 mask = 0;
    const int title = m_readLocation.title;
    if (m_disc && m_readLocation.domain == DVD_DOMAIN_Title && title >= 1 && title <= m_disc->titles.size())
        mask |= m_disc->titles[title - 1].prohibitedOps;
    if (m_nav && m_navStarted)
        mask |= m_nav->prohibitedOps();
    return mask;
}

std::optional<ButtonHighlight> DvdGraph::highlightLocked() const
{
    int32_t button = 0;
    pci_t* pci = dvdnav_get_current_nav_pci(m_nav->raw());
    // An empty result is a regular answer, meaning that no button is lit; it is passed to the
    // overlay like any other. Buttons count from 1.
    if (pci->hli.hl_gi.hli_ss == 0 || dvdnav_get_current_highlight(m_nav->raw(), &button) != DVDNAV_STATUS_OK ||
        button < 1 || button > pci->hli.hl_gi.btn_ns)
        return std::nullopt;
    dvdnav_highlight_area_t area{};
    if (dvdnav_get_highlight_area(pci, button, 0, &area) != DVDNAV_STATUS_OK)
        return std::nullopt;
    ButtonHighlight highlight;
    // Both corners belong to the area, as this QRect constructor takes them: from 10 to 19 is a
    // width of 10.
    highlight.area = QRect(QPoint(area.sx, area.sy), QPoint(area.ex, area.ey));
    for (int i = 0; i < 4; ++i) {
        // The upper 16 bits hold four colour numbers and the lower 16 four contrasts, lowest entry
        // first. 0x3210FF00 gives the colours 0, 1, 2, 3 and the contrasts 0, 0, 15, 15.
        highlight.colours[size_t(i)] = (area.palette >> (16 + 4 * i)) & 0xF;
        highlight.contrasts[size_t(i)] = (area.palette >> (4 * i)) & 0xF;
    }
    return highlight;
}

// ---------------------------------------------------------------- information

HRESULT DvdGraph::GetDVDVolumeInfo(int& volumes, int& volume, int& side, int& titles) const
{
    if (!m_disc)
        return VFW_E_WRONG_STATE;
    // Volume, number of volumes and side are fixed at 1; only the number of titles comes from the
    // disc.
    volumes = 1;
    volume = 1;
    side = 1;
    titles = int(m_disc->titles.size());
    return S_OK;
}

HRESULT DvdGraph::GetNumberOfChapters(int title, int& chapters) const
{
    if (!m_disc || title < 1 || title > m_disc->titles.size())
        return E_INVALIDARG;
    chapters = m_disc->titles[title - 1].chapters;
    return S_OK;
}

HRESULT DvdGraph::GetCurrentDomain(DVD_DOMAIN& domain) const
{
    const NavLocation shown = shownLocation();
    if (!m_disc)
        return VFW_E_WRONG_STATE;
    // The domain was already read, so the lock serves to report a disc whose navigator hangs
    // instead of answering as if it still played.
    const NavLock lock = lockNavigator();
    if (!lock)
        return VFW_E_DVD_INVALID_DISC;
    domain = shown.domain;
    return S_OK;
}

HRESULT DvdGraph::GetCurrentLocation(DVD_PLAYBACK_LOCATION2& location) const
{
    const NavLocation shown = shownLocation();
    if (!m_disc)
        return VFW_E_WRONG_STATE;
    const NavLock lock = lockNavigator();
    if (!lock)
        return VFW_E_DVD_INVALID_DISC;
    // Filled in even when the result is an error, so outside a title the caller gets title and
    // chapter as last shown.
    location.TitleNum = shown.title;
    location.ChapterNum = shown.chapter;
    location.TimeCode = DVD_HMSF_TIMECODE::fromSeconds(m_titleTimeMs / 1000);
    return shown.domain == DVD_DOMAIN_Title ? S_OK : VFW_E_DVD_INVALIDDOMAIN;
}

HRESULT DvdGraph::GetTotalTitleTime(DVD_HMSF_TIMECODE& time) const
{
    qint64 duration = 0;
    const HRESULT result = GetDuration(duration);
    // From 100 ns units to seconds. Any failure of GetDuration gives a time of 0 and is told as a
    // wrong domain.
    time = DVD_HMSF_TIMECODE::fromSeconds(duration / 10000000);
    return Failed(result) ? VFW_E_DVD_INVALIDDOMAIN : S_OK;
}

HRESULT DvdGraph::GetCurrentAudio(int& count, int& current) const
{
    const NavLocation shown = shownLocation();
    if (!m_disc)
        return VFW_E_WRONG_STATE;
    const NavLock lock = lockNavigator();
    if (!lock)
        return VFW_E_DVD_INVALID_DISC;
    // In a menu the title is 0; the first title then stands in, so the streams can be listed
    // before one plays. The other stream queries do the same.
    const int title = std::max(shown.title, 1);
    count = title <= m_disc->titles.size() ? int(m_disc->titles[title - 1].audio.size()) : 0;
    // No stream reported yet is kept as -1 and shown to the host as stream 0.
    current = std::max(m_audioLogical, 0);
    return S_OK;
}

HRESULT DvdGraph::GetAudioLanguage(int stream, QString& language) const
{
    const NavLocation shown = shownLocation();
    if (!m_disc)
        return VFW_E_WRONG_STATE;
    const NavLock lock = lockNavigator();
    if (!lock)
        return VFW_E_DVD_INVALID_DISC;
    const int title = std::max(shown.title, 1);
    if (title > m_disc->titles.size() || stream < 0 || stream >= m_disc->titles[title - 1].audio.size())
        return E_INVALIDARG;
    language = m_disc->titles[title - 1].audio[stream].language;
    return S_OK;
}

HRESULT DvdGraph::GetCurrentSubpicture(int& count, int& current, bool& disabled) const
{
    const NavLocation shown = shownLocation();
    if (!m_disc)
        return VFW_E_WRONG_STATE;
    const NavLock lock = lockNavigator();
    if (!lock)
        return VFW_E_DVD_INVALID_DISC;
    const int title = std::max(shown.title, 1);
    count = title <= m_disc->titles.size() ? int(m_disc->titles[title - 1].subpictures.size()) : 0;
    current = std::max(m_spuLogical, 0);
    // Tells what the viewer chose or the disc set, not whether a subpicture is on screen at the
    // moment.
    disabled = !m_spuShown;
    return S_OK;
}

HRESULT DvdGraph::GetSubpictureLanguage(int stream, QString& language) const
{
    const NavLocation shown = shownLocation();
    if (!m_disc)
        return VFW_E_WRONG_STATE;
    const NavLock lock = lockNavigator();
    if (!lock)
        return VFW_E_DVD_INVALID_DISC;
    const int title = std::max(shown.title, 1);
    if (title > m_disc->titles.size() || stream < 0 || stream >= m_disc->titles[title - 1].subpictures.size())
        return E_INVALIDARG;
    language = m_disc->titles[title - 1].subpictures[stream].language;
    return S_OK;
}

HRESULT DvdGraph::GetCurrentAngle(int& count, int& current) const
{
    const NavLocation shown = shownLocation();
    if (!m_disc)
        return VFW_E_WRONG_STATE;
    const NavLock lock = lockNavigator();
    if (!lock)
        return VFW_E_DVD_INVALID_DISC;
    // One angle, the first, is the answer outside titles, before the start and without a
    // navigator. SelectAngle depends on this.
    int32_t now = 1;
    int32_t available = 1;
    if (m_nav && m_navStarted && shown.domain == DVD_DOMAIN_Title)
        dvdnav_get_angle_info(m_nav->raw(), &now, &available);
    count = available;
    current = now;
    return S_OK;
}

HRESULT DvdGraph::GetMenuLanguages(QStringList& languages) const
{
    if (!m_disc)
        return VFW_E_WRONG_STATE;
    languages = m_disc->menuLanguages;
    return S_OK;
}

HRESULT DvdGraph::GetCurrentVideoAttributes(DVD_VideoAttributes& attributes) const
{
    const NavLocation shown = shownLocation();
    if (!m_disc)
        return VFW_E_WRONG_STATE;
    const NavLock lock = lockNavigator();
    if (!lock)
        return VFW_E_DVD_INVALID_DISC;
    const int title = std::max(shown.title, 1);
    if (title > m_disc->titles.size())
        return VFW_E_DVD_NO_ATTRIBUTES;
    attributes = m_disc->titles[title - 1].video;
    return S_OK;
}

HRESULT DvdGraph::GetCurrentUOPS(quint32& mask) const
{
    if (!m_disc)
        return VFW_E_WRONG_STATE;
    const NavLock lock = lockNavigator();
    if (!lock)
        return VFW_E_DVD_INVALID_DISC;
    // Asked fresh, so it can be newer than the mask last sent with the event.
    mask = currentUopsLocked();
    return S_OK;
}

HRESULT DvdGraph::GetDVDDirectory(QString& path) const
{
    if (!m_disc)
        return VFW_E_WRONG_STATE;
    path = m_disc->device;
    return S_OK;
}

HRESULT DvdGraph::GetCurrentButton(int& count, int& current) const
{
    if (!m_nav)
        return VFW_E_DVD_NO_BUTTON;
    const NavLock lock = lockNavigator();
    if (!lock)
        return VFW_E_DVD_INVALID_DISC;
    if (!m_navStarted)
        return VFW_E_DVD_NO_BUTTON;
    // The count is written before the result is decided, so with VFW_E_DVD_NO_BUTTON from here it
    // is 0. A current button of 0 means that none is highlighted.
    count = dvdnav_get_current_nav_pci(m_nav->raw())->hli.hl_gi.btn_ns;
    int32_t button = 0;
    dvdnav_get_current_highlight(m_nav->raw(), &button);
    current = button;
    return count > 0 ? S_OK : VFW_E_DVD_NO_BUTTON;
}

}  // namespace dvd
