// The computer keyboard as the handset keypad, and the window's own keys.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>

namespace frontends {

// The handset key for a key going down with these modifiers, or 0.
// Arrows, Enter (Select), Backspace or Escape (CLR), digits, '*' and '#'
// (their own keys, the number pad, or Shift+8 and Shift+3).
std::uint16_t handsetKeyFor(SDL_Keycode sym, std::uint16_t modifiers);

enum class WindowCommand {
  kNone,         // not the window's: maybe a handset key
  kScreenshot,   // F12: the handset's own pixels
  kWindowShot,   // Shift+F12: the window as shown
  kRecord,       // F9: start or stop recording the handset screen
  kFullscreen,   // F11
  kOverlay,      // F3: frame-rate overlay on or off
  kInspector,    // F2: the call inspector's panel on or off
  kZoomIn,       // Ctrl+Plus (also Ctrl+= and the number pad's +)
  kZoomOut,      // Ctrl+Minus
  kZoomReset,    // Ctrl+0: the starting scale
  kPause,        // P
  kStep,         // period: one frame while paused
  kSlowMotion,   // Shift+period: the next slow-motion rate
  kEnd,          // End: stop and release the applet
  kRestart,      // F5: start a stopped applet again
};

// The window's command for a key going down, or kNone. Checked before the
// handset keys, so Ctrl+0 zooms instead of sending 0.
WindowCommand windowCommandFor(SDL_Keycode sym, std::uint16_t modifiers);

}  // namespace frontends
