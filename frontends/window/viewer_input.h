// The model viewer's mouse in the window. The viewer is a handset applet
// and gets only keys, so a drag on the screen becomes arrow presses (one
// per kDragPixels handset pixels moved), the wheel and Up/Down with Shift
// or Ctrl become its zoom keys 2 (in) and 8 (out).
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>
#include <functional>

namespace frontends {

class ViewerInput {
 public:
  static constexpr int kDragPixels = 4;  // handset pixels of drag per arrow press

  // A drag starts; what was left over from the last one is dropped.
  void begin() { restX_ = restY_ = 0; }
  // The mouse moved by (dx, dy) window pixels at scale: one press of Right
  // (Left) per kDragPixels * scale to the right (left), Down (Up) likewise
  // downwards (upwards); the rest is kept for the next move.
  void drag(int dx, int dy, int scale, const std::function<void(std::uint16_t)>& press);

  // The zoom key for a wheel turn (y > 0 away from the user: in), or 0.
  static std::uint16_t wheelKey(int y);
  // The zoom key for Up or Down with Shift or Ctrl, or 0 for any other key.
  static std::uint16_t zoomKey(SDL_Keycode sym, std::uint16_t modifiers);

 private:
  int restX_ = 0, restY_ = 0;
};

}  // namespace frontends
