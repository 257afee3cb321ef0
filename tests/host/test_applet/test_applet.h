// A small applet module for testing the host without the real applet: it
// draws a known picture at start, ticks a 100 ms timer, logs what it gets
// and shows a soft-key menu on '*'.
#pragma once

#include "applet/platform/platform.h"

// The same class as the real applet, so the headless runner runs it as it is.
constexpr ClassId CLASS_HOST_TEST_APPLET = 0x010132E0;

// Picture drawn at start, for checks on the screen.
constexpr int kTestBoxX = 10, kTestBoxY = 12, kTestBoxSize = 20;  // red square
constexpr RGBVAL kTestBoxColour = 0x0000FF00;                     // red
constexpr int kTestTimerMs = 100;
constexpr uint16 kTestMenuFirstItem = 41;  // items 41, 42, 43
