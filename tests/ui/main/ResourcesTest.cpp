/*
 * Loads pictures and icons by id and checks their sizes and transparency. An id or kind outside
 * the known ones must give a null image.
 */
#include "res/Resources.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(Resources, PicturesOfTheViewAreEightyPixelsSquare)
{
    for (int id : {res::IDB_IDLE, res::IDB_AUDIO}) {
        const QPixmap bitmap = res::LoadBitmap(id);
        ASSERT_FALSE(bitmap.isNull()) << id;
        EXPECT_EQ(bitmap.size(), QSize(80, 80)) << id;
    }
    EXPECT_TRUE(res::LoadBitmap(999).isNull());
}

TEST(Resources, IconsAndKindIconsExist)
{
    for (int id : {res::IDI_MAIN, res::IDI_SOUND_ON, res::IDI_MUTED, res::IDI_TRAY_A,
                   res::IDI_TRAY_B})
        EXPECT_FALSE(res::LoadIcon(id).isNull()) << id;
    EXPECT_TRUE(res::LoadIcon(999).isNull());

    EXPECT_EQ(res::LoadBitmap(res::IDB_KIND_ICONS).size(), QSize(64, 16));
    // The 64 by 16 strip holds four icons of 16 pixels, so the kinds run from 0 to 3 and 4 is the
    // first past the end.
    for (int kind = 0; kind < 4; ++kind) {
        const QImage icon = res::LoadKindIcon(kind).toImage();
        ASSERT_EQ(icon.size(), QSize(16, 16)) << kind;
        // White is the mask colour: the corners are see-through, the middle is drawn.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << kind;
        EXPECT_GT(qAlpha(icon.pixel(8, 8)), 0) << kind;
    }
    EXPECT_TRUE(res::LoadKindIcon(4).isNull());
}
