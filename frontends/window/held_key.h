// The one handset key held down, and when it repeats. A held arrow repeats
// as a handset's does: after a pause, again and again while held; the other
// keys never repeat, so a held CLR leaves only one level.
#pragma once

#include <cstdint>

namespace frontends {

class HeldKey {
 public:
  static constexpr std::uint32_t kFirstRepeatMs = 400;
  static constexpr std::uint32_t kRepeatMs = 100;

  void press(std::uint16_t key, std::uint32_t nowMs);
  // The key let go, or 0 when none was held.
  std::uint16_t release();
  std::uint16_t key() const { return key_; }
  // How many repeats fell due by nowMs (each moves the next one on).
  int repeatsDue(std::uint32_t nowMs);
  // Milliseconds until the next repeat (0 when due); false when none comes.
  bool msUntilRepeat(std::uint32_t nowMs, std::uint32_t* ms) const;

  static bool repeats(std::uint16_t key);

 private:
  std::uint16_t key_ = 0;
  std::uint32_t nextRepeatMs_ = 0;
};

}  // namespace frontends
