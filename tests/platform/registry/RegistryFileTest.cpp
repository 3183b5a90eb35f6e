/*
 * Checks the text form of the registry store in both directions, mostly in memory. Values are set
 * and serialized, then parsed again, or hand-written text is parsed and queried by key and value
 * name. Damaged input must cost only the lines concerned, and the count of skipped lines shows
 * that. The last test goes through save and load on disk.
 */
#include "platform/registry/RegistryFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using registry::RegistryFile;
using registry::RegValue;

namespace {

const QString kKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Korvane\\Directory");

}  // namespace

TEST(RegistryFile, KeepsEveryValueTypeApartAcrossARewrite)
{
    RegistryFile store;
    // Backslashes, quotes and characters outside ASCII all need care in a quoted text form, and
    // the line break in "Lines" would split its entry if written raw.
    store.setValue(kKey, "Plain", RegValue::string("C:\\path \"quoted\" 中文"));
    store.setValue(kKey, "Expandable", RegValue::string("$HOME/x", registry::REG_EXPAND_SZ));
    store.setValue(kKey, "Multi", RegValue::multiString({"one", "two"}));
    store.setValue(kKey, "Number", RegValue::dword(0xDEADBEEF));
    store.setValue(kKey, "Lines", RegValue::string("a\nb"));

    const RegistryFile reread = RegistryFile::parse(store.serialize());

    for (const char* name : {"Plain", "Expandable", "Multi", "Number", "Lines"})
        EXPECT_EQ(reread.value(kKey, name), store.value(kKey, name)) << name;
    EXPECT_EQ(reread.value(kKey, "Expandable")->type, registry::REG_EXPAND_SZ);
    // The top bit of this number is set, so a reader limited to signed 32-bit values would fail
    // here.
    EXPECT_EQ(*reread.value(kKey, "Number")->toDword(), 0xDEADBEEFu);
}

TEST(RegistryFile, ReadsTheRegedit4Form)
{
    const QByteArray text =
        "REGEDIT4\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Korvane\\Directory]\r\n"
        "\"CurrentPath\"=\"/home/u/Documents\"\r\n"
        "\"forward_type\"=dword:00000001\r\n"
        "\"Expand\"=hex(2):41,42,00\r\n"
        "\"Multi\"=hex(7):61,00,62,00,\\\r\n"
        "  00\r\n"
        "@=\"default\"\r\n";
    const RegistryFile store = RegistryFile::parse(text);

    // The text spells the name "CurrentPath"; the lookup must ignore case.
    EXPECT_EQ(store.value(kKey, "currentpath")->toText(), QString("/home/u/Documents"));
    EXPECT_EQ(store.value(kKey, "forward_type")->toDword(), 1u);
    // The bytes 41,42,00 are "A", "B" and the terminator, one byte per character; the terminator
    // is not part of the text.
    EXPECT_EQ(store.value(kKey, "Expand")->toText(), QString("AB"));
    // The trailing backslash joins the next line, giving 61,00,62,00,00: the strings "a" and "b"
    // and the closing zero. toText returns the first.
    EXPECT_EQ(store.value(kKey, "Multi")->toText(), QString("a"));
    EXPECT_EQ(store.value(kKey.toLower(), "")->toText(), QString("default"));
    EXPECT_EQ(store.skippedLines(), 0);
}

TEST(RegistryFile, SkipsDamagedLinesAndKeepsTheRest)
{
    const QByteArray text =
        "REGEDIT4\n"
        "\"Orphan\"=\"value before any key\"\n"
        "[HKEY_CURRENT_USER\\Software\\Korvane\\Directory]\n"
        "\"Good\"=dword:0000000a\n"
        "\"BadNumber\"=dword:xyz\n"
        "\"TooLong\"=dword:123456789\n"
        "\"Unterminated\"=\"abc\n"
        "\"BadHex\"=hex:4g,00\n"
        "garbage line\n"
        "\x01\xff\xfe\n"
        "[HKEY_CURRENT_USER\\Software\\Other]\n"
        "\"Kept\"=hex:01,02\n";
    const RegistryFile store = RegistryFile::parse(text);

    EXPECT_EQ(store.value(kKey, "Good")->toDword(), 10u);
    for (const char* name : {"BadNumber", "TooLong", "Unterminated", "BadHex", "Orphan"})
        EXPECT_FALSE(store.value(kKey, name).has_value()) << name;
    // The seven are the five names checked above, the garbage line and the line of control bytes.
    // A dword takes at most eight hex digits, so TooLong with nine counts as damaged.
    EXPECT_EQ(store.skippedLines(), 7);

    const RegistryFile rewritten = RegistryFile::parse(store.serialize());
    EXPECT_EQ(rewritten.value("HKEY_CURRENT_USER\\Software\\Other", "Kept")->data, QByteArray("\x01\x02", 2));
}

TEST(RegistryFile, TextValuesNeedTheirTerminatorAndDwordsTheirType)
{
    EXPECT_FALSE((RegValue{registry::REG_SZ, QByteArray("abc")}.toText()));
    // The zero here ends the string "abc", but the second zero that ends the list is absent.
    EXPECT_FALSE((RegValue{registry::REG_MULTI_SZ, QByteArray("abc\0", 4)}.toText()));
    EXPECT_FALSE((RegValue{registry::REG_BINARY, QByteArray("abc\0", 4)}.toText()));
    EXPECT_FALSE(RegValue::string("10").toDword());
    // Two bytes are too few for a dword, even with the right type.
    EXPECT_FALSE((RegValue{registry::REG_DWORD, QByteArray("\x01\x02", 2)}.toDword()));
}

TEST(RegistryFile, SavesAtomicallyIntoANewFolder)
{
    QTemporaryDir home;
    // Neither folder level exists yet, so save has to create both.
    const QString path = home.path() + "/deep/Korvane/user.reg";
    RegistryFile store;
    store.setValue(kKey, "A", RegValue::dword(1));
    ASSERT_TRUE(store.save(path));

    RegistryFile loaded;
    ASSERT_TRUE(loaded.load(path));
    EXPECT_EQ(loaded.value(kKey, "A")->toDword(), 1u);
    EXPECT_EQ(QDir(home.path() + "/deep/Korvane").entryList(QDir::Files), QStringList{"user.reg"});
}
