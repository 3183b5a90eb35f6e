// Discs made from what fuzz_dvd_ifo found: each input's first byte picks the
// information file of the menu disc it replaces (with its backup copy), as
// the fuzz target does, and the rest is that file's new content. Each input
// is the found one made as small as it goes while it still shows its fault
// without the guard against it: the authored file cut after the tables that
// matter, with the optional tables it no longer holds unnamed, and only the
// damaged bytes that make the fault.

#include "tests/platform/dvd/DvdFixture.h"

#include "platform/dvd/ChainTableCheck.h"
#include "platform/dvd/DvdDiscInfo.h"

#include <QElapsedTimer>
#include <QFile>

using namespace dvd;

namespace {

QByteArray hostileInput(const QString& input)
{
    QFile file(qEnvironmentVariable("KORVANE_SOURCE_DIR") + QStringLiteral("/tests/platform/dvd/hostile/") + input);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.isEmpty());
    return bytes;
}

QString hostileDisc(const QTemporaryDir& scratch, const QString& input)
{
    const QByteArray bytes = hostileInput(input);
    const char* const files[] = {"VIDEO_TS", "VTS_01_0", "VTS_02_0"};
    const QString damaged = QLatin1String(files[quint8(bytes.at(0)) % std::size(files)]);
    const QString disc = copyDvdFixture(QStringLiteral("menu"), scratch);
    for (const char* suffix : {".IFO", ".BUP"}) {
        QFile ifo(disc + QStringLiteral("/VIDEO_TS/") + damaged + QLatin1String(suffix));
        EXPECT_TRUE(ifo.open(QIODevice::WriteOnly | QIODevice::Truncate) && ifo.write(bytes.mid(1)) == bytes.size() - 1);
    }
    return disc;
}

// Each is refused as an invalid volume, with the damaged file named where the
// probe can tell it, and the player goes on: no crash, no endless loop.
TEST(DvdHostileDisc, WhatFuzzingFoundIsAnInvalidVolume)
{
    REQUIRE_DVD_FIXTURES();
    const struct {
        const char* input;
        const char* what;
        const char* refusedByProbeNaming;  // null: the probe passes it, the navigator's first start refuses it
    } cases[] = {
        // A set-register command of the video manager's menu that one
        // damaged byte gives a comparison and a link: libdvdnav's virtual
        // machine looped for good inside its first read, holding the player.
        {"menu-command-loop.fuzz", "a menu command that loops the navigator", nullptr},
        // A jump of the video manager's menu to a title set's menu, two of
        // its bytes damaged: libdvdnav's virtual machine asserted on it and
        // aborted the player.
        {"menu-jump-the-navigator-asserts-on.fuzz", "a menu jump the navigator asserts on", nullptr},
        // The video manager's menus in a table that says it holds 116
        // chains where it holds one: libdvdread read through a null pointer.
        {"menu-table-null-read.fuzz", "menu tables libdvdread cannot read", "VIDEO_TS.IFO"},
        // A first-play chain that says it has 65,281 pre-commands: libdvdread
        // freed the commands it could not read twice.
        {"first-play-commands-past-the-end.fuzz", "first-play commands past the file's end", "VIDEO_TS.IFO"},
        // A title set's cell address table says it is 1.7 GB long, and libdvdread asked for all of it.
        {"cell-address-table-of-gigabytes.fuzz", "a cell address table of gigabytes", "VTS_02_0.IFO"},
        // Title set 2's file is the first sector of the video manager's, whose
        // title search table lies past its end: libdvdread read it as the
        // video manager's and freed the table twice.
        {"title-set-holding-the-manager.fuzz", "a title set's file holding the video manager's", "VTS_02_0.IFO"},
        // A title set's table of parts of titles named 96 GB into its 2 KB
        // file: libdvdread read bytes of the file's start as the table and
        // asked for the 1.2 GB they said it held.
        {"part-of-title-table-far-past-the-end.fuzz", "a table of parts of titles far past the file's end",
         "VTS_02_0.IFO"},
    };
    for (const auto& hostile : cases) {
        SCOPED_TRACE(hostile.what);
        QTemporaryDir scratch;
        const QString disc = hostileDisc(scratch, QLatin1String(hostile.input));
        QString error;
        const auto probed = DvdDiscInfo::probe(disc, &error);
        if (hostile.refusedByProbeNaming) {
            EXPECT_FALSE(probed);
            EXPECT_TRUE(error.contains(QLatin1String(hostile.refusedByProbeNaming))) << error.toStdString();
        } else {
            EXPECT_TRUE(probed) << error.toStdString();
        }
        QElapsedTimer clock;
        clock.start();
        GraphDriver driver(disc);
        EXPECT_EQ(driver.renderResult(), S_FALSE);
        EXPECT_TRUE(driver.renderStatus().bDvdVolInvalid);
        EXPECT_LT(clock.elapsed(), 30000);
    }
}

// Tables that ask libdvdread for gigabytes: it is granted them as untouched
// memory and refuses the disc afterwards by itself, so the disc's refusal
// alone does not show the check; the check itself refuses their file.
TEST(DvdHostileDisc, TablesAskingForGigabytesAreRefusedBeforeTheyAreRead)
{
    for (const char* input : {"cell-address-table-of-gigabytes.fuzz", "part-of-title-table-far-past-the-end.fuzz"}) {
        SCOPED_TRACE(input);
        EXPECT_FALSE(ChainTableCheck::isReadable(hostileInput(QLatin1String(input)).mid(1)));
    }
}

}  // namespace
