/*
 * Keeps the held key and the time of its next repeat, with key 0 for none. press() sets both,
 * replacing a key already held, and repeatsDue() moves the time on.
 */
#include "frontends/window/held_key.h"

#include "applet/platform/aee_types.h"

namespace frontends {

bool HeldKey::repeats(std::uint16_t key) {
  return key == AVK_UP || key == AVK_DOWN || key == AVK_LEFT || key == AVK_RIGHT;
}

void HeldKey::press(std::uint16_t key, std::uint32_t nowMs) {
  key_ = key;
  nextRepeatMs_ = nowMs + kFirstRepeatMs;
}

std::uint16_t HeldKey::release() {
  std::uint16_t key = key_;
  key_ = 0;
  return key;
}

bool HeldKey::msUntilRepeat(std::uint32_t nowMs, std::uint32_t* ms) const {
  if (!key_ || !repeats(key_)) return false;
  // Signed, so that an overdue repeat comes out negative and is reported as 0.
  const std::int32_t left = static_cast<std::int32_t>(nextRepeatMs_ - nowMs);
  *ms = left > 0 ? static_cast<std::uint32_t>(left) : 0;
  return true;
}

// An arrow pressed at 1000 is first due at 1400; a call at 1650 returns 3 and leaves 1700 as the
// next.
int HeldKey::repeatsDue(std::uint32_t nowMs) {
  if (!key_ || !repeats(key_)) return 0;
  int due = 0;
  // Unsigned difference: correct across a wrap of the millisecond clock.
  while (static_cast<std::int32_t>(nowMs - nextRepeatMs_) >= 0 && due < 10) {
    ++due;
    nextRepeatMs_ += kRepeatMs;
  }
  if (due == 10) nextRepeatMs_ = nowMs + kRepeatMs;  // after a stall, don't burst
  return due;
}

}  // namespace frontends
