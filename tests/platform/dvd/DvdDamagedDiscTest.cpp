#include "tests/platform/dvd/DvdFixture.h"

#include "platform/dvd/DvdDiscInfo.h"

#include <QFile>

#include "tests/support/WaitUntil.h"

using namespace dvd;

namespace {

void overwrite(const QString& path, qint64 at, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(at);
    file.write(bytes);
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
    const QString disc = copyDvdFixture(QStringLiteral("menu"), scratch);
    for (const char* file : {"VTS_01_0.IFO", "VTS_01_0.BUP"})
        overwrite(disc + QStringLiteral("/VIDEO_TS/") + QLatin1String(file), 0, QByteArray(64, '\xA5'));
    QString error;
    EXPECT_FALSE(DvdDiscInfo::probe(disc, &error));
    EXPECT_TRUE(error.contains(QLatin1String("VTS_01_0.IFO"))) << error.toStdString();
    GraphDriver driver(disc);
    EXPECT_EQ(driver.renderResult(), S_FALSE);
    EXPECT_TRUE(driver.renderStatus().bDvdVolInvalid);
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
    ASSERT_EQ(driver.renderResult(), S_OK);
    ASSERT_EQ(driver.graph().Run(), S_OK);
    ASSERT_TRUE(driver.waitForEvent(EC_DVD_STILL_ON));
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

quint32 bigEndian32(const QByteArray& data, qint64 at)
{
    const auto* bytes = reinterpret_cast<const quint8*>(data.constData() + at);
    return quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | bytes[3];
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
        const QString disc = copyDvdFixture(QStringLiteral("menu"), scratch);
        QFile original(disc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const qint64 chain = firstMenuChain(original.readAll());
        for (const char* file : {"VIDEO_TS.IFO", "VIDEO_TS.BUP"})
            overwrite(disc + QStringLiteral("/VIDEO_TS/") + QLatin1String(file), chain + damage.offset, damage.bytes);
        QString error;
        EXPECT_FALSE(DvdDiscInfo::probe(disc, &error));
        EXPECT_TRUE(error.contains(QLatin1String("VIDEO_TS.IFO"))) << error.toStdString();
        GraphDriver driver(disc);
        EXPECT_EQ(driver.renderResult(), S_FALSE);
        EXPECT_TRUE(driver.renderStatus().bDvdVolInvalid);
    }
}

}  // namespace
