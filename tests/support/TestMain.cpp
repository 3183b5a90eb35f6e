#include <QApplication>
#include <gtest/gtest.h>

// Every suite gets one application object, so widget, timer and event-loop
// code runs the way it does in the player.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
