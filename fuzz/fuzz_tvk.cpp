// Any byte string handed to the resource file reader: it must accept or
// reject it cleanly, and whatever it accepts must be readable in full.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "host/resource_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto file = host::ResourceFile::parse(std::span<const std::uint8_t>(data, size), &error);
  if (!file) {
    if (error.empty()) __builtin_trap();  // a rejection always says why
    return 0;
  }
  std::size_t sum = 0;
  for (auto id : file->stringIds()) {
    const std::u16string* text = file->string(id);
    for (char16_t ch : *text) sum += ch;
  }
  for (auto id : file->bitmapIds()) {
    const host::ResourceBitmap* bitmap = file->bitmap(id);
    const std::size_t bytesPerPixel = bitmap->format == 1 ? 2 : 1;
    if (bitmap->width < 0 || bitmap->height < 0 ||
        bitmap->pixels.size() < static_cast<std::size_t>(bitmap->width) *
                                    static_cast<std::size_t>(bitmap->height) * bytesPerPixel)
      __builtin_trap();
    for (std::uint8_t byte : bitmap->pixels) sum += byte;
    if (bitmap->format == 2) {
      for (std::uint8_t index : bitmap->pixels)
        if (index >= bitmap->palette.size()) __builtin_trap();
    }
  }
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
