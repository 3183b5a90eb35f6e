#include "platform/registry/RegKey.h"
#include "platform/registry/RegistryFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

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
