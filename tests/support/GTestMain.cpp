// main() of the headless test executables: a QGuiApplication on the offscreen
// platform, so that images, painters and fonts work without a display.

#include "filesafety/FileIo.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // As the program: a write past a file-size limit fails (tests that want
    // it to end a process say so).
    LetWritesPastTheSizeLimitFail();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
