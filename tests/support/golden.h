#pragma once
// Checks of output identity against recorded figures (short SHA-1 hashes of pixels or bytes).
// With RONDIX_GOLDEN_PRINT set, each check also prints "GOLDEN <name> <figure>", which is how the
// figures were recorded from the code as it stood.

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

inline void checkGolden(const char* name, const QByteArray& actual, const char* expected)
{
    const std::string got = actual.left(16).toStdString();
    if (qEnvironmentVariableIsSet("RONDIX_GOLDEN_PRINT"))
        std::printf("GOLDEN %s %s\n", name, got.c_str());
    EXPECT_EQ(got, expected) << name;
}
