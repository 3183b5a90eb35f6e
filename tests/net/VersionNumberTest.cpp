/*
 * Checks how version text is read and compared, and how release notes get their line breaks. The
 * tests call the functions directly, without a server or dialogs.
 */
#include "net/ReleaseNotes.h"
#include "net/VersionNumber.h"

#include <gtest/gtest.h>

TEST(VersionNumber, ReadsTheLeadingReleaseNumber)
{
    // Reading stops at the first thing that is not a number part, so "3..4" gives just 3. A number
    // too large for 64 bits stays at UINT64_MAX instead of wrapping round.
    const std::pair<const char*, std::vector<std::uint64_t>> cases[] = {
        {"3.3", {3, 3}},           {"  3.31\r\n", {3, 31}}, {"3.10", {3, 10}},
        {"3.5 beta", {3, 5}},      {"3.2.9", {3, 2, 9}},   {"4", {4}},
        {"4.", {4}},               {"3..4", {3}},          {"", {}},
        {"beta 3.5", {}},          {"-4", {}},             {"99999999999999999999999", {UINT64_MAX}},
    };
    for (const auto& [text, parts] : cases)
        EXPECT_EQ(VersionNumber::FromText(QByteArrayView(text)).Parts(), parts) << text;
}

TEST(VersionNumber, ComparesPartByPart)
{
    const VersionNumber current = VersionNumber::FromText("3.3");
    // A missing part counts as zero: 3.3.0 equals 3.3, but 3.3.1 is newer.
    const std::pair<const char*, bool> newer[] = {
        {"3.3", false}, {"3.3.0", false}, {"3.31", true}, {"3.10", true}, {"3.4", true},
        {"4", true},    {"3.5 beta", true}, {"3.2.9", false}, {"3", false}, {"", false},
        {"not a number", false}, {"3.3.1", true},
    };
    for (const auto& [text, isNewer] : newer)
        EXPECT_EQ(VersionNumber::FromText(QByteArrayView(text)) > current, isNewer) << text;
    EXPECT_TRUE(VersionNumber::FromText("") == VersionNumber::FromText("x"));
    // Text without a number ranks below even version 0.
    EXPECT_TRUE(VersionNumber::FromText("0") > VersionNumber::FromText(""));
}

TEST(ReleaseNotes, BarsBecomeLineBreaksWithinTheAnswerLimit)
{
    EXPECT_EQ(ReleaseNotesWithLineBreaks("a|b|c"), QByteArray("a\r\nb\r\nc"));
    EXPECT_EQ(ReleaseNotesWithLineBreaks(""), QByteArray());
    // Each bar becomes two bytes, so 511 whole breaks fit, giving 1022.
    EXPECT_EQ(ReleaseNotesWithLineBreaks(QByteArray(1023, '|')).size(), 1022);
    // After 1022 bytes a two-byte break no longer fits, and the y behind it is dropped too.
    const QByteArray nearlyFull = QByteArray(1022, 'x') + "|y";
    EXPECT_EQ(ReleaseNotesWithLineBreaks(nearlyFull), QByteArray(1022, 'x'));
}
