/*
 * Checks the parts of DVD playback that need no window: which paths count as a DVD source, the
 * file header put before a captured picture, the message texts and the command numbers of the
 * subpicture menu. Each test calls plain functions and compares their results with fixed tables or
 * texts. Only the path test needs the DVD fixtures.
 */
#include "engine/FrameCapture.h"
#include "engine/dvd/DvdMenus.h"
#include "engine/dvd/DvdMessages.h"
#include "engine/dvd/DvdSourcePath.h"
#include "res/DvdCommandIds.h"
#include "tests/platform/dvd/DvdFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

TEST(DvdSourcePath, AVideoTsFolderItsParentItsInformationFileAndAnIsoAreDvds)
{
    REQUIRE_DVD_FIXTURES();
    QTemporaryDir scratch;
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement. Both files stay empty, so IMAGE.ISO is accepted without any disc content, and
    // with its extension in capitals.
    QFile(scratch.filePath("movie.swf")).open(QIODevice::WriteOnly);
    QFile(scratch.filePath("IMAGE.ISO")).open(QIODevice::WriteOnly);
    QDir(scratch.path()).mkpath("empty/VIDEO_TS");
    const QString menu = QDir(dvdFixture(QStringLiteral("menu"))).absolutePath();
    const struct {
        QString path;
        QString source;
    } cases[] = {
        {menu, menu},
        {menu + "/VIDEO_TS", menu + "/VIDEO_TS"},
        {menu + "/VIDEO_TS/VIDEO_TS.IFO", menu + "/VIDEO_TS"},
        {scratch.filePath("IMAGE.ISO"), scratch.filePath("IMAGE.ISO")},
        {scratch.filePath("movie.swf"), {}},
        {scratch.filePath("empty"), {}},  // a VIDEO_TS folder without its information
        {scratch.filePath("missing.iso"), {}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dvd_source::DvdSourceOf(c.path), c.source) << c.path.toStdString();
}

TEST(FrameCapture, TheFileHeaderCountsTheColourTableByBitCount)
{
    const struct {
        quint16 bits;
        // Where the pixels start: a 14-byte file header, a 40-byte info header, then 4 bytes for
        // each colour in the table. With 4 bits there are 16 colours, so 14 + 40 + 64 = 118; from
        // 16 bits up there is no table, which leaves 54.
        quint32 offset;
    } cases[] = {{1, 14 + 40 + 8}, {4, 14 + 40 + 64}, {8, 14 + 40 + 1024}, {16, 54}, {24, 54}, {32, 54}};
    for (const auto& c : cases) {
        // The 100 bytes after the header are fewer than an 8-bit table needs, so the expected
        // offset of 1078 has to come from the header fields and not from the size of the data.
        QByteArray dib(40 + 100, '\0');
        qToLittleEndian<quint32>(40, dib.data());
        qToLittleEndian<quint16>(c.bits, dib.data() + 14);
        const QByteArray file = frame_capture::BitmapFile(dib);
        ASSERT_EQ(file.size(), dib.size() + 14);
        EXPECT_EQ(file.left(2), QByteArray("BM"));
        EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 2), quint32(dib.size() + 14));
        EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 10), c.offset) << c.bits;
        EXPECT_EQ(file.mid(14), dib);
    }
    // Ten bytes cannot hold the 40-byte info header, and the result is empty.
    EXPECT_TRUE(frame_capture::BitmapFile(QByteArray(10, '\0')).isEmpty());
}

TEST(DvdMessages, TheForbiddenOperationTextListsWhatTheMaskAllows)
{
    const QString heading = QStringLiteral(
        "Changing Title is not valid at this time (prohibited by DVD).\n\n"
        "The valid user operations (UOPS) allowed now are:\n");
    // A set bit forbids an operation, so a full mask leaves the heading with no lines under it,
    // and a mask of 0 lists every operation.
    EXPECT_EQ(dvd_messages::UopText(QStringLiteral("Title"), 0xFFFFFFFFu), heading);
    const QString all = dvd_messages::UopText(QStringLiteral("Title"), 0);
    EXPECT_TRUE(all.startsWith(heading + "\tUOP_FLAG_Play_Title_Or_AtTime\n\tUOP_FLAG_Play_Chapter\n"));
    EXPECT_TRUE(all.endsWith("\tUOP_FLAG_Select_Video_Mode_Preference\n"));
    // The heading holds three line breaks, and each of the 25 operations ends with one.
    EXPECT_EQ(all.count('\n'), 3 + 25);
    EXPECT_LE(all.size(), 1024);
}

TEST(DvdMenus, SubpictureNumbersStayApartFromAudioNumbers)
{
    // A command in the audio range would be ambiguous, so all 32 stream numbers must fall outside
    // it and convert back to themselves.
    for (int stream = 0; stream < 32; ++stream) {
        const int command = DvdMenus::SubpictureCommand(stream);
        EXPECT_FALSE(command >= ids::ID_DVD_AUDIO_FIRST && command <= ids::ID_DVD_AUDIO_LAST) << stream;
        EXPECT_EQ(DvdMenus::SubpictureStreamOf(command), stream);
    }
    EXPECT_EQ(DvdMenus::SubpictureStreamOf(ids::ID_DVD_AUDIO_FIRST), -1);
    EXPECT_EQ(DvdMenus::SubpictureCommand(0), 41000);
}

TEST(DvdMessages, ErrorsAndWarningsHaveTheirTexts)
{
    EXPECT_TRUE(dvd_messages::ErrorText(1).startsWith("An unexpected error"));
    for (long code = 1; code <= 8; ++code)
        EXPECT_FALSE(dvd_messages::ErrorText(code).isEmpty()) << code;
    EXPECT_TRUE(dvd_messages::ErrorText(9).isEmpty());
    EXPECT_EQ(dvd_messages::WarningText(6),
              QStringLiteral("Could not read part of a file on the DVD disc.  Playback may not continue."));
    EXPECT_TRUE(dvd_messages::WarningText(1).isEmpty());
}

}  // namespace
