// Builds the bytes of a resource file (docs/resource-format.md) from strings
// and bitmaps. It writes what it is given; the packer checks its output by
// reading it back with host::ResourceFile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/resource_file.h"

namespace respack {

class TvkWriter {
 public:
  void addString(std::uint16_t id, std::u16string_view text);        // stored as UTF-16
  void addUtf8String(std::uint16_t id, std::string_view utf8);       // stored as UTF-8
  void addBitmap(const host::ResourceBitmap& bitmap);

  std::vector<std::uint8_t> bytes() const;

 private:
  struct Item {
    std::uint8_t type;
    std::uint16_t id;
    std::vector<std::uint8_t> payload;
  };
  std::vector<Item> items_;
};

}  // namespace respack
