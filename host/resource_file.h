// The resource file ("quandrix.tvk"): strings and bitmaps by id. See
// docs/resource-format.md. Every count, offset and size is checked on load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace host {

// The on-disk layout (docs/resource-format.md), shared by the reader and the
// packer.
namespace tvk {
inline constexpr std::uint8_t kMagic[4] = {'Q', 'T', 'V', 'K'};
inline constexpr std::uint16_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 16;
inline constexpr std::size_t kEntrySize = 12;
inline constexpr std::size_t kStringHeaderSize = 4;
inline constexpr std::size_t kBitmapHeaderSize = 8;
inline constexpr std::uint8_t kTypeString = 1;
inline constexpr std::uint8_t kTypeBitmap = 2;
inline constexpr std::uint16_t kUtf16 = 1;
inline constexpr std::uint16_t kUtf8 = 2;
inline constexpr std::int32_t kFormatRgb565 = 1;
inline constexpr std::int32_t kFormatIndexed8 = 2;
inline constexpr std::int32_t kMaxSide = 4096;
inline constexpr std::size_t kMaxPalette = 256;
inline constexpr std::size_t kMaxStringUnits = 4096;
}  // namespace tvk

struct ResourceBitmap {
  std::uint16_t id = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t format = 0;           // 1: RGB565, 2: 8-bit indexed (BitmapFormat)
  std::vector<std::uint8_t> pixels;  // rows top first; 2 bytes (little-endian) or 1 per pixel
  std::vector<std::uint32_t> palette;  // indexed: 0x00RRGGBB entries
};

class ResourceFile {
 public:
  // Null with *error set ("quandrix.tvk: truncated string table", ...) on a
  // missing, truncated or corrupt file.
  static std::optional<ResourceFile> load(const std::string& path, std::string* error);
  static std::optional<ResourceFile> parse(std::span<const std::uint8_t> bytes,
                                           std::string* error);

  const std::u16string* string(std::uint16_t id) const;  // none when absent
  const ResourceBitmap* bitmap(std::uint16_t id) const;  // none when absent

  std::vector<std::uint16_t> stringIds() const;
  std::vector<std::uint16_t> bitmapIds() const;

 private:
  std::vector<std::pair<std::uint16_t, std::u16string>> strings_;
  std::vector<ResourceBitmap> bitmaps_;
};

}  // namespace host
