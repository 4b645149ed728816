// SPDX-License-Identifier: Apache-2.0
// Widget tests need a QApplication; they run offscreen unless told otherwise.
#include <QApplication>

#include <gtest/gtest.h>

// Qt is not built with ThreadSanitizer: its own threads (the image thread
// pool) synchronise out of the sanitizer's sight, so what Qt allocates and
// frees there is left out of its reports. Read only under ThreadSanitizer.
extern "C" const char *__tsan_default_options()
{
    return "ignore_noninstrumented_modules=1";
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
