/*
 * Checks how CMediaClassifier turns a path into a media kind, first through whole paths and then
 * through its static extension tables. The paths cover both kinds of separator, mixed case,
 * missing extensions and names outside ASCII.
 */
#include "engine/CMediaClassifier.h"

#include <gtest/gtest.h>

struct KindCase {
    const char* path;
    int kind;
};

class MediaKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(MediaKindTest, ClassifiesByTheLastExtension)
{
    // The path is decoded as UTF-8, which the non-ASCII cases below need.
    EXPECT_EQ(CMediaClassifier().GetMediaKind(QString::fromUtf8(GetParam().path)), GetParam().kind)
        << GetParam().path;
}

// Only a dot after the last separator of either kind counts, so "C:\old.dir\readme" has no
// extension, and neither has a name ending in a dot. A name that is nothing but ".swf" still
// counts as Flash.
INSTANTIATE_TEST_SUITE_P(
    Paths, MediaKindTest,
    ::testing::Values(
        KindCase{"C:\\Movies\\intro.swf", MEDIA_FLASH}, KindCase{"intro.SWF", MEDIA_FLASH},
        KindCase{"intro.Swf", MEDIA_FLASH}, KindCase{"/home/u/Movies/intro.swf", MEDIA_FLASH},
        KindCase{"C:\\Movies\\intro", MEDIA_NO_EXTENSION}, KindCase{"C:\\Movies\\intro.", MEDIA_NO_EXTENSION},
        KindCase{"C:\\old.dir\\readme", MEDIA_NO_EXTENSION}, KindCase{"/old.dir/readme", MEDIA_NO_EXTENSION},
        KindCase{"/mixed\\old.dir/readme", MEDIA_NO_EXTENSION}, KindCase{"", MEDIA_NO_EXTENSION},
        KindCase{"a.jpeg", MEDIA_IMAGE}, KindCase{"a.tga", MEDIA_IMAGE}, KindCase{"b.mid", MEDIA_AUDIO},
        KindCase{"b.midi", MEDIA_AUDIO}, KindCase{"b.ra", MEDIA_AUDIO}, KindCase{"c.m4b", MEDIA_VIDEO},
        KindCase{"c.flc", MEDIA_VIDEO}, KindCase{"d.rtf", MEDIA_DOCUMENT}, KindCase{"e.msi", MEDIA_EXECUTABLE},
        KindCase{"archive.tar.gz", MEDIA_OTHER}, KindCase{"x.abcde", MEDIA_OTHER},
        KindCase{"x.abcdefghijklmnop", MEDIA_OTHER}, KindCase{"notes.xls", MEDIA_OTHER},
        KindCase{"notes.xsl", MEDIA_DOCUMENT}, KindCase{".swf", MEDIA_FLASH}, KindCase{"/dir/.swf", MEDIA_FLASH},
        KindCase{"片头.swf", MEDIA_FLASH}, KindCase{"película.MKV", MEDIA_VIDEO}));

TEST(MediaKind, TablesUpperCaseTheirArgument)
{
    EXPECT_TRUE(CMediaClassifier::IsFlashExtension("swf"));
    EXPECT_TRUE(CMediaClassifier::IsAudioExtension("aiff"));
    EXPECT_TRUE(CMediaClassifier::IsVideoExtension("3gp"));
    EXPECT_FALSE(CMediaClassifier::IsVideoExtension("swf"));
    // "xls" is not in the document table although the similar "xsl" is, as the path cases above
    // also show.
    EXPECT_FALSE(CMediaClassifier::IsDocumentExtension("xls"));
}
