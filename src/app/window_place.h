// SPDX-License-Identifier: Apache-2.0
// Where a window goes from the position the settings file stored: there,
// when enough of its title bar is on an available screen to take hold of it;
// otherwise onto the nearest screen. Any stored number is taken without
// overflow.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>

// The part of the title bar that must stay on one screen: its left end.
inline constexpr int HoldWidth = 100;
inline constexpr int HoldHeight = 30;

// The top-left corner of the window frame. frame: the frame's size;
// screens: the screens' available areas (none: the stored place, brought
// into a range every later sum stays within).
QPoint PlaceOnScreens(int32_t left, int32_t top, QSize frame, const QList<QRect> &screens);

// The available areas of the screens the system has now.
QList<QRect> AvailableScreenAreas();
