#include "frontends/window/viewer_input.h"

#include <algorithm>

#include "applet/platform/aee_types.h"

namespace frontends {
namespace {

// Presses of `more` (or `less` for a negative sum) for each whole step in
// rest + moved; the remainder stays in rest.
void steps(int* rest, int moved, int step, std::uint16_t more, std::uint16_t less,
           const std::function<void(std::uint16_t)>& press) {
  *rest += moved;
  while (*rest >= step) {
    *rest -= step;
    press(more);
  }
  while (*rest <= -step) {
    *rest += step;
    press(less);
  }
}

}  // namespace

void ViewerInput::drag(int dx, int dy, int scale,
                       const std::function<void(std::uint16_t)>& press) {
  const int step = kDragPixels * std::max(scale, 1);
  steps(&restX_, dx, step, AVK_RIGHT, AVK_LEFT, press);
  steps(&restY_, dy, step, AVK_DOWN, AVK_UP, press);
}

std::uint16_t ViewerInput::wheelKey(int y) {
  if (y > 0) return AVK_2;
  if (y < 0) return AVK_8;
  return 0;
}

std::uint16_t ViewerInput::zoomKey(SDL_Keycode sym, std::uint16_t modifiers) {
  if ((modifiers & (KMOD_SHIFT | KMOD_CTRL)) == 0) return 0;
  if (sym == SDLK_UP) return AVK_2;
  if (sym == SDLK_DOWN) return AVK_8;
  return 0;
}

}  // namespace frontends
