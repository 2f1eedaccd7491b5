#include <QApplication>

#include <gtest/gtest.h>

// The windows that the commands are compared with need a widget application, on the offscreen platform; the
// commands themselves run as other processes, with no display at all.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
