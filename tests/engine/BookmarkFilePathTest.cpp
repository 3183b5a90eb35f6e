#include "engine/BookmarkFilePath.h"

#include <gtest/gtest.h>

TEST(BookmarkFilePath, SeparatorsColonsAndDotsBecomeTildes)
{
    EXPECT_EQ(BookmarkFilePathFor(QStringLiteral("/tmp/T"), QStringLiteral("C:\\swf\\intro.swf")),
              QStringLiteral("/tmp/T/C~~swf~intro~swf.bk"));
    EXPECT_EQ(BookmarkFilePathFor(QStringLiteral("/tmp/T"),
                                  QStringLiteral("/home/u/a.b/动画.swf")),
              QStringLiteral("/tmp/T/~home~u~a~b~动画~swf.bk"));
    // Two different paths that differ only in a separator share one file, as they always did.
    EXPECT_EQ(BookmarkFilePathFor(QStringLiteral("t"), QStringLiteral("a/b")),
              BookmarkFilePathFor(QStringLiteral("t"), QStringLiteral("a\\b")));
}
