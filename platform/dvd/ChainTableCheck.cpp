#include "platform/dvd/ChainTableCheck.h"

namespace dvd {

namespace {

constexpr qint64 kBlock = 2048;
constexpr qint64 kTableHeader = 8;  // count, reserved, last byte
constexpr qint64 kEntry = 8;        // a language unit's or a chain's search entry
constexpr qint64 kChainSize = 0xEC;
constexpr qint64 kCommandSize = 8;
constexpr qint64 kMostCommands = 255;  // pre-, post- and cell commands of a chain together
constexpr qint64 kCellPlaybackSize = 24;
constexpr qint64 kCellPositionSize = 4;

}  // namespace

bool ChainTableCheck::isReadable(const QByteArray& file)
{
    ChainTableCheck check(file);
    if (!check.within(0, 0xE8))
        return true;  // too short to name tables; libdvdread refuses it by itself
    if (file.startsWith("DVDVIDEO-VMG")) {
        const qint64 firstPlay = check.read(0x84, 4);
        return (firstPlay == 0 || check.isReadableChain(firstPlay)) &&
               check.isReadableMenuTable(check.read(0xC8, 4) * kBlock) &&
               check.areWithinFile({{0xD8, 4}, {0xDC, 0}});
    }
    if (file.startsWith("DVDVIDEO-VTS"))
        return check.isReadableChainTable(check.read(0xCC, 4) * kBlock) &&
               check.isReadableMenuTable(check.read(0xD0, 4) * kBlock) &&
               check.areWithinFile({{0xC8, 4}, {0xD8, 4}, {0xDC, 0}, {0xE0, 4}, {0xE4, 0}});
    return true;
}

quint32 ChainTableCheck::read(qint64 at, int size) const
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | quint8(m_file[at + i]);
    return value;
}

// Tables (a title set's parts of titles, the address tables of cells and
// video units) named by their sector at `pointer`, each ending where the last
// byte it gives at `lastByte` says: libdvdread asks for that many bytes at
// once, gigabytes for a damaged table or for one named far past the file's
// end (its seek there wraps round into the file, whose bytes it then reads).
bool ChainTableCheck::areWithinFile(std::initializer_list<std::pair<qint64, qint64>> tables) const
{
    for (const auto& [pointer, lastByte] : tables) {
        const qint64 at = read(pointer, 4) * kBlock;
        if (at != 0 && !(within(at + lastByte, 4) && within(at, qint64(read(at + lastByte, 4)) + 1)))
            return false;
    }
    return true;
}

// The menus' table: a table of chains for each language, at its start byte.
bool ChainTableCheck::isReadableMenuTable(qint64 at)
{
    if (at == 0)
        return true;
    if (!within(at, kTableHeader))
        return false;
    const qint64 units = read(at, 2);
    if (!within(at + kTableHeader, units * kEntry))
        return false;
    for (qint64 i = 0; i < units; ++i)
        if (!isReadableChainTable(at + read(at + kTableHeader + i * kEntry + 4, 4)))
            return false;
    return true;
}

// A table of chains: each search entry names its chain by its start byte.
bool ChainTableCheck::isReadableChainTable(qint64 at)
{
    if (at == 0 || m_tablesSeen.contains(at))
        return true;
    m_tablesSeen.insert(at);
    if (!within(at, kTableHeader))
        return false;
    const qint64 chains = read(at, 2);
    if (!within(at + kTableHeader, chains * kEntry))
        return false;
    for (qint64 i = 0; i < chains; ++i) {
        const qint64 chain = at + read(at + kTableHeader + i * kEntry + 4, 4);
        if (m_chainsSeen.contains(chain))
            continue;
        m_chainsSeen.insert(chain);
        if (!isReadableChain(chain))
            return false;
    }
    return true;
}

bool ChainTableCheck::isReadableChain(qint64 at) const
{
    if (!within(at, kChainSize))
        return false;
    const qint64 programs = read(at + 2, 1);
    const qint64 cells = read(at + 3, 1);
    const qint64 commands = read(at + 0xE4, 2);
    const qint64 programMap = read(at + 0xE6, 2);
    const qint64 cellPlayback = read(at + 0xE8, 2);
    const qint64 cellPosition = read(at + 0xEA, 2);
    if (commands != 0) {
        if (!within(at + commands, kTableHeader))
            return false;
        const qint64 count = read(at + commands, 2) + read(at + commands + 2, 2) + read(at + commands + 4, 2);
        if (count > kMostCommands || !within(at + commands + kTableHeader, count * kCommandSize))
            return false;
    }
    return (programMap == 0 || programs == 0 || within(at + programMap, programs)) &&
           (cellPlayback == 0 || cells == 0 || within(at + cellPlayback, cells * kCellPlaybackSize)) &&
           (cellPosition == 0 || cells == 0 || within(at + cellPosition, cells * kCellPositionSize));
}

}  // namespace dvd
