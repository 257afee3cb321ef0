// A mask-repeated texture's texels modulated by one flat colour and packed
// to RGB565, for the kernel of opaque flat perspective spans: where many
// pixels share a texture and a flat colour (a lit plane, a face of a box), a
// pixel then costs one lookup in place of three products and the packing.
// The table is filled for a colour only once that colour has drawn enough
// pixels without it to pay for the fill, so colours that change from face
// to face do not refill it for nothing. Its room is taken when the texture
// is set, never while a frame is drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

class ModulatedTexels {
 public:
  // Textures up to this many texels get a table (256 KB at most).
  static constexpr std::size_t kMaxTexels = 256 * 256;
  // A colour's table is filled once it has drawn this many pixels per
  // texel without one: the fill costs a few instructions a texel, a pixel
  // drawn from the table saves a few.
  static constexpr std::int64_t kPixelsPerTexelToFill = 4;

  // Takes room for n texels; none above kMaxTexels or when memory is short,
  // and then forColour never gives a table.
  void reserve(std::size_t n);

  // The texels (0x00RRGGBB, n of them as reserved) modulated by flat colour
  // rgb (0x00RRGGBB) when the table holds that colour or is filled for it
  // now, else null; `pixels` is how many pixels are about to be drawn in it.
  const std::uint32_t* forColour(const std::uint32_t* texels, std::uint32_t rgb, std::int64_t pixels);

 private:
  static constexpr std::uint32_t kNoColour = 0xFFFFFFFFu;  // above every 0x00RRGGBB
  std::unique_ptr<std::uint32_t[]> table_;
  std::size_t count_ = 0;
  std::uint32_t colour_ = kNoColour;   // the colour the table holds
  std::uint32_t pending_ = kNoColour;  // the colour drawn last without it
  std::int64_t pendingPixels_ = 0;     // and its pixels since it came
};

}  // namespace engine
