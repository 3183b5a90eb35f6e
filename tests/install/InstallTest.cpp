/*
 * Installs and packages the built program, then inspects the result with outside tools. The
 * InstallTest suite installs once into a temporary prefix, and its tests look at that shared tree,
 * run validators on it and start the player from it. PackageTest stands apart and has cpack build
 * a Debian package, which it reads with dpkg-deb. The build folder and the cmake and cpack
 * programs are taken from environment variables, which must be set before the tests start.
 */
#include "tests/support/SwfWriter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

const QString kAppId = QStringLiteral("org.korvane.Korvane");

struct ProgramRun {
    // Stays -1 for a run without a regular exit code, so comparing with 0 also catches a program
    // that is missing, hangs or crashes.
    int exitCode = -1;
    QString output;  // standard output and error
};

// Runs a program to its end and collects its output. An empty folder keeps the current working
// directory, and the default limit is five minutes.
ProgramRun RunProgram(const QString& program, const QStringList& arguments, const QString& folder = {},
               int timeoutMs = 300000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // This also fails when the program could not be started, so a missing tool gives the same
    // text. A program still running is killed when the QProcess is destroyed.
    if (!process.waitForFinished(timeoutMs))
        return {-1, QStringLiteral("%1 did not finish").arg(program)};
    // After a crash exitCode has no meaning, so -1 is returned in its place.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

QString BuildFolder()
{
    return qEnvironmentVariable("KORVANE_BINARY_DIR");
}

// One `cmake --install` into a temporary prefix, shared by the tests.
class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_prefix = std::make_unique<QTemporaryDir>();
        // The result is only stored here. SetUp checks it before each test, so a failed install
        // fails them all with its output.
        s_installed = RunProgram(qEnvironmentVariable("KORVANE_CMAKE"),
                                 {"--install", BuildFolder(), "--prefix", s_prefix->path()});
    }
    // Removes the temporary prefix as soon as the suite is done.
    static void TearDownTestSuite() { s_prefix.reset(); }

    void SetUp() override { ASSERT_EQ(s_installed.exitCode, 0) << s_installed.output.toStdString(); }

    static QString Installed(const QString& relativePath) { return s_prefix->path() + u'/' + relativePath; }

    // Static because the fixture is created anew for each test while the installed tree is shared.
    // What one test changes in it, the later ones see.
    static inline std::unique_ptr<QTemporaryDir> s_prefix;
    static inline ProgramRun s_installed;
};

TEST_F(InstallTest, ThePlayerToolsSkinDesktopFilesIconsAndManPageAreInstalled)
{
    const QStringList files = {
        "bin/korvane", "bin/swfinfo", "bin/swfrender", "bin/dvdinfo",
        "share/korvane/PixOS.ssk",
        "share/applications/" + kAppId + ".desktop",
        "share/metainfo/" + kAppId + ".metainfo.xml",
        "share/mime/packages/" + kAppId + ".xml",
        "share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
        "share/man/man1/korvane.1",
    };
    for (const QString& file : files)
        EXPECT_TRUE(QFile::exists(Installed(file))) << file.toStdString();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // %1 occurs twice and the first arg fills both places, so 48 gives 48x48.
        const QString png = QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId);
        // A missing or unreadable picture loads as an empty image of size 0 x 0, so this one check
        // covers that as well.
        EXPECT_EQ(QImage(Installed(png)).size(), QSize(size, size)) << png.toStdString();
    }
}

TEST_F(InstallTest, TheDesktopEntryValidatesAndOpensFlashMoviesAndPlaylists)
{
    const QString entry = Installed("share/applications/" + kAppId + ".desktop");
    const ProgramRun validated = RunProgram("desktop-file-validate", {entry});
    EXPECT_EQ(validated.exitCode, 0) << validated.output.toStdString();
    // The validator can print hints and still exit with 0, so its output has to be empty too.
    EXPECT_TRUE(validated.output.isEmpty()) << validated.output.toStdString();

    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Types in the list end with a semicolon. Searching with it keeps a longer name that merely
    // begins the same from matching.
    for (const char* type : {"application/x-shockwave-flash", "application/vnd.adobe.flash.movie",
                             "application/x-korvane-playlist"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(type) + u';')) << type;
    // %F passes all chosen files to a single start of the program.
    EXPECT_TRUE(text.contains("Exec=korvane %F"));
    EXPECT_TRUE(text.contains("Icon=" + kAppId));
}

TEST_F(InstallTest, TheMetainfoValidates)
{
    // Without --no-net the result would depend on the network.
    const ProgramRun validated = RunProgram("appstreamcli", {"validate", "--no-net",
                                     Installed("share/metainfo/" + kAppId + ".metainfo.xml")});
    EXPECT_EQ(validated.exitCode, 0) << validated.output.toStdString();
}

TEST_F(InstallTest, ThePlaylistTypeIsKnownToSharedMimeInfo)
{
    // Builds the type database inside the installed tree, including the globs2 file read below.
    // Warnings need not change the exit code, so the output is searched for them.
    const ProgramRun updated = RunProgram("update-mime-database", {"-V", Installed("share/mime")});
    ASSERT_EQ(updated.exitCode, 0) << updated.output.toStdString();
    EXPECT_FALSE(updated.output.contains("Warning", Qt::CaseInsensitive)) << updated.output.toStdString();
    QFile globs(Installed("share/mime/globs2"));
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
    // A line in globs2 starts with a weight, which is left out here so that it may change.
    EXPECT_TRUE(globs.readAll().contains("application/x-korvane-playlist:*.km3u"));

    // What a desktop program sees once the prefix is among its data folders.
    qputenv("XDG_DATA_DIRS", Installed("share").toUtf8());
    const QMimeDatabase types;
    // Matching by extension looks at the name alone, so the file need not exist. The capital K
    // shows that case does not matter.
    EXPECT_EQ(types.mimeTypeForFile("/nowhere/list.Km3u", QMimeDatabase::MatchExtension).name(),
              "application/x-korvane-playlist");
    EXPECT_TRUE(types.mimeTypeForName("application/x-korvane-playlist").inherits("text/plain"));
}

TEST_F(InstallTest, TheInstalledPlayerPlaysAMovieFromAnyFolder)
{
    // The player gets a home of its own, so the settings and playlist of the user running the
    // tests stay out of it.
    QTemporaryDir home;
    QDir(home.path()).mkpath("runtime");
    QDir(home.path()).mkpath("elsewhere");
    const QString movie = home.path() + "/elsewhere/movie.swf";
    SwfWriter writer(200, 100, 12.0);
    // 600 frames at 12 fps last 50 seconds, longer than the 15 second wait below, so the movie is
    // still playing when the player is told to stop.
    writer.setBackground(0, 0, 0).emptyFrames(600);
    ASSERT_TRUE(writer.save(movie));

    QProcess player;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert("XDG_RUNTIME_DIR", home.path() + "/runtime");
    // Lets the player run without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    player.setProcessEnvironment(env);
    // The movie is passed by its bare name and is found only through this working folder.
    player.setWorkingDirectory(home.path() + "/elsewhere");
    player.start(Installed("bin/korvane"), {"movie.swf"});
    ASSERT_TRUE(player.waitForStarted());
    QDeadlineTimer deadline(15000);
    // The socket file is the sign that the player is up. If it never appears the loop ends after
    // 15 seconds, and the checks below decide.
    while (!QFile::exists(home.path() + "/runtime/Korvane Is Running.socket") && !deadline.hasExpired())
        QThread::msleep(50);
    ::kill(static_cast<pid_t>(player.processId()), SIGTERM);
    // SIGTERM has to lead to an orderly end: exit code 0 and a written playlist.
    ASSERT_TRUE(player.waitForFinished(15000));
    EXPECT_EQ(player.exitCode(), 0) << player.readAllStandardError().toStdString();
    QFile playlist(home.path() + "/Documents/Korvane default playlist.Km3u");
    ASSERT_TRUE(playlist.open(QIODevice::ReadOnly));
    // The playlist holds the full path although only movie.swf was given, and its lines end with
    // CR LF.
    EXPECT_EQ(playlist.readAll(), "0\r\n" + movie.toUtf8() + "\r\n");
}

TEST(PackageTest, TheDebianPackageHoldsThePlayerAndDependsOnItsLibraries)
{
    QTemporaryDir output;
    // Runs in the build folder, where cpack finds its configuration, while -B sends the package to
    // the temporary folder. Packing gets nine minutes in place of the usual five.
    const ProgramRun packed = RunProgram(qEnvironmentVariable("KORVANE_CPACK"),
                                  {"-G", "DEB", "-B", output.path()}, BuildFolder(), 540000);
    ASSERT_EQ(packed.exitCode, 0) << packed.output.toStdString();
    const QStringList debs = QDir(output.path()).entryList({"korvane_*.deb"}, QDir::Files);
    // Exactly one package must match, since the first one is taken.
    ASSERT_EQ(debs.size(), 1) << packed.output.toStdString();
    const QString deb = output.filePath(debs.front());

    const ProgramRun contents = RunProgram("dpkg-deb", {"--contents", deb});
    ASSERT_EQ(contents.exitCode, 0) << contents.output.toStdString();
    for (const QString& file : {QStringLiteral("./usr/bin/korvane"), QStringLiteral("./usr/bin/swfinfo"),
                                "./usr/share/applications/" + kAppId + ".desktop",
                                "./usr/share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
                                "./usr/share/icons/hicolor/48x48/apps/" + kAppId + ".png",
                                "./usr/share/mime/packages/" + kAppId + ".xml",
                                QStringLiteral("./usr/share/korvane/PixOS.ssk")})
        EXPECT_TRUE(contents.output.contains(file)) << file.toStdString();

    const ProgramRun info = RunProgram("dpkg-deb", {"--info", deb});
    ASSERT_EQ(info.exitCode, 0) << info.output.toStdString();
    // Read off the libraries by dpkg-shlibdeps, not written by hand.
    for (const char* library : {"libqt6widgets6", "libdvdnav4", "libavcodec59", "libasound2", "libqt6svg6"})
        EXPECT_TRUE(info.output.contains(library)) << library << "\n" << info.output.toStdString();
}

}  // namespace
