/*
 * Checks RegKey against store files in temporary folders, one fresh folder per scenario. Keys are
 * created, opened, changed and closed, then reopened to see what reached the file. The last test
 * puts something unreadable where the store belongs and expects both Open and Create to refuse it
 * with a reason.
 */
#include "platform/registry/RegKey.h"
#include "platform/registry/RegistryFile.h"
#include "tests/support/HostileFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

using registry::RegKey;
using registry::RegValue;

TEST(RegKey, OpenFailsUntilTheKeyIsCreated)
{
    QTemporaryDir home;
    const QString store = home.path() + "/user.reg";
    EXPECT_FALSE(RegKey::Open(registry::kKorvaneKey, store));
    ASSERT_TRUE(RegKey::Create(registry::kKorvaneKey, store));
    EXPECT_TRUE(RegKey::Open(registry::kKorvaneKey, store));
}

TEST(RegKey, CloseMergesIntoWhatOthersWroteMeanwhile)
{
    QTemporaryDir home;
    const QString store = home.path() + "/user.reg";
    ASSERT_TRUE(RegKey::Create(registry::kKorvaneKey, store));

    // The order matters: first is opened before second writes, and second leaves its scope before
    // first closes. A close that wrote back only what first had seen at opening would lose
    // FromSecond.
    auto first = RegKey::Open(registry::kKorvaneKey, store);
    {
        auto second = RegKey::Open(registry::kKorvaneKey, store);
        second->SetValue("FromSecond", RegValue::dword(2));
    }
    first->SetValue("FromFirst", RegValue::dword(1));
    EXPECT_EQ(first->QueryValue("FromFirst")->toDword(), 1u);
    ASSERT_TRUE(first->Close());

    auto check = RegKey::Open(registry::kKorvaneKey, store);
    EXPECT_EQ(check->QueryValue("FromFirst")->toDword(), 1u);
    EXPECT_EQ(check->QueryValue("FromSecond")->toDword(), 2u);
}

// A store the player cannot read is reported and never written over: not a
// store over the size bound (read whole, a wrong file put in its place could
// take all memory), a folder, or a named pipe (opening one would block).
TEST(RegKey, AStoreThatCannotBeReadIsReportedAndLeftAlone)
{
    const struct {
        const char* kind;
        std::function<bool(const QString&)> make;
        const char* reason;
    } cases[] = {
        {"over the size bound",
         [](const QString& path) {
             // The content starts from a properly serialized store, and the size asked for is one
             // byte past the bound, so the refusal comes from size and not from bad syntax.
             registry::RegistryFile store;
             store.setValue("HKEY_CURRENT_USER\\" + registry::kKorvaneKey, "Kept", RegValue::dword(7));
             return hostile_files::WriteOversized(path, store.serialize(), registry::RegistryFile::kMaxBytes + 1);
         },
         "larger than 64 MiB"},
        {"a folder", [](const QString& path) { return QDir().mkdir(path); }, "folder"},
        {"a named pipe", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QTemporaryDir home;
        const QString store = home.path() + "/user.reg";
        ASSERT_TRUE(c.make(store));
        const QFileInfo before(store);
        QString error;
        EXPECT_FALSE(RegKey::Open(registry::kKorvaneKey, store, &error));
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        // Cleared so that the message left by Open cannot satisfy the check on Create.
        error.clear();
        EXPECT_FALSE(RegKey::Create(registry::kKorvaneKey, store, &error));
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        const QFileInfo after(store);
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(after.lastModified(), before.lastModified());
        // QDir::System is needed for the named pipe, which entryList leaves out otherwise.
        EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList{"user.reg"});
    }
}
