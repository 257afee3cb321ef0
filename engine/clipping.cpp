#include "clipping.h"

#include "fixed_math.h"

namespace engine {
namespace {

enum Plane { kNear, kFar, kLeft, kRight, kTop, kBottom, kPlaneCount };

// Pixels of guard band around the scissor: triangles reaching beyond it are
// clipped in eye space, the rest are cut to the scissor while rasterising.
constexpr std::int64_t kGuardPixels = 1024;
// Nothing is projected closer than 1/16 unit, whatever the near plane.
constexpr std::int64_t kMinZ = 4096;
constexpr int kMaxPolygon = 3 + kPlaneCount;

// Whether the triangle's bounding box holds a pixel centre in x and in y
// (the rasteriser's rows and columns, [ceil(lo - 1/2), ceil(hi - 1/2))); a
// triangle without one draws no pixel under any clip rectangle.
inline bool triangleCoversPixelCentre(const ScreenVertex s[3]) {
  return coversPixelCentre(s[0].x, s[1].x, s[2].x) && coversPixelCentre(s[0].y, s[1].y, s[2].y);
}

}  // namespace

struct ClipStage::ClipVertex {
  std::int64_t x, y, z;
  std::int64_t u, v, r, g, b, a;
};

void ClipStage::begin(const RenderState& s, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                      std::int32_t y1) {
  nearZ_ = std::int64_t{s.nearZ} << 16;
  if (nearZ_ < kMinZ) nearZ_ = kMinZ;
  farZ_ = std::int64_t{s.farZ} << 16;
  empty_ = x0 >= x1 || y0 >= y1 || nearZ_ > farZ_;
  cullBack_ = s.cullingMode == 1;
  mirrored_ = (s.sx < 0) != (s.sy < 0);
  fsx_ = std::int64_t{s.focalLength} * s.sx;
  fsy_ = std::int64_t{s.focalLength} * s.sy;
  sfx16_ = std::int64_t{s.sfx} * kSubPixel;
  sfy16_ = std::int64_t{s.sfy} * kSubPixel;
  guardL_ = (x0 - kGuardPixels) * kSubPixel;
  guardR_ = (x1 + kGuardPixels) * kSubPixel;
  guardT_ = (y0 - kGuardPixels) * kSubPixel;
  guardB_ = (y1 + kGuardPixels) * kSubPixel;
}

std::int64_t ClipStage::depthMargin() const {
  // The rasteriser's depth plane: its gradients, n / area2 in 16 fraction
  // bits through a truncated 2^62 / area2, are each off by less than
  // |n| / 2^46 + 1, with |n| <= 2 D E for corner depths within D and
  // positions within E (1/16 pixel, the guard band); over offsets within E
  // from corner 0 that is 2 E (2 D E / 2^46 + 1) in 1/65536 of w. A corner's
  // w is at most 2^46 / near. Then one more w for pixel centres on an edge,
  // and 8 w: the depth buffer keeps w / 8.
  const __int128 e = std::max(guardR_ - guardL_, guardB_ - guardT_);
  const __int128 d = (std::int64_t{1} << 46) / nearZ_;
  const __int128 slack = 2 * e * ((2 * d * e >> 46) + 2);
  return static_cast<std::int64_t>((slack >> 16) + 1) * 2 + 1 + 8;
}

// Signed distance to a plane, >= 0 inside. The side planes pass through the
// eye: x >= L  <=>  fsx*X*16 + (sfx16 - L)*4096*Z >= 0 for Z > 0.
__int128 ClipStage::distance(int plane, std::int64_t x, std::int64_t y, std::int64_t z) const {
  const __int128 Z = z;
  switch (plane) {
    case kNear: return Z - nearZ_;
    case kFar: return __int128{farZ_} - Z;
    case kLeft: return __int128{fsx_} * x * kSubPixel + __int128{sfx16_ - guardL_} * 4096 * Z;
    case kRight: return __int128{guardR_ - sfx16_} * 4096 * Z - __int128{fsx_} * x * kSubPixel;
    case kTop: return __int128{fsy_} * y * kSubPixel + __int128{sfy16_ - guardT_} * 4096 * Z;
    default: return __int128{guardB_ - sfy16_} * 4096 * Z - __int128{fsy_} * y * kSubPixel;
  }
}

void ClipStage::project(std::int64_t x, std::int64_t y, std::int64_t z, std::int32_t* sx,
                        std::int32_t* sy, std::int64_t* w) const {
  if (z < kMinZ) z = kMinZ;
  std::int64_t px = sfx16_ + projectOffset(x, z, fsx_);
  std::int64_t py = sfy16_ + projectOffset(y, z, fsy_);
  // Inside the guard band but for rounding; keep it there.
  px = px < guardL_ ? guardL_ : (px > guardR_ ? guardR_ : px);
  py = py < guardT_ ? guardT_ : (py > guardB_ ? guardB_ : py);
  *sx = static_cast<std::int32_t>(px);
  *sy = static_cast<std::int32_t>(py);
  *w = (std::int64_t{1} << 46) / z;
}

void ClipStage::prepareOutside(std::int32_t x, std::int32_t y, std::int32_t z, PreparedVertex* out) const {
  std::uint32_t code = 0;
  if (z < nearZ_) code |= 1u << kNear;
  if (z > farZ_) code |= 1u << kFar;
  for (int p = kLeft; p < kPlaneCount; ++p) {
    if (distance(p, x, y, z) < 0) code |= 1u << p;
  }
  out->outcode = code;
  if (code == 0) {
    project(x, y, z, &out->sx, &out->sy, &out->w);
  }
}

bool ClipStage::store(const ScreenVertex s[3], const TriangleStyle& style,
                      const std::uint8_t flat[4], FrameStore& frame) const {
  const std::int64_t area2 = (std::int64_t{s[1].x} - s[0].x) * (std::int64_t{s[2].y} - s[0].y) -
                             (std::int64_t{s[2].x} - s[0].x) * (std::int64_t{s[1].y} - s[0].y);
  if (area2 == 0) return true;
  // Front faces wind so that (v1 - v0) x (v2 - v0) points at the viewer;
  // on this y-down screen that is a negative area (unless the mapping
  // mirrors, or the list is wound the other way round).
  const bool front = ((area2 < 0) != mirrored_) != style.clockwiseFront;
  if (cullBack_ && !front) return true;
  FrameTriangle* t = frame.push();
  if (t == nullptr) return false;
  t->v[0] = s[0];
  if (area2 > 0) {
    t->v[1] = s[1];
    t->v[2] = s[2];
  } else {
    t->v[1] = s[2];
    t->v[2] = s[1];
  }
  t->texture = style.texture;
  t->shading = style.shading;
  t->texturing = style.texturing;
  t->blend = style.blend;
  t->perspective = style.perspective;
  for (int i = 0; i < 4; ++i) t->flat[i] = flat[i];
  return true;
}

bool ClipStage::addClipped(const PreparedVertex* const p[3], const CornerAttributes* const a[3],
                           const TriangleStyle& style, FrameStore& frame) const {
  std::uint8_t flat[4];
  flatColour(*a[0], *a[1], *a[2], style.shading, flat);
  const std::uint32_t any = p[0]->outcode | p[1]->outcode | p[2]->outcode;

  // Sutherland-Hodgman against each plane a corner lies outside.
  ClipVertex bufA[kMaxPolygon * 2], bufB[kMaxPolygon * 2];
  ClipVertex* in = bufA;
  ClipVertex* out = bufB;
  int n = 3;
  for (int i = 0; i < 3; ++i) {
    in[i] = ClipVertex{p[i]->x, p[i]->y, p[i]->z, a[i]->u, a[i]->v, a[i]->r, a[i]->g, a[i]->b, a[i]->a};
  }
  for (int plane = 0; plane < kPlaneCount && n >= 3; ++plane) {
    if ((any & (1u << plane)) == 0) continue;
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const ClipVertex& c = in[i];
      const ClipVertex& d = in[(i + 1) % n];
      const __int128 dc = distance(plane, c.x, c.y, c.z);
      const __int128 dd = distance(plane, d.x, d.y, d.z);
      if (dc >= 0) out[m++] = c;
      if ((dc >= 0) != (dd >= 0)) {
        // The crossing is worked out from the end inside the plane towards
        // the one outside, whichever way this triangle walks the edge: the
        // neighbour sharing the edge walks it the other way and must get the
        // very same point, or the rounding leaves cracks and double hits.
        // (t rounds down, towards the inside.)
        const bool fromD = dd >= 0;
        const ClipVertex& e0 = fromD ? d : c;
        const ClipVertex& e1 = fromD ? c : d;
        // t = d0 / (d0 - d1), 30 fraction bits, after bringing both into 64 bits.
        __int128 num = fromD ? dd : dc, den = fromD ? dd - dc : dc - dd;
        if (den < 0) { num = -num; den = -den; }
        while (den >= (__int128{1} << 32)) { num >>= 1; den >>= 1; }
        if (den == 0) continue;
        const std::int64_t t = static_cast<std::int64_t>((num << 30) / den);
        auto lerp = [t](std::int64_t from, std::int64_t to) {
          return from + static_cast<std::int64_t>((__int128{to - from} * t) >> 30);
        };
        out[m++] = ClipVertex{lerp(e0.x, e1.x), lerp(e0.y, e1.y), lerp(e0.z, e1.z),
                              lerp(e0.u, e1.u), lerp(e0.v, e1.v), lerp(e0.r, e1.r),
                              lerp(e0.g, e1.g), lerp(e0.b, e1.b), lerp(e0.a, e1.a)};
      }
    }
    ClipVertex* swap = in;
    in = out;
    out = swap;
    n = m;
  }
  if (n < 3) return true;
  ScreenVertex s[kMaxPolygon * 2];
  for (int i = 0; i < n; ++i) {
    const ClipVertex& c = in[i];
    ScreenVertex& v = s[i];
    project(c.x, c.y, c.z < nearZ_ ? nearZ_ : c.z, &v.x, &v.y, &v.w);
    v.u = clampToInt32(c.u);
    v.v = clampToInt32(c.v);
    v.r = static_cast<std::uint8_t>(c.r < 0 ? 0 : (c.r > 255 ? 255 : c.r));
    v.g = static_cast<std::uint8_t>(c.g < 0 ? 0 : (c.g > 255 ? 255 : c.g));
    v.b = static_cast<std::uint8_t>(c.b < 0 ? 0 : (c.b > 255 ? 255 : c.b));
    v.a = static_cast<std::uint8_t>(c.a < 0 ? 0 : (c.a > 255 ? 255 : c.a));
  }
  for (int i = 1; i + 1 < n; ++i) {
    const ScreenVertex tri[3] = {s[0], s[i], s[i + 1]};
    if (!triangleCoversPixelCentre(tri)) continue;  // draws nothing under any clip rectangle
    if (!store(tri, style, flat, frame)) return false;
  }
  return true;
}

}  // namespace engine
