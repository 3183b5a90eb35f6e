/*
 * Moves the settings between PlayerSettings and one key of the registry-style store. Load lays the
 * readable stored values over the defaults, writes the two working folders back and then replaces
 * folders that do not exist, so the caller gets usable settings even when the store cannot be
 * read. Save writes one of two sets of values. Each operation opens the key anew, and failures are
 * told to the person rather than returned to the caller.
 */
#include "app/SettingsStore.h"

#include "platform/registry/RegKey.h"
#include "platform/shell/ReportOnce.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using registry::RegKey;
using registry::RegValue;

namespace {

// Part of the folder's name on disk and of the stored TempPath, so another spelling would leave
// existing folders unused.
const QString kTempFolderName = QStringLiteral("/TempDirctory");

// Removes a single separator, "/home/a/" becoming "/home/a", so that a folder name can be appended
// with its own slash. The length check keeps the root "/" whole.
QString withoutTrailingSeparator(QString path)
{
    if (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

// True when the value was a well-formed text and replaced the field.
bool readText(const RegKey& key, const QString& name, QString& field)
{
    // A missing value or one of another type leaves the field alone, so the default set earlier
    // survives.
    if (auto value = key.QueryValue(name)) {
        if (auto text = value->toText()) {
            field = *text;
            return true;
        }
    }
    return false;
}

// The stored number is unsigned; the cast reverses the one in Save, so a balance of -1 is kept as
// 4294967295 and comes back as -1.
void readDword(const RegKey& key, const QString& name, int& field)
{
    if (auto value = key.QueryValue(name))
        if (auto number = value->toDword())
            field = static_cast<int>(*number);
}

// Tells the person once per cause; `error` says what failed and why.
void ReportUnread(const QString& error)
{
    shell::ReportOnce(error, QStringLiteral("Cannot read the settings (%1). The player uses its defaults "
                                            "and leaves the settings file as it is.").arg(error));
}

void ReportUnsaved(const QString& error)
{
    shell::ReportOnce(error, QStringLiteral("The settings could not be saved (%1). The settings file keeps "
                                            "what it held before.").arg(error));
}

QString standardFolder(QStandardPaths::StandardLocation location)
{
    const QString folder = QStandardPaths::writableLocation(location);
    // Qt returns an empty path when it cannot determine the location; without the home folder in
    // its place, the temporary folder would end up directly under the root.
    return folder.isEmpty() ? QDir::homePath() : folder;
}

}  // namespace

QString SettingsStore::DocumentsFolder()
{
    return standardFolder(QStandardPaths::DocumentsLocation);
}

QString SettingsStore::PicturesFolder()
{
    return standardFolder(QStandardPaths::PicturesLocation);
}

void SettingsStore::Load(PlayerSettings& settings) const
{
    ApplyDefaults(settings);
    // Skipped when the store could not be read, which leaves the file untouched. It runs before
    // CheckFolders, so a stored folder that is missing just now, say on an unmounted drive, is not
    // overwritten by its replacement.
    if (ReadStored(settings))
        WriteFolders(settings);
    CheckFolders(settings);
}

void SettingsStore::ApplyDefaults(PlayerSettings& settings) const
{
    // Everything the caller had in the struct is discarded first, so no older value can mix with
    // the loaded ones.
    settings = PlayerSettings{};
    settings.captureImagePath = PicturesFolder();
    settings.currentPath = DocumentsFolder();
    settings.tempPath = settings.currentPath + kTempFolderName;
}

bool SettingsStore::ReadStored(PlayerSettings& settings) const
{
    QString error;
    auto key = RegKey::Open(registry::kKorvaneKey, m_storePath, &error);
    // Open has two ways of giving no key: with an error text the store is unreadable, without one
    // the key does not exist yet.
    if (!key && !error.isEmpty()) {
        ReportUnread(error);
        return false;
    }
    if (!key) {
        // The key has to be created here, since Save does not create it. The defaults then stand,
        // and returning true lets WriteFolders store the folders.
        if (!RegKey::Create(registry::kKorvaneKey, m_storePath, &error))
            ReportUnsaved(error);
        return true;
    }
    if (readText(*key, QStringLiteral("CurrentPath"), settings.currentPath))
        settings.currentPath = withoutTrailingSeparator(settings.currentPath);
    // Read independently of CurrentPath: when this value is missing, the default under the
    // documents folder stays, even if CurrentPath names another place.
    readText(*key, QStringLiteral("TempPath"), settings.tempPath);
    readDword(*key, QStringLiteral("No_check_upgrade"), settings.noCheckUpgrade);
    readDword(*key, QStringLiteral("captureImageStore"), settings.captureImageStore);
    readDword(*key, QStringLiteral("playlist_loopplay"), settings.playlistLoopPlay);
    readDword(*key, QStringLiteral("playlist_autosave"), settings.playlistAutoSave);
    readDword(*key, QStringLiteral("playlist_autoplay"), settings.playlistAutoPlay);
    readDword(*key, QStringLiteral("playlist_shuffle"), settings.playlistShuffle);
    readDword(*key, QStringLiteral("Balance_pos"), settings.balancePos);
    readDword(*key, QStringLiteral("forward_type"), settings.forwardType);
    readDword(*key, QStringLiteral("forward_time_value"), settings.forwardTimeValue);
    readDword(*key, QStringLiteral("forward_percent_value"), settings.forwardPercentValue);
    // The spelling has to match the name used in Save, or the stored path would not be found
    // again.
    readText(*key, QStringLiteral("captureIamgePath"), settings.captureImagePath);
    readText(*key, QStringLiteral("DvdSource"), settings.dvdSource);
    return true;
}

void SettingsStore::WriteFolders(const PlayerSettings& settings) const
{
    QString error;
    auto key = RegKey::Open(registry::kKorvaneKey, m_storePath, &error);
    if (key) {
        key->SetValue(QStringLiteral("CurrentPath"), RegValue::string(settings.currentPath));
        key->SetValue(QStringLiteral("TempPath"), RegValue::string(settings.tempPath));
        key->Close(&error);
    }
    // One check covers a failed open and a failed close, as both report through `error`; a key
    // that is merely absent passes without a message.
    if (!error.isEmpty())
        ReportUnsaved(error);
}

void SettingsStore::CheckFolders(PlayerSettings& settings) const
{
    if (!QFileInfo(settings.currentPath).isDir()) {
        settings.currentPath = DocumentsFolder();
        // The temporary folder moves along, since the old one may lie inside the folder that is
        // missing.
        settings.tempPath = settings.currentPath + kTempFolderName;
        // Unlike the documents folder of other desktops, an XDG one may be missing;
        // the playlist and the bookmarks need it.
        QDir().mkpath(settings.currentPath);
    }
    // mkdir creates just the last folder of the path, so its parent must already exist.
    if (!QFileInfo(settings.tempPath).isDir())
        QDir().mkdir(settings.tempPath);
    // A missing picture folder is replaced by the default, not created.
    if (!QFileInfo(settings.captureImagePath).isDir())
        settings.captureImagePath = PicturesFolder();
}

void SettingsStore::Save(const PlayerSettings& settings, int group) const
{
    // A group number outside the known range writes nothing and gives no message.
    if (group < SETTINGS_GENERAL || group > SETTINGS_GENERAL_PAGE)
        return;
    QString error;
    auto key = RegKey::Open(registry::kKorvaneKey, m_storePath, &error);
    if (!key) {
        // A missing key is not created here; a store that cannot be read is left alone.
        if (!error.isEmpty())
            ReportUnsaved(error);
        return;
    }
    auto dword = [&](const char* name, int value) {
        key->SetValue(QString::fromLatin1(name), RegValue::dword(static_cast<uint32_t>(value)));
    };
    // Within the range, any group other than this one writes the second set, so the two sets never
    // overwrite each other's values.
    if (group == SETTINGS_PLAYER_CONTROL) {
        dword("Balance_pos", settings.balancePos);
        dword("forward_type", settings.forwardType);
        dword("forward_time_value", settings.forwardTimeValue);
        dword("forward_percent_value", settings.forwardPercentValue);
    } else {
        dword("No_check_upgrade", settings.noCheckUpgrade);
        key->SetValue(QStringLiteral("captureIamgePath"), RegValue::string(settings.captureImagePath));
        dword("captureImageStore", settings.captureImageStore);
        dword("playlist_loopplay", settings.playlistLoopPlay);
        dword("playlist_autosave", settings.playlistAutoSave);
        dword("playlist_autoplay", settings.playlistAutoPlay);
        dword("playlist_shuffle", settings.playlistShuffle);
    }
    // The result of Close decides whether the person hears of a failed save; the single SetValue
    // calls are not checked.
    if (!key->Close(&error))
        ReportUnsaved(error);
}
