#include "fill_floor.h"

#include <algorithm>
#include <cstring>

namespace meshcompare {

FillFloor::FillFloor(int width, int height)
    : frame_(static_cast<std::size_t>(width) * height), shown_(frame_.size()) {}

void FillFloor::render() {
  std::fill(frame_.begin(), frame_.end(), colour_);
  std::memcpy(shown_.data(), frame_.data(), frame_.size() * sizeof(std::uint16_t));
  // Keeps the compiler from dropping the stores.
  asm volatile("" : : "r"(shown_.data()) : "memory");
  colour_ ^= 0x0821;  // a different frame each time
}

}  // namespace meshcompare
