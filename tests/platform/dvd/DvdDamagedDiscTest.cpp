#include "tests/platform/dvd/DvdFixture.h"

#include "platform/dvd/DvdDiscInfo.h"
#include "platform/dvd/DvdNavigator.h"

#include <QElapsedTimer>
#include <QFile>

#include <functional>

#include "tests/support/WaitUntil.h"

using namespace dvd;
using namespace std::chrono_literals;

namespace {

quint32 bigEndian32(const QByteArray& data, qint64 at)
{
    const auto* bytes = reinterpret_cast<const quint8*>(data.constData() + at);
    return quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | bytes[3];
}

quint16 bigEndian16(const QByteArray& data, qint64 at)
{
    const auto* bytes = reinterpret_cast<const quint8*>(data.constData() + at);
    return quint16(bytes[0] << 8 | bytes[1]);
}

// A copy of the menu disc in `scratch` whose information file `name` (say
// "VIDEO_TS") and its backup copy were changed by `damage`.
QString damagedDisc(const QTemporaryDir& scratch, const char* name, const std::function<void(QByteArray&)>& damage)
{
    const QString disc = copyDvdFixture(QStringLiteral("menu"), scratch);
    for (const char* suffix : {".IFO", ".BUP"}) {
        QFile file(disc + QStringLiteral("/VIDEO_TS/") + QLatin1String(name) + QLatin1String(suffix));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        QByteArray bytes = file.readAll();
        file.close();
        damage(bytes);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
    }
    return disc;
}

// The probe refuses `disc`, naming the damaged `file`, and the graph reports
// an invalid volume instead of playing it.
void expectInvalidVolume(const QString& disc, const char* file)
{
    QString error;
    EXPECT_FALSE(DvdDiscInfo::probe(disc, &error));
    EXPECT_TRUE(error.contains(QLatin1String(file))) << error.toStdString();
    GraphDriver driver(disc);
    EXPECT_EQ(driver.renderResult(), S_FALSE);
    EXPECT_TRUE(driver.renderStatus().bDvdVolInvalid);
}

// The graph runs the disc up to its menu's still.
void runToTheMenu(GraphDriver& driver)
{
    ASSERT_EQ(driver.renderResult(), S_OK);
    ASSERT_EQ(driver.graph().Run(), S_OK);
    ASSERT_TRUE(driver.waitForEvent(EC_DVD_STILL_ON));
}

TEST(DvdDamagedDisc, AnUnopenableSourceIsAnInvalidVolume)
{
    QTemporaryDir scratch;
    GraphDriver driver(scratch.filePath(QStringLiteral("nothing-here")));
    EXPECT_EQ(driver.renderResult(), S_FALSE);
    EXPECT_TRUE(driver.renderStatus().bDvdVolInvalid);
    EXPECT_FALSE(driver.graph().isRendered());
    EXPECT_EQ(driver.graph().Run(), VFW_E_WRONG_STATE);
    EXPECT_EQ(driver.graph().PlayTitle(1), E_INVALIDARG);
}

TEST(DvdDamagedDisc, ADamagedTitleSetInformationIsAnInvalidVolume)
{
    REQUIRE_DVD_FIXTURES();
    QTemporaryDir scratch;
    const QString disc =
        damagedDisc(scratch, "VTS_01_0", [](QByteArray& ifo) { ifo.replace(0, 64, QByteArray(64, '\xA5')); });
    expectInvalidVolume(disc, "VTS_01_0.IFO");
}

// A title whose video file was cut short: the graph plays what there is,
// then stops with an error instead of hanging or crashing.
TEST(DvdDamagedDisc, ACutVideoFileEndsPlaybackWithAnError)
{
    REQUIRE_DVD_FIXTURES();
    QTemporaryDir scratch;
    const QString disc = copyDvdFixture(QStringLiteral("menu"), scratch);
    QFile vob(disc + QStringLiteral("/VIDEO_TS/VTS_01_1.VOB"));
    ASSERT_TRUE(vob.resize(vob.size() / 2 / 2048 * 2048));
    QString error;
    const auto info = DvdDiscInfo::probe(disc, &error);
    ASSERT_TRUE(info) << error.toStdString();
    EXPECT_GT(info->cellsPastEnd, 0);

    GraphDriver driver(disc);
    ASSERT_NO_FATAL_FAILURE(runToTheMenu(driver));
    ASSERT_EQ(driver.graph().PlayTitle(1), S_OK);
    EXPECT_TRUE(driver.waitForColour(QStringLiteral("red")));
    ASSERT_TRUE(driver.waitForEvent(EC_DVD_ERROR, DVD_ERROR_Unexpected, 10000));
    EXPECT_TRUE(driver.sawEvent(EC_DVD_WARNING));
    // The error is told once; the graph does not keep trying the missing part.
    WaitUntil([] { return false; }, 500);
    int errors = 0;
    for (const auto& event : driver.events())
        errors += event.first == EC_DVD_ERROR;
    EXPECT_EQ(errors, 1);
    // The rest of the disc still plays.
    ASSERT_EQ(driver.graph().PlayTitle(2), S_OK);
    EXPECT_TRUE(driver.waitForColour(QStringLiteral("blue")));
}

// Where the first program chain of the video manager's menus starts in VIDEO_TS.IFO.
qint64 firstMenuChain(const QByteArray& ifo)
{
    const qint64 menuTable = qint64(bigEndian32(ifo, 0xC8)) * 2048;
    const qint64 firstUnit = menuTable + bigEndian32(ifo, menuTable + 12);
    return firstUnit + bigEndian32(ifo, firstUnit + 12);
}

// Damaged program chains that libdvdnav's virtual machine would follow into
// nothing (each crashed the navigator): the probe refuses the disc, and the
// graph reports an invalid volume instead of playing it.
TEST(DvdDamagedDisc, AMenuChainWithoutItsTablesIsAnInvalidVolume)
{
    REQUIRE_DVD_FIXTURES();
    const struct {
        const char* damage;
        int offset;  // in the chain
        QByteArray bytes;
    } cases[] = {
        {"program map and cell tables gone", 0xE4, QByteArray(8, '\0')},
        {"more commands than the table holds", 0xEC, QByteArray("\x18\x00", 2)},
    };
    for (const auto& damage : cases) {
        SCOPED_TRACE(damage.damage);
        QTemporaryDir scratch;
        const QString disc = damagedDisc(scratch, "VIDEO_TS", [&](QByteArray& ifo) {
            ifo.replace(firstMenuChain(ifo) + damage.offset, damage.bytes.size(), damage.bytes);
        });
        expectInvalidVolume(disc, "VIDEO_TS.IFO");
    }
}

// A VIDEO_TS.IFO cut short, whose title search table announces no titles:
// libdvdread freed the table twice when reading it.
TEST(DvdDamagedDisc, ACutTitleSearchTableIsAnInvalidVolume)
{
    REQUIRE_DVD_FIXTURES();
    QTemporaryDir scratch;
    const QString disc = damagedDisc(scratch, "VIDEO_TS", [](QByteArray& ifo) {
        const qint64 table = qint64(bigEndian32(ifo, 0xC4)) * 2048;
        ifo.replace(table, 8, QByteArray(8, '\0'));
        ifo.truncate(table + 662);
    });
    expectInvalidVolume(disc, "VIDEO_TS.IFO");
}

// A title set's information file that is a damaged copy of VIDEO_TS.IFO
// (found by fuzzing): libdvdread read it as the video manager's and freed
// its cut title search table twice.
TEST(DvdDamagedDisc, ATitleSetFileThatIsTheVideoManagersIsAnInvalidVolume)
{
    REQUIRE_DVD_FIXTURES();
    QTemporaryDir scratch;
    const QString disc = damagedDisc(scratch, "VTS_02_0", [](QByteArray& ifo) {
        QFile manager(dvdFixture(QStringLiteral("menu")) + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"));
        ASSERT_TRUE(manager.open(QIODevice::ReadOnly));
        ifo = manager.readAll();
        const qint64 table = qint64(bigEndian32(ifo, 0xC4)) * 2048;
        ifo.replace(table, 8, QByteArray(8, '\0'));
        ifo.truncate(table + 662);
    });
    expectInvalidVolume(disc, "VTS_02_0.IFO");
}

// Where the first command of the first-play chain's command table lies in VIDEO_TS.IFO.
qint64 firstPlayCommand(const QByteArray& ifo)
{
    const qint64 chain = bigEndian32(ifo, 0x84);
    return chain + bigEndian16(ifo, chain + 0xE4) + 8;
}

// Commands of the first-play chain on which libdvdnav's virtual machine
// asserted (each aborted the player): links to chains that are not there and
// jumps and calls from a domain that does not allow them. The probe refuses
// the disc.
TEST(DvdDamagedDisc, AFirstPlayCommandTheNavigatorCannotFollowIsAnInvalidVolume)
{
    REQUIRE_DVD_FIXTURES();
    const struct {
        const char* command;
        QByteArray bytes;
    } cases[] = {
        {"call the video manager's root menu", QByteArray::fromHex("3008000001430000")},
        {"link to menu chain 9 of the one there is", QByteArray::fromHex("2004000000000009")},
        {"link to the next chain, which it does not name", QByteArray::fromHex("200100000000000a")},
        {"link to chapter 1 of the title playing", QByteArray::fromHex("2005000000000001")},
        {"jump to title 1 of the title set", QByteArray::fromHex("3003000000010000")},
        {"jump to the menu of the title set playing", QByteArray::fromHex("3006000000800000")},
        {"jump to menu chain 9 of the one there is", QByteArray::fromHex("3006000900c00000")},
    };
    for (const auto& damage : cases) {
        SCOPED_TRACE(damage.command);
        QTemporaryDir scratch;
        const QString disc = damagedDisc(scratch, "VIDEO_TS", [&](QByteArray& ifo) {
            ifo.replace(firstPlayCommand(ifo), damage.bytes.size(), damage.bytes);
        });
        expectInvalidVolume(disc, "VIDEO_TS.IFO");
    }
}

// Title 1's program chain given the command table `commands`, written in the
// unused end of its table's sector.
void giveTitle1Commands(QByteArray& ifo, const QByteArray& commands)
{
    const qint64 table = qint64(bigEndian32(ifo, 0xCC)) * 2048;
    const qint64 chain = table + bigEndian32(ifo, table + 12);
    const qint64 at = chain + 0x140;
    ASSERT_LT(bigEndian32(ifo, table + 4), at - table) << "the new commands would overwrite the table";
    ifo.replace(at, commands.size(), commands);
    ifo.replace(chain + 0xE4, 2, QByteArray::fromHex("0140"));
}

// At its end title 1's chain sets GPRM7 and links back to its own top, where
// a pre-command links to the top again once GPRM7 is set. libdvdnav's
// virtual machine then loops inside the reading thread's call for the next
// block, in the middle of play, where the start trial cannot see it.
void loopAtTheEndOfTitle1(QByteArray& ifo)
{
    giveTitle1Commands(ifo, QByteArray::fromHex("0001000100000017"    // one pre-, one post-command, last byte
                                                "20a100074b560009"    // if (GPRM7 == 0x4B56) LinkTopPGC
                                                "710100074b560009"));  // GPRM7 = 0x4B56; LinkTopPGC
}

// Title 1's chain starts with a pre-command that links to its own top:
// libdvdnav's virtual machine loops inside the host's call that activates
// the menu's button for title 1.
void loopAtTheStartOfTitle1(QByteArray& ifo)
{
    giveTitle1Commands(ifo, QByteArray::fromHex("000100000000000f"    // one pre-command, last byte
                                                "2001000000000009"));  // LinkTopPGC
}

// After the navigator was given up: the host was told with one error, its
// commands answer at once, and nothing was played to the end.
void expectNavigatorGivenUp(GraphDriver& driver)
{
    QElapsedTimer command;
    command.start();
    EXPECT_EQ(driver.graph().PlayTitle(2), VFW_E_DVD_INVALID_DISC);
    EXPECT_EQ(driver.graph().Stop(), S_OK);
    EXPECT_LT(command.elapsed(), 3000);
    WaitUntil([] { return false; }, 500);  // time for a second error, were there one
    EXPECT_FALSE(driver.sawEvent(EC_DVD_PLAYBACK_STOPPED));
    int errors = 0;
    for (const auto& event : driver.events())
        errors += event.first == EC_DVD_ERROR;
    EXPECT_EQ(errors, 1);
}

// The navigator hangs in the middle of play: the watchdog gives it up, the
// host is told with one error, and the graph neither blocks its commands nor
// its own destruction.
TEST(DvdDamagedDisc, ANavigatorThatHangsMidPlayEndsInAnError)
{
    REQUIRE_DVD_FIXTURES();
    QTemporaryDir scratch;
    const QString disc = damagedDisc(scratch, "VTS_01_0", loopAtTheEndOfTitle1);
    QElapsedTimer clock;
    clock.start();
    {
        GraphDriver driver(disc);
        ASSERT_NO_FATAL_FAILURE(runToTheMenu(driver));
        ASSERT_EQ(driver.graph().PlayTitle(1), S_OK);
        EXPECT_TRUE(driver.waitForColour(QStringLiteral("green")));
        const auto beyondTheLimit = std::chrono::milliseconds(kNavigatorTimeLimit * 2 + 4s);
        ASSERT_TRUE(driver.waitForEvent(EC_DVD_ERROR, DVD_ERROR_Unexpected, int(beyondTheLimit.count())));
        expectNavigatorGivenUp(driver);
    }
    EXPECT_LT(clock.elapsed(), 30000);
}

// The navigator hangs inside the host's command: the command fails soon
// after the limit instead of freezing the host, which is told with one
// error; the graph neither blocks later commands nor its own destruction.
TEST(DvdDamagedDisc, AHostCommandThatHangsTheNavigatorFailsInTime)
{
    REQUIRE_DVD_FIXTURES();
    QTemporaryDir scratch;
    const QString disc = damagedDisc(scratch, "VTS_01_0", loopAtTheStartOfTitle1);
    QElapsedTimer clock;
    clock.start();
    {
        GraphDriver driver(disc);
        ASSERT_NO_FATAL_FAILURE(runToTheMenu(driver));
        QElapsedTimer command;
        command.start();
        EXPECT_EQ(driver.graph().ActivateButton(), VFW_E_DVD_INVALID_DISC);  // button 1 plays title 1
        EXPECT_LT(command.elapsed(), std::chrono::milliseconds(kNavigatorTimeLimit + 3s).count());
        ASSERT_TRUE(driver.waitForEvent(EC_DVD_ERROR, DVD_ERROR_Unexpected, 3000));
        expectNavigatorGivenUp(driver);
    }
    EXPECT_LT(clock.elapsed(), 30000);
}

}  // namespace
