// From eye space to the frame: clipping against the near and far planes of
// the view depth and against a guard band around the clip rectangle (in eye
// space, so attributes stay perspective-correct), projection by
//   x = sfx + f X / Z * sx / 4096,  y = sfy + f Y / Z * sy / 4096
// in 1/16 pixel (+Y runs down the screen), culling, and storing.
#pragma once

#include <cstdint>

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

// Per-corner attributes.
struct CornerAttributes {
  std::int32_t u, v;  // texels 16.16
  std::uint8_t r, g, b, a;
};

struct TriangleStyle {
  Shading shading;
  Texturing texturing;
  const TextureImage* texture;
  bool blend;
  bool perspective;
  bool clockwiseFront;  // the list is wound clockwise seen from outside
};

class ClipStage {
 public:
  // The view for the triangles that follow: from the render state and the
  // scissor (clip rectangle within the destination).
  void begin(const RenderState& state, std::int32_t scissorX0, std::int32_t scissorY0,
             std::int32_t scissorX1, std::int32_t scissorY1);
  // Nothing can be visible (empty scissor, near beyond far).
  bool empty() const { return empty_; }

  void prepare(std::int32_t x, std::int32_t y, std::int32_t z, PreparedVertex* out) const;

  // Clips, projects, culls and stores one triangle. False when the frame is full.
  bool add(const PreparedVertex* const p[3], const CornerAttributes* const a[3],
           const TriangleStyle& style, FrameStore& store) const;

 private:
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

}  // namespace engine
