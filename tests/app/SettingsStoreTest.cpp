/*
 * Tests how the player's settings are loaded and saved, checking both the values returned and the
 * registry file on disk. The fixture points the environment into a temporary folder, so a test
 * begins with no store. Tests seed the file with store(), go through SettingsStore, and read the
 * result back with stored(), which bypasses SettingsStore. The later tests make the file
 * unreadable, unwritable or a link, and count the messages that ScriptedShell records.
 */
#include "app/SettingsStore.h"
#include "platform/registry/RegistryFile.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/ScriptedShell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using registry::RegistryFile;
using registry::RegValue;

namespace {

const QString kKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Korvane\\Directory");

// A home folder of its own for each test: HOME and XDG_CONFIG_HOME point into it.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_savedHome = qgetenv("HOME");
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        // Both variables matter: the store is expected below XDG_CONFIG_HOME, while default
        // folders such as Documents are expected below HOME.
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
    }
    void TearDown() override
    {
        qputenv("HOME", m_savedHome);
        qputenv("XDG_CONFIG_HOME", m_savedConfig);
    }

    QString home() const { return m_home.path(); }
    QString storePath() const { return home() + "/.config/Korvane/user.reg"; }

    RegistryFile stored() const
    {
        RegistryFile file;
        // The result is ignored on purpose of order: a test may call store() before there is a
        // file, and then starts from an empty registry.
        file.load(storePath());
        return file;
    }
    void store(const QString& name, const RegValue& value) const
    {
        RegistryFile file = stored();
        file.setValue(kKey, name, value);
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes
        // on.
        ASSERT_TRUE(file.save(storePath()));
    }
    PlayerSettings load() const
    {
        PlayerSettings settings;
        SettingsStore().Load(settings);
        return settings;
    }

private:
    QTemporaryDir m_home;
    QByteArray m_savedHome;
    QByteArray m_savedConfig;
};

// Returns the candidates that are present, in the order of the candidates and not of the file, so
// a result can be compared directly with the lists below.
QStringList valueNames(const RegistryFile& file, const QStringList& candidates)
{
    QStringList present;
    for (const QString& name : candidates)
        if (file.value(kKey, name))
            present << name;
    return present;
}

// These spellings are the names in the stored file. Correcting one here would make the tests look
// for a value that the store does not write.
const QStringList kGeneral = {"No_check_upgrade", "captureIamgePath", "captureImageStore", "playlist_loopplay",
                              "playlist_autosave", "playlist_autoplay", "playlist_shuffle"};
const QStringList kPlayerControl = {"Balance_pos", "forward_type", "forward_time_value", "forward_percent_value"};

}  // namespace

// Loading from an empty store also writes: the two folder paths go to the file and the temporary
// folder is created. The other defaults exist only in memory, so the file must hold none of their
// names.
TEST_F(SettingsStoreTest, FirstRunWritesOnlyTheFoldersAndCreatesThem)
{
    const PlayerSettings settings = load();

    const QString documents = home() + "/Documents";
    EXPECT_EQ(settings.currentPath, documents);
    EXPECT_EQ(settings.tempPath, documents + "/TempDirctory");
    EXPECT_TRUE(QDir(settings.tempPath).exists());
    EXPECT_EQ(settings.playlistAutoSave, 1);
    EXPECT_EQ(settings.captureImageStore, 1);
    EXPECT_EQ(settings.forwardTimeValue, 10);
    EXPECT_EQ(settings.balancePos, 10);

    const RegistryFile file = stored();
    EXPECT_EQ(file.value(kKey, "CurrentPath")->toText(), documents);
    EXPECT_EQ(file.value(kKey, "TempPath")->toText(), documents + "/TempDirctory");
    EXPECT_TRUE(valueNames(file, kGeneral + kPlayerControl).isEmpty());
}

TEST_F(SettingsStoreTest, TrailingSeparatorIsRemovedAndWrittenBack)
{
    // The folder has to exist, or Load would replace the path with the default and the separator
    // would not be tested.
    QDir().mkpath(home() + "/data");
    struct Case {
        QString stored;
        QString expected;
    };
    // The root folder is the exception: without its separator the path would be empty.
    for (const Case& c : {Case{home() + "/data/", home() + "/data"}, Case{"/", "/"}}) {
        store("CurrentPath", RegValue::string(c.stored));
        EXPECT_EQ(load().currentPath, c.expected) << c.stored.toStdString();
        EXPECT_EQ(stored().value(kKey, "CurrentPath")->toText(), c.expected);
    }
}

// The replacement holds in memory only. Since the file keeps the old path, a folder that was away
// for a while can be used again at a later start.
TEST_F(SettingsStoreTest, StaleFolderIsReplacedButTheStoreKeepsIt)
{
    store("CurrentPath", RegValue::string("/no/such/folder"));
    store("TempPath", RegValue::string("/no/such/folder/TempDirctory"));

    const PlayerSettings settings = load();

    EXPECT_EQ(settings.currentPath, home() + "/Documents");
    EXPECT_EQ(settings.tempPath, home() + "/Documents/TempDirctory");
    EXPECT_TRUE(QDir(settings.tempPath).exists());
    EXPECT_EQ(stored().value(kKey, "CurrentPath")->toText(), QString("/no/such/folder"));
}

TEST_F(SettingsStoreTest, ValuesOfTheWrongTypeAreIgnored)
{
    store("playlist_shuffle", RegValue::string("1"));
    // The one value here of the right type: it must come through although its neighbours are
    // refused.
    store("forward_time_value", RegValue::dword(600));
    // Read as a little-endian number these bytes would give 5, so the default of 10 below shows
    // that the type was checked.
    store("Balance_pos", RegValue{registry::REG_BINARY, QByteArray("\x05\0\0\0", 4)});
    store("captureIamgePath", RegValue::dword(7));
    store("CurrentPath", RegValue{registry::REG_SZ, QByteArray("unterminated")});

    const PlayerSettings settings = load();

    EXPECT_EQ(settings.playlistShuffle, 0);
    EXPECT_EQ(settings.forwardTimeValue, 600);
    EXPECT_EQ(settings.balancePos, 10);
    EXPECT_EQ(settings.captureImagePath, home() + "/Pictures");
    EXPECT_EQ(settings.currentPath, home() + "/Documents");
}

// Groups 0 and 2 both write the general values, group 1 the player control values, and other
// numbers neither. Two settings are changed before each save, one from either list, so a group
// that wrote too much would show.
TEST_F(SettingsStoreTest, EachGroupWritesOnlyItsValues)
{
    struct Case {
        int group;
        QStringList expected;
    };
    for (const Case& c : {Case{0, kGeneral}, Case{2, kGeneral}, Case{1, kPlayerControl}, Case{3, {}}, Case{-1, {}}}) {
        // Start each case from an empty store, or values saved by the case before would be counted
        // again.
        QFile::remove(storePath());
        PlayerSettings settings = load();
        settings.forwardPercentValue = 42;
        settings.playlistShuffle = 1;
        SettingsStore().Save(settings, c.group);
        EXPECT_EQ(valueNames(stored(), kGeneral + kPlayerControl), c.expected) << c.group;
    }
    // The last case was group -1, so the changed percentage was never stored. Saving group 1 then
    // brings it back as 42.
    EXPECT_EQ(stored().value(kKey, "forward_percent_value"), std::nullopt);
    PlayerSettings settings = load();
    settings.forwardPercentValue = 42;
    SettingsStore().Save(settings, 1);
    EXPECT_EQ(load().forwardPercentValue, 42);
}

TEST_F(SettingsStoreTest, DamagedStoreLoadsDefaultsAndKeepsForeignValues)
{
    QDir().mkpath(home() + "/.config/Korvane");
    QFile file(storePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The value "zz" is no hexadecimal number and the garbage line is no registry syntax. Reading
    // must go on past both, and saving must merge into what was read, because the two foreign
    // values have to survive under their own keys.
    file.write("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Korvane\\Directory]\n"
               "\"playlist_loopplay\"=dword:zz\n\xff\xfe garbage\n"
               "\"Foreign\"=\"kept\"\n[HKEY_CURRENT_USER\\Software\\Else]\n\"Other\"=dword:00000003\n");
    file.close();

    PlayerSettings settings = load();
    EXPECT_EQ(settings.playlistLoopPlay, 0);
    settings.playlistLoopPlay = 1;
    SettingsStore().Save(settings, 0);

    const RegistryFile after = stored();
    EXPECT_EQ(after.value(kKey, "playlist_loopplay")->toDword(), 1u);
    EXPECT_EQ(after.value(kKey, "Foreign")->toText(), QString("kept"));
    EXPECT_EQ(after.value("HKEY_CURRENT_USER\\Software\\Else", "Other")->toDword(), 3u);
}

// Load reports the cause once and keeps the defaults; the saves that follow must neither repeat
// the message nor put a new file in place of the unreadable one.
TEST_F(SettingsStoreTest, AStoreThatCannotBeReadIsSaidOnceAndLeftAsItIs)
{
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
        const char* reason;
    };
    const QByteArray stored = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Korvane\\Directory]\n"
                              "\"playlist_loopplay\"=dword:00000001\n";
    const Case cases[] = {
        {"no permission", [&](const QString& path) { return hostile_files::WriteUnreadable(path, stored); },
         "Permission denied"},
        {"a folder", [](const QString& path) { return hostile_files::MakeFolderInPlaceOfFile(path); }, "it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a file or a folder at this path, so both kinds are
        // removed; the call that does not apply changes nothing.
        QDir(storePath()).removeRecursively();
        QFile::remove(storePath());
        ASSERT_TRUE(QDir().mkpath(home() + "/.config/Korvane"));
        ASSERT_TRUE(c.make(storePath()));
        const QFileInfo before(storePath());
        ScriptedShell shell;
        hostile_files::PermissionsApply permissions;
        // The unreadable case proves something only while permissions bind this process, which
        // they do not for root.
        ASSERT_TRUE(permissions.Holds());

        PlayerSettings settings;
        SettingsStore().Load(settings);
        EXPECT_EQ(settings.playlistLoopPlay, 0);  // the defaults hold
        ASSERT_EQ(shell.messages.size(), 1u);
        EXPECT_TRUE(shell.messages[0].text.startsWith(QStringLiteral("Cannot read the settings (cannot read %1")
                                                          .arg(storePath())))
            << shell.messages[0].text.toStdString();
        EXPECT_TRUE(shell.messages[0].text.contains(c.reason)) << shell.messages[0].text.toStdString();
        settings.playlistLoopPlay = 1;
        // Every call uses a new SettingsStore, so what has been reported must be remembered
        // outside these objects.
        SettingsStore().Save(settings, 0);  // at exit: the same cause, not said again
        SettingsStore().Save(settings, 1);
        EXPECT_EQ(shell.messages.size(), 1u);

        const QFileInfo after(storePath());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(after.lastModified(), before.lastModified());
        // Also catches leftovers, such as a temporary file beside the store.
        EXPECT_EQ(QDir(home() + "/.config/Korvane").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"user.reg"});
    }
}

TEST_F(SettingsStoreTest, AFailedSaveIsSaidOncePerCauseAndTheStoreStaysWhole)
{
    // This first load writes the folder paths, which gives the test a real file to protect.
    PlayerSettings settings = load();
    const QByteArray before = [&] {
        QFile file(storePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // Both readers return an empty array when the file cannot be opened, so without this check two
    // failed reads would compare as equal.
    ASSERT_FALSE(before.isEmpty());
    auto bytesNow = [&] {
        QFile file(storePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    ScriptedShell shell;
    settings.playlistShuffle = 1;
    {
        // Sixteen bytes are fewer than the key name alone needs, so no complete store can be
        // written. The old bytes must survive, which rules out truncating the file in place.
        hostile_files::FileSizeLimit limit(16);  // a full disk
        SettingsStore().Save(settings, 0);
        SettingsStore().Save(settings, 2);
    }
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_TRUE(shell.messages[0].text.startsWith(QStringLiteral("The settings could not be saved (cannot write %1: File too large)")
                                                      .arg(storePath())))
        << shell.messages[0].text.toStdString();
    EXPECT_EQ(bytesNow(), before);

    // A new cause must be reported although an earlier one already was; the two saves under it add
    // one message together.
    ASSERT_TRUE(hostile_files::MakeReadOnlyFolder(home() + "/.config/Korvane"));
    {
        hostile_files::PermissionsApply permissions;
        ASSERT_TRUE(permissions.Holds());
        SettingsStore().Save(settings, 1);
        SettingsStore().Save(settings, 0);
    }
    // Undo this before the next ASSERT, which may leave the test early: a read-only folder would
    // hinder the removal of the temporary home.
    hostile_files::MakeWritable(home() + "/.config/Korvane");
    ASSERT_EQ(shell.messages.size(), 2u);
    EXPECT_TRUE(shell.messages[1].text.contains("Permission denied")) << shell.messages[1].text.toStdString();
    EXPECT_EQ(bytesNow(), before);
}

// Saving must write through the link: renaming a new file over the store path would replace the
// link and leave its target as it was.
TEST_F(SettingsStoreTest, APrivateOrLinkedStoreStaysSo)
{
    ASSERT_TRUE(QDir().mkpath(home() + "/dotfiles"));
    ASSERT_TRUE(QDir().mkpath(home() + "/.config/Korvane"));
    const QString target = home() + "/dotfiles/user.reg";
    ASSERT_TRUE(hostile_files::Write(target, "REGEDIT4\n"));
    // A target readable by its owner alone shows whether saving keeps the mode; a file created
    // afresh with common defaults would be open to others.
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::link(target, storePath()));

    PlayerSettings settings = load();
    settings.playlistShuffle = 1;
    SettingsStore().Save(settings, 0);

    EXPECT_TRUE(QFileInfo(storePath()).isSymLink());
    EXPECT_EQ(hostile_files::Mode(target), mode_t(0600));
    RegistryFile written;
    // Read the target directly, to prove that the values arrived there and not only at the store
    // path.
    ASSERT_TRUE(written.load(target));
    EXPECT_EQ(written.value(kKey, "playlist_shuffle")->toDword(), 1u);
    EXPECT_TRUE(written.value(kKey, "TempPath").has_value());
}
