// SPDX-License-Identifier: Apache-2.0
// The window tests run the real windows on the offscreen platform, with the
// application named by the program's own start-up code.
#include "app/entry.h"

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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    NameApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
