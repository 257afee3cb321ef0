// The keypad drawn beside the screen: where each key sits (in keypad
// units, which the window scales), which key a click hits, and how the pad
// looks with one key held down. Besides the handset's keys it has a
// handset-like top row: two soft keys (OK sends Select, Back sends CLR),
// Send (starts a stopped applet again) and End (stops it).
#pragma once

#include <cstdint>

#include "frontends/tour/picture.h"
#include "frontends/window/label_font.h"

namespace frontends {

enum class PadAction : std::uint8_t { kHandsetKey, kSend, kEnd };

struct KeypadKey {
  std::uint16_t code;  // AVK_... sent to the applet (kHandsetKey only)
  PadAction action;
  const char* label;   // none for the arrows, which are drawn as triangles
  int x, y, w, h;      // inside the pad, in keypad units
};

class Keypad {
 public:
  // Size in keypad units; the window draws a unit as `unit` pixels.
  static int width();
  static int height();
  static const KeypadKey* keys();
  static int keyCount();

  // The key under a point of the pad (in pixels at unit), or none.
  static const KeypadKey* keyAt(int x, int y, int unit);
  // Draws the whole pad, width() * unit by height() * unit pixels, into
  // picture at (0, 0), with held (a key of keys(), or none) lit up.
  static void draw(Picture& picture, int unit, const KeypadKey* held, LabelFont& font);
};

}  // namespace frontends
