/*
 * Transforms points and normals in fixed point and derives vertex normals for an index list.
 * Points saturate to 32 bits; normals come out with 16384 as 1.0. NormalTransform examines its
 * matrix once, and its apply then uses either rows scaled in advance or transformNormal with a
 * normalisation per vertex. computeListNormals adds up unit triangle normals per vertex, asks
 * listOrientation which way the list is wound, and writes the results last, so an error return
 * leaves the output untouched.
 */
#include "transform.h"

#include <new>
#include <vector>

#include "fixed_math.h"

namespace engine {

void transformPointWide(const Matrix& m, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t* ox,
                        std::int32_t* oy, std::int32_t* oz) {
  // Each product fits 64 bits, but their sum may not, so the first term is widened to 128 bits and
  // carries the others with it.
  auto row = [&](int r) {
    const __int128 s = __int128{std::int64_t{m.m[r * 4]} * x} +
                       std::int64_t{m.m[r * 4 + 1]} * y + std::int64_t{m.m[r * 4 + 2]} * z;
    // The shift removes the matrix's 4096 = 1.0 scale, rounding down; the translation is already
    // 16.16 and is added after it. An entry of 4096 times 65536 is 2^28, which shifts back to
    // 65536.
    const __int128 v = (s >> 12) + m.m[r * 4 + 3];
    return static_cast<std::int32_t>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v));
  };
  *ox = row(0);
  *oy = row(1);
  *oz = row(2);
}

// The translation column is left out, since a normal is a direction. The sums need no shift
// either, because normalize3 sets the length.
bool transformNormal(const Matrix& m, const VertexNormal& n, std::int32_t out[3]) {
  std::int64_t v[3];
  for (int r = 0; r < 3; ++r) {
    v[r] = std::int64_t{m.m[r * 4]} * n.x + std::int64_t{m.m[r * 4 + 1]} * n.y +
           std::int64_t{m.m[r * 4 + 2]} * n.z;
  }
  return normalize3(v[0], v[1], v[2], kNormalOne, &out[0], &out[1], &out[2]);
}

// Accepts a matrix whose columns are equally long and mutually perpendicular, within 1/256 of the
// first column's squared length. Each early return leaves uniform_ false, which sends apply to
// transformNormal.
NormalTransform::NormalTransform(const Matrix& m) : m_(m) {
  // Sums of three squares of 32-bit values can pass 64 bits.
  __int128 len2[3], dots[3];
  auto col = [&](int c, int r) { return __int128{m.m[r * 4 + c]}; };
  for (int c = 0; c < 3; ++c) len2[c] = col(c, 0) * col(c, 0) + col(c, 1) * col(c, 1) + col(c, 2) * col(c, 2);
  dots[0] = col(0, 0) * col(1, 0) + col(0, 1) * col(1, 1) + col(0, 2) * col(1, 2);
  dots[1] = col(0, 0) * col(2, 0) + col(0, 1) * col(2, 1) + col(0, 2) * col(2, 2);
  dots[2] = col(1, 0) * col(2, 0) + col(1, 1) * col(2, 1) + col(1, 2) * col(2, 2);
  // Rules out a zero column, and keeps the length below 2^30 so that the division for
  // inverseScale_ gives at least 1.
  if (len2[0] <= 0 || len2[0] >= (__int128{1} << 60)) return;
  const __int128 tolerance = len2[0] / 256;
  for (int c = 1; c < 3; ++c) {
    if (len2[c] - len2[0] > tolerance || len2[0] - len2[c] > tolerance) return;
  }
  for (__int128 d : dots) {
    if (d > tolerance || -d > tolerance) return;
  }
  const std::int64_t length = static_cast<std::int64_t>(isqrt64(static_cast<std::uint64_t>(len2[0])));
  if (length == 0) return;
  // For the identity the length is 4096 and this is 2^18, so a diagonal entry scales to 2^30;
  // apply's shift by 30 then returns a component of 16384 unchanged.
  inverseScale_ = (std::int64_t{1} << 30) / length;
  uniform_ = inverseScale_ > 0 && inverseScale_ < (std::int64_t{1} << 31);
  // Each scaled entry below 2^46 keeps a normal's three products (int16
  // components) and their sum inside 64 bits.
  for (int r = 0; r < 3 && uniform_; ++r) {
    // A rejected entry ends the outer loop with scaled_ partly filled; its readers test uniform_
    // first.
    for (int c = 0; c < 3; ++c) {
      const __int128 v = __int128{m.m[r * 4 + c]} * inverseScale_;
      if (v >= (__int128{1} << 46) || v <= -(__int128{1} << 46)) uniform_ = false;
      scaled_[r][c] = static_cast<std::int64_t>(v);
    }
  }
}

// Four triangles read 12 indices as a list but 6 as a strip or fan. No triangles read none, not 2.
// For an unknown type *indexCount is not written.
bool listIndexCount(std::int32_t primType, std::uint32_t triangleCount, std::uint64_t* indexCount) {
  switch (primType) {
    case PRIM_TRIANGLE_LIST: *indexCount = std::uint64_t{triangleCount} * 3; return true;
    case PRIM_TRIANGLE_FAN:
    case PRIM_TRIANGLE_STRIP: *indexCount = triangleCount == 0 ? 0 : std::uint64_t{triangleCount} + 2; return true;
    default: return false;
  }
}

int computeListNormals(VertexNormal* out, const std::uint16_t* indices, std::uint32_t triangleCount,
                       const Vector* positions, std::int32_t primType) {
  std::uint64_t count = 0;
  if (!listIndexCount(primType, triangleCount, &count)) return EBADPARM;
  // Tested before the pointers, so an empty list succeeds even when they are null.
  if (triangleCount == 0) return SUCCESS;
  if (out == nullptr || indices == nullptr || positions == nullptr) return EBADPARM;
  std::uint32_t top = 0;
  // The highest index sizes the sums; positions must reach that far, and so must out.
  for (std::uint64_t i = 0; i < count; ++i) top = indices[i] > top ? indices[i] : top;
  struct Sum { std::int64_t x, y, z; bool used; };
  std::vector<Sum> sums;
  try {
    sums.assign(top + 1, Sum{0, 0, 0, false});
  } catch (const std::bad_alloc&) {
    return ENOMEMORY;
  }
  for (std::uint32_t t = 0; t < triangleCount; ++t) {
    std::uint16_t c[3];
    triangleCorners(primType, indices, t, c);
    const Vector& a = positions[c[0]];
    const Vector& b = positions[c[1]];
    const Vector& d = positions[c[2]];
    std::int64_t e1[3] = {std::int64_t{b.x} - a.x, std::int64_t{b.y} - a.y, std::int64_t{b.z} - a.z};
    std::int64_t e2[3] = {std::int64_t{d.x} - a.x, std::int64_t{d.y} - a.y, std::int64_t{d.z} - a.z};
    // Keep the cross product inside 64 bits.
    auto big = [](const std::int64_t* e) {
      std::int64_t m = 0;
      for (int k = 0; k < 3; ++k) m = (e[k] < 0 ? -e[k] : e[k]) > m ? (e[k] < 0 ? -e[k] : e[k]) : m;
      return m;
    };
    while (big(e1) >= (std::int64_t{1} << 30)) for (auto& v : e1) v /= 2;
    while (big(e2) >= (std::int64_t{1} << 30)) for (auto& v : e2) v /= 2;
    // Both edges are now below 2^30, so each product is below 2^60 and each difference below 2^61.
    // Halving an edge changes the normal's length, which normalize3 discards, and its direction
    // only by rounding.
    const std::int64_t nx = e1[1] * e2[2] - e1[2] * e2[1];
    const std::int64_t ny = e1[2] * e2[0] - e1[0] * e2[2];
    const std::int64_t nz = e1[0] * e2[1] - e1[1] * e2[0];
    std::int32_t ux, uy, uz;
    // Marked before the degenerate test, so a vertex found only in degenerate triangles still gets
    // a normal written, a zero one.
    for (int k = 0; k < 3; ++k) sums[c[k]].used = true;
    if (!normalize3(nx, ny, nz, kNormalOne, &ux, &uy, &uz)) continue;  // degenerate
    for (int k = 0; k < 3; ++k) {
      sums[c[k]].x += ux;
      sums[c[k]].y += uy;
      sums[c[k]].z += uz;
    }
  }
  const int orientation = listOrientation(primType, indices, triangleCount,
                                          [positions](std::uint16_t i, std::int64_t p[3]) {
                                            p[0] = positions[i].x; p[1] = positions[i].y; p[2] = positions[i].z;
                                          });
  // An orientation of 0, no clear inside, keeps the normals as the triangles are wound.
  const std::int32_t outward = orientation < 0 ? -1 : 1;
  for (std::uint32_t i = 0; i <= top; ++i) {
    // Entries of out for vertices the list does not use keep their contents.
    if (!sums[i].used) continue;
    std::int32_t x = 0, y = 0, z = 0;
    if (!normalize3(sums[i].x, sums[i].y, sums[i].z, kNormalOne, &x, &y, &z)) x = y = z = 0;
    // 16384 still fits an int16 (up to 32767).
    out[i] = VertexNormal{static_cast<std::int16_t>(outward * x), static_cast<std::int16_t>(outward * y),
                          static_cast<std::int16_t>(outward * z)};
  }
  return SUCCESS;
}

}  // namespace engine
