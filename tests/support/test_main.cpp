// Test entry point: an offscreen Qt application (widgets where the test binary links them), a
// temporary profile folder, and the default prompts answerer that records instead of showing.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef RONDIX_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include "platform/profile.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    QTemporaryDir profileDir;
    profile::setBaseFolder(profileDir.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
