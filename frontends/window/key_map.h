// The computer keyboard as the handset keypad.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>

namespace frontends {

// The handset key for a key going down with these modifiers, or 0.
// Arrows, Enter (Select), Backspace or Escape (CLR), digits, '*' and '#'
// (their own keys, the number pad, or Shift+8 and Shift+3).
std::uint16_t handsetKeyFor(SDL_Keycode sym, std::uint16_t modifiers);

}  // namespace frontends
