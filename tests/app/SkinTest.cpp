/*
 * Checks that LoadSkin reads PixOS.ssk into the application's style sheet, looking in the current
 * folder before the folder passed to it. Each test runs in an empty temporary folder made current,
 * so a skin is found only where the test puts one.
 */
#include "app/Skin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SkinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousFolder = QDir::currentPath();
        QDir::setCurrent(m_folder.path());
        // The style sheet belongs to the whole application and outlives a test, so it is cleared
        // before and after each one.
        qApp->setStyleSheet({});
    }
    void TearDown() override
    {
        QDir::setCurrent(m_previousFolder);
        qApp->setStyleSheet({});
    }

    QTemporaryDir m_folder;
    QString m_previousFolder;
};

}  // namespace

TEST_F(SkinTest, AbsentSkinChangesNothing)
{
    EXPECT_FALSE(LoadSkin());
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST_F(SkinTest, TheShippedSkinIsAppliedFromTheCurrentFolder)
{
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("KORVANE_SOURCE_DIR") + "/res/PixOS.ssk", "PixOS.ssk"));
    EXPECT_TRUE(LoadSkin());
    EXPECT_TRUE(qApp->styleSheet().contains("QPushButton"));
}

TEST_F(SkinTest, TheCurrentFolderComesBeforeTheInstalledDataFolder)
{
    QTemporaryDir installed;
    // Leaving the lambda destroys the QFile, which flushes and closes it before LoadSkin reads the
    // sheet.
    const auto write = [](const QString& path, const QByteArray& sheet) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(sheet);
    };
    write(installed.filePath("PixOS.ssk"), "QLabel { color: red; }");
    EXPECT_TRUE(LoadSkin(installed.path()));
    EXPECT_EQ(qApp->styleSheet(), "QLabel { color: red; }");

    write("PixOS.ssk", "QLabel { color: blue; }");
    EXPECT_TRUE(LoadSkin(installed.path()));
    EXPECT_EQ(qApp->styleSheet(), "QLabel { color: blue; }");
}
