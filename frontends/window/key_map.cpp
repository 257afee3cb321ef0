#include "frontends/window/key_map.h"

#include "applet/platform/aee_types.h"

namespace frontends {

std::uint16_t handsetKeyFor(SDL_Keycode sym, std::uint16_t modifiers) {
  bool shift = (modifiers & KMOD_SHIFT) != 0;
  if (shift && sym == SDLK_8) return AVK_STAR;
  if (shift && sym == SDLK_3) return AVK_POUND;
  if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<std::uint16_t>(AVK_0 + (sym - SDLK_0));
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) {
    return static_cast<std::uint16_t>(AVK_1 + (sym - SDLK_KP_1));
  }
  switch (sym) {
    case SDLK_KP_0: return AVK_0;
    case SDLK_UP: return AVK_UP;
    case SDLK_DOWN: return AVK_DOWN;
    case SDLK_LEFT: return AVK_LEFT;
    case SDLK_RIGHT: return AVK_RIGHT;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return AVK_SELECT;
    case SDLK_BACKSPACE:
    case SDLK_ESCAPE: return AVK_CLR;
    case SDLK_ASTERISK:
    case SDLK_KP_MULTIPLY: return AVK_STAR;
    case SDLK_HASH:
    case SDLK_KP_HASH: return AVK_POUND;
    default: return 0;
  }
}

}  // namespace frontends
