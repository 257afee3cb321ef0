/*
 * Looks up an SDL key code and its modifier bits, giving either a handset key code or a window
 * command. Both functions are stateless. The window asks windowCommandFor first and goes on to
 * handsetKeyFor only after kNone, so a key that both would accept belongs to the window.
 */
#include "frontends/window/key_map.h"

#include "applet/platform/aee_types.h"

namespace frontends {

std::uint16_t handsetKeyFor(SDL_Keycode sym, std::uint16_t modifiers) {
  bool shift = (modifiers & KMOD_SHIFT) != 0;
  // These two tests must come before the digit range: Shift+8 still arrives as SDLK_8, which would
  // otherwise be sent as the digit 8.
  if (shift && sym == SDLK_8) return AVK_STAR;
  if (shift && sym == SDLK_3) return AVK_POUND;
  if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<std::uint16_t>(AVK_0 + (sym - SDLK_0));
  // SDL numbers the pad's keys 1 to 9 in a row with 0 after 9, so 0 needs its own case below.
  // SDLK_KP_5 gives AVK_1 + 4.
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

WindowCommand windowCommandFor(SDL_Keycode sym, std::uint16_t modifiers) {
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  // With Ctrl held the plain keys below are never reached, so Ctrl+P does not pause.
  if ((modifiers & KMOD_CTRL) != 0) {
    switch (sym) {
      case SDLK_PLUS:
      case SDLK_EQUALS:
      case SDLK_KP_PLUS: return WindowCommand::kZoomIn;
      case SDLK_MINUS:
      case SDLK_KP_MINUS: return WindowCommand::kZoomOut;
      case SDLK_0:
      case SDLK_KP_0: return WindowCommand::kZoomReset;
      default: return WindowCommand::kNone;
    }
  }
  switch (sym) {
    case SDLK_F12: return shift ? WindowCommand::kWindowShot : WindowCommand::kScreenshot;
    case SDLK_F11: return WindowCommand::kFullscreen;
    case SDLK_F9: return WindowCommand::kRecord;
    case SDLK_F3: return WindowCommand::kOverlay;
    case SDLK_F2: return WindowCommand::kInspector;
    case SDLK_F5: return WindowCommand::kRestart;
    case SDLK_END: return WindowCommand::kEnd;
    case SDLK_p: return WindowCommand::kPause;
    case SDLK_GREATER: return WindowCommand::kSlowMotion;
    case SDLK_PERIOD:
    case SDLK_KP_PERIOD: return shift ? WindowCommand::kSlowMotion : WindowCommand::kStep;
    default: return WindowCommand::kNone;
  }
}

}  // namespace frontends
