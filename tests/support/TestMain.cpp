#include <QApplication>
#include <gtest/gtest.h>

// Every suite gets one application object, so widget, timer and event-loop
// code runs the way it does in the player.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Where the sources and the built programs are, for tests that read fixtures or start the player.
    if (qEnvironmentVariableIsEmpty("KORVANE_SOURCE_DIR"))
        qputenv("KORVANE_SOURCE_DIR", KORVANE_SOURCE_DIR_DEFAULT);
    if (qEnvironmentVariableIsEmpty("KORVANE_BINARY_DIR"))
        qputenv("KORVANE_BINARY_DIR", KORVANE_BINARY_DIR_DEFAULT);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
