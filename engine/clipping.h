// From eye space to the frame: clipping against the near and far planes of
// the view depth and against a guard band around the clip rectangle (in eye
// space, so attributes stay perspective-correct), projection by
//   x = sfx + f X / Z * sx / 4096,  y = sfy + f Y / Z * sy / 4096
// in 1/16 pixel (+Y runs down the screen), culling, and storing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "frame_store.h"
#include "frame_types.h"
#include "render_state.h"

namespace engine {

// A transformed position with its clip outcode and, when inside every
// plane, its projection.
struct PreparedVertex {
  std::int32_t x, y, z;  // eye space 16.16
  std::uint32_t outcode; // one bit per plane the vertex lies outside
  std::int32_t sx, sy;   // 1/16 pixel, valid when outcode == 0
  std::int64_t w;        // 2^46 / Z
};

// The doubled signed area of three projected corners (inside every plane).
inline std::int64_t doubledArea(const PreparedVertex& a, const PreparedVertex& b, const PreparedVertex& c) {
  return (std::int64_t{b.sx} - a.sx) * (std::int64_t{c.sy} - a.sy) -
         (std::int64_t{c.sx} - a.sx) * (std::int64_t{b.sy} - a.sy);
}

// The first pixel column and row at or after a projected point (1/16 pixel,
// inside the guard band): (sx + 7) >> 4 in the low 32 bits, (sy + 7) >> 4 in
// the high 32. Three corners that share a half of it hold no pixel centre
// between them.
inline std::uint64_t pixelCentreKey(std::int32_t sx, std::int32_t sy) {
  static_assert(kSubPixel == 16);
  return std::uint64_t{static_cast<std::uint32_t>((sx + 7) >> 4)} |
         (std::uint64_t{static_cast<std::uint32_t>((sy + 7) >> 4)} << 32);
}

// A list vertex's key for the pixel-centre test of its triangles: its
// pixelCentreKey inside every plane; outside some plane a key of its own in
// both halves (2^30 + index), which no projected point has (a column or row
// of the guard band lies within 1024 of the destination), so a triangle with such a
// corner passes the test unless all three corners are that one vertex (no
// area, nothing drawn) and clipping decides.
inline std::uint64_t vertexCentreKey(const PreparedVertex& p, std::uint32_t index) {
  if (p.outcode == 0) return pixelCentreKey(p.sx, p.sy);
  const std::uint64_t own = (1u << 30) + index;
  return own | (own << 32);
}

// Per-corner attributes.
struct CornerAttributes {
  std::int32_t u, v;  // texels 16.16
  std::uint8_t r, g, b, a;
};
static_assert(offsetof(CornerAttributes, a) == offsetof(CornerAttributes, r) + 3);
static_assert(offsetof(ScreenVertex, a) == offsetof(ScreenVertex, r) + 3);

struct TriangleStyle {
  Shading shading;
  Texturing texturing;
  const TextureImage* texture;
  bool blend;
  bool perspective;
  bool clockwiseFront;  // the list is wound clockwise seen from outside
};

// Whether [lo, hi] of three screen coordinates (1/16 pixel) holds a pixel
// centre the rasteriser would use: [ceil(lo - 1/2), ceil(hi - 1/2)) not empty.
inline bool coversPixelCentre(std::int32_t a, std::int32_t b, std::int32_t c) {
  const std::int32_t lo = std::min(a, std::min(b, c)), hi = std::max(a, std::max(b, c));
  // ceil((x - 8) / 16) == (x + 7) >> 4 (arithmetic shift: floor for negatives too).
  static_assert(kSubPixel == 16);
  return ((std::int64_t{lo} + 7) >> 4) < ((std::int64_t{hi} + 7) >> 4);
}

// The offset f V / Z * s / 4096 of a projected coordinate from the screen
// origin, in 1/16 pixel, rounded to nearest with halves away from zero (so a
// mirrored mapping mirrors the pixels too). fs = f * s; v in the 32-bit
// range, z >= kMinZ: V / Z carries 31 fraction bits, the product fits 128 bits.
inline std::int64_t projectOffset(std::int64_t v, std::int64_t z, std::int64_t fs) {
  const std::int64_t q = (v * (std::int64_t{1} << 31)) / z;
  const __int128 p = __int128{q} * fs;  // 2^39 per 1/16 pixel
  constexpr __int128 kHalf = __int128{1} << 38;
  return static_cast<std::int64_t>((p + kHalf + (p >> 127)) >> 39);  // p >> 127: -1 below zero
}


// coversPixelCentre for three corners from their vertexCentreKey: false
// when the first pixel column or row at or after each corner is the same
// for all three.
inline bool coversPixelCentre(std::uint64_t k0, std::uint64_t k1, std::uint64_t k2) {
  const std::uint64_t differ = (k0 ^ k1) | (k0 ^ k2);
  return static_cast<std::uint32_t>(differ) != 0 && (differ >> 32) != 0;
}

class ClipStage {
 public:
  // The view for the triangles that follow: from the render state and the
  // scissor (clip rectangle within the destination).
  void begin(const RenderState& state, std::int32_t scissorX0, std::int32_t scissorY0,
             std::int32_t scissorX1, std::int32_t scissorY1);
  // Nothing can be visible (empty scissor, near beyond far).
  bool empty() const { return empty_; }

  // Whether back faces are dropped (culling mode 1).
  bool cullsBack() const { return cullBack_; }
  // Whether a triangle inside every plane, of non-zero doubled signed area
  // area2, faces the viewer (shownArea's rule).
  bool facesViewer(std::int64_t area2, bool clockwiseFront) const {
    return ((area2 < 0) != mirrored_) != clockwiseFront;
  }
  // A bound on how far the depth the rasteriser writes at a pixel of a
  // triangle inside every plane can lie beyond its corners' range of
  // PreparedVertex::w, plus one depth step: a triangle whose corners all
  // lie nearer than another's by more than this wins every pixel both draw.
  std::int64_t depthMargin() const;

  // Inline for a vertex inside every plane (most of them).
  void prepare(std::int32_t x, std::int32_t y, std::int32_t z, PreparedVertex* out) const;

  // For a triangle inside every plane (outcodes all zero): its doubled
  // signed area when add() would store it, 0 when it has none or is culled.
  std::int64_t shownArea(const PreparedVertex* const p[3], bool clockwiseFront) const;
  // Stores a triangle inside every plane with the shownArea() it has, in the
  // style but with the given shading (a model's faces each have their own:
  // given as a value, so the style need not be written per face);
  // corner(k, out) writes corner k's texture coordinates and colour. False
  // when the frame is full.
  template <typename Corner>
  bool storeInside(const PreparedVertex* const p[3], std::int64_t area2, const TriangleStyle& style,
                   Shading shading, FrameStore& store, Corner corner) const;

  // Clips, projects, culls and stores one triangle. False when the frame is
  // full. A triangle inside every plane (most of them) is stored here, inline
  // in the per-face loops.
  bool add(const PreparedVertex* const p[3], const CornerAttributes* const a[3],
           const TriangleStyle& style, FrameStore& store) const;

 private:
  // Only flat faces are drawn in their mean colour; smooth ones store zero.
  // From three corners of any kind with r, g, b, a.
  template <typename C>
  static void flatColour(const C& c0, const C& c1, const C& c2, Shading shading, std::uint8_t flat[4]) {
    flat[0] = flat[1] = flat[2] = flat[3] = 0;
    if (shading != Shading::kFlat) return;
    flat[0] = static_cast<std::uint8_t>((c0.r + c1.r + c2.r) / 3);
    flat[1] = static_cast<std::uint8_t>((c0.g + c1.g + c2.g) / 3);
    flat[2] = static_cast<std::uint8_t>((c0.b + c1.b + c2.b) / 3);
    flat[3] = static_cast<std::uint8_t>((c0.a + c1.a + c2.a) / 3);
  }
  // prepare() for a vertex outside the depth range or the guard band.
  void prepareOutside(std::int32_t x, std::int32_t y, std::int32_t z, PreparedVertex* out) const;
  // add() for a triangle with a corner outside some plane.
  bool addClipped(const PreparedVertex* const p[3], const CornerAttributes* const a[3],
                  const TriangleStyle& style, FrameStore& store) const;
  struct ClipVertex;
  __int128 distance(int plane, std::int64_t x, std::int64_t y, std::int64_t z) const;
  void project(std::int64_t x, std::int64_t y, std::int64_t z, std::int32_t* sx, std::int32_t* sy,
               std::int64_t* w) const;
  bool store(const ScreenVertex s[3], const TriangleStyle& style, const std::uint8_t flat[4],
             FrameStore& store) const;

  bool empty_ = true;
  bool cullBack_ = false;
  bool mirrored_ = false;
  std::int64_t nearZ_ = 0, farZ_ = 0;
  std::int64_t fsx_ = 0, fsy_ = 0;  // focal length * scale
  std::int64_t sfx16_ = 0, sfy16_ = 0;
  std::int64_t guardL_ = 0, guardR_ = 0, guardT_ = 0, guardB_ = 0;  // 1/16 pixel
};

[[gnu::always_inline]] inline void ClipStage::prepare(std::int32_t x, std::int32_t y, std::int32_t z,
                                                      PreparedVertex* out) const {
  out->x = x;
  out->y = y;
  out->z = z;
  if (z >= nearZ_ && z <= farZ_) {
    // Inside the depth range: the projection itself tells whether the vertex
    // is inside the guard band, without the side planes' 128-bit products.
    const std::int64_t px = sfx16_ + projectOffset(x, z, fsx_);
    const std::int64_t py = sfy16_ + projectOffset(y, z, fsy_);
    if (px >= guardL_ && px <= guardR_ && py >= guardT_ && py <= guardB_) {
      out->outcode = 0;
      out->sx = static_cast<std::int32_t>(px);
      out->sy = static_cast<std::int32_t>(py);
      out->w = (std::int64_t{1} << 46) / z;
      return;
    }
  }
  prepareOutside(x, y, z, out);
}

[[gnu::always_inline]] inline std::int64_t ClipStage::shownArea(const PreparedVertex* const p[3],
                                                               bool clockwiseFront) const {
  // store()'s tests, straight from the prepared corners.
  const std::int64_t area2 = doubledArea(*p[0], *p[1], *p[2]);
  if (area2 == 0) return 0;
  const bool front = ((area2 < 0) != mirrored_) != clockwiseFront;
  return cullBack_ && !front ? 0 : area2;
}

template <typename Corner>
[[gnu::always_inline]] inline bool ClipStage::storeInside(const PreparedVertex* const p[3], std::int64_t area2,
                                                          const TriangleStyle& style, Shading shading,
                                                          FrameStore& frame, Corner corner) const {
  FrameTriangle* t = frame.push();
  if (t == nullptr) return false;
  // Stored turned to positive area. The corners by constant index in both
  // orders, so that they stay in registers rather than in arrays indexed at
  // run time.
  // A prepared vertex's sx, sy, w lie as a screen vertex's x, y, w: one
  // 16-byte copy.
  static_assert(offsetof(PreparedVertex, sy) == offsetof(PreparedVertex, sx) + 4 &&
                offsetof(PreparedVertex, w) == offsetof(PreparedVertex, sx) + 8 &&
                offsetof(ScreenVertex, x) == 0 && offsetof(ScreenVertex, y) == 4 && offsetof(ScreenVertex, w) == 8);
  auto put = [&](ScreenVertex& out, auto k) {
    std::memcpy(&out, &p[k]->sx, 16);
    corner(k, out);
  };
  put(t->v[0], std::integral_constant<int, 0>{});
  if (area2 > 0) {
    put(t->v[1], std::integral_constant<int, 1>{});
    put(t->v[2], std::integral_constant<int, 2>{});
  } else {
    put(t->v[1], std::integral_constant<int, 2>{});
    put(t->v[2], std::integral_constant<int, 1>{});
  }
  t->texture = style.texture;
  t->shading = shading;
  t->texturing = style.texturing;
  t->blend = style.blend;
  t->perspective = style.perspective;
  flatColour(t->v[0], t->v[1], t->v[2], shading, t->flat);
  return true;
}

[[gnu::always_inline]] inline bool ClipStage::add(const PreparedVertex* const p[3],
                                                  const CornerAttributes* const a[3],
                                                  const TriangleStyle& style, FrameStore& frame) const {
  if (empty_) return true;
  if ((p[0]->outcode & p[1]->outcode & p[2]->outcode) != 0) return true;  // wholly outside a plane
  if ((p[0]->outcode | p[1]->outcode | p[2]->outcode) != 0) return addClipped(p, a, style, frame);
  // store()'s tests and writes, straight from the prepared corners.
  const std::int64_t area2 = doubledArea(*p[0], *p[1], *p[2]);
  if (area2 == 0) return true;
  const bool front = ((area2 < 0) != mirrored_) != style.clockwiseFront;
  if (cullBack_ && !front) return true;
  return storeInside(p, area2, style, style.shading, frame, [a](int k, ScreenVertex& out) {
    const CornerAttributes& c = *a[k];
    out.u = c.u;
    out.v = c.v;
    std::memcpy(&out.r, &c.r, 4);  // r, g, b, a in both
  });
}

}  // namespace engine
