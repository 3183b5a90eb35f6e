/*
 * Opens the about box without running it modally and checks its texts, its icon and the two ways
 * its buttons behave: OK closes it, while the download button only signals. Controls are looked up
 * by numeric id through Find().
 */
#include "ui/main/CAboutDlg.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Controls carry their id in the object name, so 1039 is found as "ctl1039". The result is null if
// no child has both that name and the type `Control`.
template <typename Control>
Control* Find(const QWidget& dialog, int id)
{
    return dialog.findChild<Control*>(QStringLiteral("ctl%1").arg(id));
}

QIcon SolidIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::darkCyan);
    return QIcon(pixmap);
}

}  // namespace

TEST(AboutDlg, ShowsNameAndVersionWithTheDownloadButtonHidden)
{
    CAboutDlg dialog(nullptr, SolidIcon());
    // A child of an unshown dialog never counts as visible, so the box is shown first for the
    // check on the hidden button to mean something.
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Korvane"));
    EXPECT_EQ(Find<QLabel>(dialog, 1033)->text(), QStringLiteral("Korvane"));
    EXPECT_EQ(Find<QLabel>(dialog, 1040)->text(), QStringLiteral("3.3"));
    EXPECT_FALSE(Find<QLabel>(dialog, 1035)->pixmap().isNull());
    EXPECT_EQ(Find<QPushButton>(dialog, 1)->text(), QStringLiteral("OK"));
    ASSERT_NE(Find<QPushButton>(dialog, 1039), nullptr);
    EXPECT_FALSE(Find<QPushButton>(dialog, 1039)->isVisible());
}

TEST(AboutDlg, ANewVersionShowsTheDownloadButtonWhichKeepsTheBoxOpen)
{
    CAboutDlg dialog(nullptr, SolidIcon());
    int clicks = 0;
    QObject::connect(&dialog, &CAboutDlg::downloadClicked, [&clicks] { ++clicks; });
    dialog.show();
    dialog.ShowDownloadButton(QStringLiteral("3.5"));
    auto* button = Find<QPushButton>(dialog, 1039);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("Download new version: 3.5"));

    button->click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(dialog.isVisible());

    dialog.HideDownloadButton();
    EXPECT_FALSE(button->isVisible());
}

TEST(AboutDlg, OkClosesTheBox)
{
    CAboutDlg dialog(nullptr, SolidIcon());
    dialog.show();
    Find<QPushButton>(dialog, 1)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
