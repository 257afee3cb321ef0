// The machine's floor for a frame: clear an RGB565 frame and copy it to a
// second buffer (the display), with no 3-D work at all.
#pragma once

#include <cstdint>
#include <vector>

namespace meshcompare {

class FillFloor {
 public:
  FillFloor(int width, int height);
  void render();
  const std::uint16_t* pixels() const { return shown_.data(); }

 private:
  std::vector<std::uint16_t> frame_, shown_;
  std::uint16_t colour_ = 0xFFFF;
};

}  // namespace meshcompare
