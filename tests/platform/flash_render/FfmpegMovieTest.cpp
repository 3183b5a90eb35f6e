#include "tests/platform/flash_render/RenderHarness.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// A movie written by ffmpeg's SWF muxer: one JPEG per frame, each defined
// under the same id after the previous one is freed. Half a second of red,
// then half a second of blue, at 10 frames per second.
class FfmpegMovie : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        if (ffmpeg.isEmpty())
            GTEST_SKIP() << "ffmpeg is not installed";
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("colours.swf"));
        QProcess process;
        process.start(ffmpeg, {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                               QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("color=c=0xE02020:s=64x48:r=10:d=0.5[a];"
                                              "color=c=0x2040E0:s=64x48:r=10:d=0.5[b];[a][b]concat[out0]"),
                               QStringLiteral("-c:v"), QStringLiteral("mjpeg"), QStringLiteral("-q:v"),
                               QStringLiteral("2"), QStringLiteral("-f"), QStringLiteral("swf"), path});
        ASSERT_TRUE(process.waitForFinished(30000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        m_bytes = file.readAll();
    }

    QTemporaryDir m_dir;
    QByteArray m_bytes;
};

TEST_F(FfmpegMovie, ParsesHeaderAndFrames)
{
    RenderedMovie movie(m_bytes);
    EXPECT_EQ(movie.movie().header.stageTwips, QRect(0, 0, 64 * 20, 48 * 20));
    EXPECT_DOUBLE_EQ(movie.movie().header.frameRate, 10.0);
    EXPECT_EQ(movie.movie().frameCount(), 10);
}

TEST_F(FfmpegMovie, EachFrameShowsItsOwnPicture)
{
    RenderedMovie movie(m_bytes);
    movie.gotoFrame(2);
    EXPECT_TRUE(pixelNear(movie.paint(QSize(64, 48)), 32, 24, QColor(0xE0, 0x20, 0x20), 12));
    movie.showFrame(7);
    EXPECT_TRUE(pixelNear(movie.paint(QSize(64, 48)), 32, 24, QColor(0x20, 0x40, 0xE0), 12));
    movie.showFrame(1);  // back again, past the redefinitions
    EXPECT_TRUE(pixelNear(movie.paint(QSize(64, 48)), 32, 24, QColor(0xE0, 0x20, 0x20), 12));
}

}  // namespace
