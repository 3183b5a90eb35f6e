/*
 * Checks the reader's guard from both sides: the authored information files must be accepted, and
 * a copy of VIDEO_TS.IFO damaged in memory must be refused. The damages find their target by
 * following the file's own big-endian pointers, so each works out its positions from bytes that
 * are still intact. Nothing is written back to disc.
 */
#include "tests/platform/dvd/DvdFixture.h"

#include "platform/dvd/ChainTableCheck.h"

#include <QFile>
#include <QtEndian>

#include <functional>

using namespace dvd;

namespace {

QByteArray authored(const char* name)
{
    // A failed open is only recorded, since a fatal gtest assertion cannot be used in a function
    // that returns a value; the caller then gets an empty array.
    QFile file(dvdFixture(QStringLiteral("menu")) + QStringLiteral("/VIDEO_TS/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
}

quint32 at32(const QByteArray& bytes, qint64 at) { return qFromBigEndian<quint32>(bytes.constData() + at); }
void put16(QByteArray& bytes, qint64 at, quint16 value) { qToBigEndian(value, bytes.data() + at); }
void put32(QByteArray& bytes, qint64 at, quint32 value) { qToBigEndian(value, bytes.data() + at); }

// In VIDEO_TS.IFO: where the first language's table of menu chains starts,
// and where its first chain starts.
qint64 menuChainTable(const QByteArray& ifo)
{
    // Widened to 64 bits before multiplying, as a large sector number times 2048 would wrap in 32
    // bits.
    const qint64 menus = qint64(at32(ifo, 0xC8)) * 2048;
    return menus + at32(ifo, menus + 8 + 4);
}
qint64 firstMenuChain(const QByteArray& ifo)
{
    return menuChainTable(ifo) + at32(ifo, menuChainTable(ifo) + 8 + 4);
}

TEST(ChainTableCheck, TheAuthoredInformationFilesAreReadable)
{
    REQUIRE_DVD_FIXTURES();
    for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_02_0.IFO"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ChainTableCheck::isReadable(authored(name)));
    }
}

// What libdvdread would fail to read, and with a table sharing a chain read
// through a null pointer: every part must lie within the file.
TEST(ChainTableCheck, TablesAndChainsPastTheFilesEndAreRefused)
{
    REQUIRE_DVD_FIXTURES();
    const struct {
        const char* damage;
        std::function<void(QByteArray&)> apply;
    } cases[] = {
        {"the menus' table starts past the end",
         [](QByteArray& ifo) { put32(ifo, 0xC8, quint32(ifo.size() / 2048 + 1)); }},
        {"a language's chain table starts past the end",
         [](QByteArray& ifo) { put32(ifo, qint64(at32(ifo, 0xC8)) * 2048 + 12, quint32(ifo.size())); }},
        {"the chain search entries run past the end",
         [](QByteArray& ifo) { put16(ifo, menuChainTable(ifo), 0x2f74); }},
        {"two entries share a chain that starts past the end",
         [](QByteArray& ifo) {
             // Entries are 8 bytes each and start at byte 8, with the chain's offset in their last
             // four bytes. Entry two therefore takes bytes 16 to 23, and the two offsets lie at 12
             // and 20. Offsets count from the table, so the file's size used as one always lands
             // past the end.
             const qint64 table = menuChainTable(ifo);
             put16(ifo, table, 2);
             ifo.replace(table + 16, 8, ifo.mid(table + 8, 8));
             put32(ifo, table + 12, quint32(ifo.size()));
             put32(ifo, table + 20, quint32(ifo.size()));
         }},
        {"a chain's cells run past the end",
         [](QByteArray& ifo) { ifo[firstMenuChain(ifo) + 3] = char(0xFF); put16(ifo, firstMenuChain(ifo) + 0xE8, 0xFF00); }},
        {"the first-play chain's commands run past the end",
         [](QByteArray& ifo) {
             // The pointer at 0x84 is a byte offset, not a sector number like the one at 0xC8, so
             // it is not multiplied.
             const qint64 chain = at32(ifo, 0x84);
             put16(ifo, chain + qFromBigEndian<quint16>(ifo.constData() + chain + 0xE4), 0xFF01);
         }},
        {"a chain has more than 255 commands",
         [](QByteArray& ifo) {
             const qint64 chain = firstMenuChain(ifo);
             // The second count of the command table, two bytes in, follows the count of
             // pre-commands; 256 is one more than the limit, whatever the first count says.
             put16(ifo, chain + qFromBigEndian<quint16>(ifo.constData() + chain + 0xE4) + 2, 256);
         }},
        {"a chain's commands run past the end",
         [](QByteArray& ifo) {
             const qint64 chain = firstMenuChain(ifo);
             put16(ifo, chain + qFromBigEndian<quint16>(ifo.constData() + chain + 0xE4), 0x7FFF);
         }},
    };
    for (const auto& damaged : cases) {
        SCOPED_TRACE(damaged.damage);
        // Read afresh for each case, so that one damage cannot hide behind an earlier one.
        QByteArray ifo = authored("VIDEO_TS.IFO");
        damaged.apply(ifo);
        EXPECT_FALSE(ChainTableCheck::isReadable(ifo));
    }
}

}  // namespace
