// SPDX-License-Identifier: Apache-2.0
#include "app/window_place.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Two screens side by side, the left one with a task bar at its bottom, and
// a smaller one above the right one's right half.
const QList<QRect> Desk = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 2560, 1440),
                           QRect(3200, -900, 1600, 900)};
// Outer size of the placed window, used in every row; where a row moves the window, the whole 600
// by 400 frame lands inside the nearest screen.
const QSize Frame(600, 400);

TEST(WindowPlace, StoredPlacesOnAScreenStayAndOthersComeToTheNearest)
{
    struct Row {
        const char *name;
        int32_t left, top;
        QList<QRect> screens;
        QPoint expected;
    };
    // Worked rows: 9000,100 goes into the third screen (x 3200..4800, y -900..0) at 4800-600=4200
    // and 0-400=-400; 100,1011 rises to 1040-400=640; the largest numbers end at the second
    // screen's bottom right, 4480-600=3880 and 1440-400=1040. With no screens the stored place is
    // kept but held within plus or minus 1<<24.
    const Row rows[] = {
        {"on the first screen", 100, 200, Desk, {100, 200}},
        {"on the second, with a negative corner of the third", 3300, -800, Desk, {3300, -800}},
        {"partly off, the title bar's left end still on", 1800, 1000, Desk, {1800, 1000}},
        {"the title bar's left end across two screens", 1850, 100, Desk, {1320, 100}},
        {"the title bar's left end leaves the screen's foot", 100, 1011, Desk, {100, 640}},
        {"left of every screen", -5000, 300, Desk, {0, 300}},
        {"a removed monitor on the right", 9000, 100, Desk, {4200, -400}},
        {"above the third", 3500, -3000, Desk, {3500, -900}},
        {"below everything, near the right screen", 2500, 5000, Desk, {2500, 1040}},
        {"largest numbers", INT32_MAX, INT32_MAX, Desk, {3880, 1040}},
        {"smallest numbers", INT32_MIN, INT32_MIN, Desk, {0, 0}},
        {"larger than the screen: its corner", -10, -10, {QRect(0, 0, 320, 200)}, {0, 0}},
        {"no screens: kept, in range", -20, 40, {}, {-20, 40}},
        {"no screens, largest numbers", INT32_MAX, INT32_MIN, {}, {1 << 24, -(1 << 24)}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PlaceOnScreens(row.left, row.top, Frame, row.screens), row.expected);
    }
}

} // namespace
