// The keypad drawn beside the screen: where each handset key sits, which
// key a click hits, and how the pad looks with one key held down.
#pragma once

#include <cstdint>

#include "frontends/tour/picture.h"

namespace frontends {

struct KeypadKey {
  std::uint16_t code;  // AVK_...
  const char* label;   // none for the arrows, which are drawn as triangles
  int x, y, w, h;      // inside the pad
};

class Keypad {
 public:
  static int width();
  static int height();
  static const KeypadKey* keys();
  static int keyCount();

  // The key under a point of the pad, or 0.
  static std::uint16_t keyAt(int x, int y);
  // Draws the whole pad into picture at (left, top), with held lit up.
  static void draw(Picture& picture, int left, int top, std::uint16_t held);
};

}  // namespace frontends
