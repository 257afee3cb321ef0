// Vertex transforms: positions by the model-view matrix (3x3 part
// 4096 = 1.0, translation 16.16), normals by its 3x3 part, and normals of an
// index list worked out from its triangles.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../applet/platform/i3d_types.h"

namespace engine {

// transformPoint for coordinates of any size: 128-bit sums.
void transformPointWide(const Matrix& m, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t* ox,
                        std::int32_t* oy, std::int32_t* oz);

[[gnu::always_inline]] inline void transformPoint(const Matrix& m, std::int32_t x, std::int32_t y,
                                                  std::int32_t z, std::int32_t* ox, std::int32_t* oy,
                                                  std::int32_t* oz) {
  // Three products of 32-bit values can pass 64 bits; the sum is taken wider,
  // unless every coordinate is below 2^29 (each product then below 2^60).
  auto small = [](std::int32_t c) {
    return static_cast<std::uint32_t>(c) + (1u << 29) < (1u << 30);
  };
  if (!(small(x) && small(y) && small(z))) {
    transformPointWide(m, x, y, z, ox, oy, oz);
    return;
  }
  auto row64 = [&](int r) {
    const std::int64_t s = std::int64_t{m.m[r * 4]} * x + std::int64_t{m.m[r * 4 + 1]} * y +
                           std::int64_t{m.m[r * 4 + 2]} * z;
    const std::int64_t v = (s >> 12) + m.m[r * 4 + 3];
    return static_cast<std::int32_t>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v));
  };
  *ox = row64(0);
  *oy = row64(1);
  *oz = row64(2);
}

// Positions of one call under one matrix. When no row can leave 32 bits for
// coordinates below 2^29 (sum of |m| x 2^29 / 4096 plus |translation| below
// 2^31: every matrix the demo builds), those coordinates skip the clamps;
// the result is transformPoint's either way.
class PointTransform {
 public:
  explicit PointTransform(const Matrix& m) : m_(m) {
    unclamped_ = true;
    for (int r = 0; r < 3; ++r) {
      std::int64_t bound = 0;
      for (int c = 0; c < 3; ++c) {
        const std::int64_t v = m.m[r * 4 + c];
        bound += v < 0 ? -v : v;
      }
      const std::int64_t t = m.m[r * 4 + 3];
      bound = bound * (std::int64_t{1} << 17) + (t < 0 ? -t : t);
      if (bound >= (std::int64_t{1} << 31) - 1) unclamped_ = false;
    }
  }
  // Whether no row can leave 32 bits for coordinates below 2^29.
  bool unclamped() const { return unclamped_; }
  const Matrix& matrix() const { return m_; }
  [[gnu::always_inline]] void apply(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t* ox,
                                    std::int32_t* oy, std::int32_t* oz) const {
    auto small = [](std::int32_t c) {
      return static_cast<std::uint32_t>(c) + (1u << 29) < (1u << 30);
    };
    if (!unclamped_ || !(small(x) && small(y) && small(z))) {
      transformPoint(m_, x, y, z, ox, oy, oz);
      return;
    }
    auto row = [&](int r) {
      const std::int64_t s = std::int64_t{m_.m[r * 4]} * x + std::int64_t{m_.m[r * 4 + 1]} * y +
                             std::int64_t{m_.m[r * 4 + 2]} * z;
      return static_cast<std::int32_t>((s >> 12) + m_.m[r * 4 + 3]);
    };
    *ox = row(0);
    *oy = row(1);
    *oz = row(2);
  }

 private:
  Matrix m_;
  bool unclamped_ = false;
};

// The normal under the matrix's 3x3 part, rescaled to 16384 = 1.0; false
// when it vanishes (zero normal or singular matrix).
bool transformNormal(const Matrix& m, const VertexNormal& n, std::int32_t out[3]);

// Normals of one call under one matrix. A rotation with a uniform scale (every
// matrix the demo builds) keeps unit normals unit after one fixed rescale, so
// the per-vertex square root is only paid for other matrices.
class NormalTransform {
 public:
  explicit NormalTransform(const Matrix& m);
  // The scaled rows in 32 bits, for lanes: false unless the matrix is
  // uniform and every entry fits.
  bool scaledRows(std::int32_t rows[3][3]) const {
    if (!uniform_) return false;
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        if (scaled_[r][c] < INT32_MIN || scaled_[r][c] > INT32_MAX) return false;
        rows[r][c] = static_cast<std::int32_t>(scaled_[r][c]);
      }
    }
    return true;
  }
  bool apply(const VertexNormal& n, std::int32_t out[3]) const {
    if (!uniform_) return transformNormal(m_, n, out);
    // (sum of m x n) x inverseScale == sum of (m x inverseScale) x n exactly:
    // the scaled matrix, made once, saves three products per normal.
    // Written out: the compiler keeps the rows' loop otherwise.
    const std::int64_t nx = n.x, ny = n.y, nz = n.z;
    const std::int32_t x = static_cast<std::int32_t>((scaled_[0][0] * nx + scaled_[0][1] * ny + scaled_[0][2] * nz) >> 30);
    const std::int32_t y = static_cast<std::int32_t>((scaled_[1][0] * nx + scaled_[1][1] * ny + scaled_[1][2] * nz) >> 30);
    const std::int32_t z = static_cast<std::int32_t>((scaled_[2][0] * nx + scaled_[2][1] * ny + scaled_[2][2] * nz) >> 30);
    out[0] = x;
    out[1] = y;
    out[2] = z;
    return (x | y | z) != 0;
  }

 private:
  Matrix m_;
  bool uniform_ = false;
  std::int64_t inverseScale_ = 0;  // 2^30 / column length
  std::int64_t scaled_[3][3] = {};  // the 3x3 part times inverseScale_
};

// Number of triangles an index list of the primitive type holds for
// triangleCount, and the indices it reads; false for an unknown type.
bool listIndexCount(std::int32_t primType, std::uint32_t triangleCount, std::uint64_t* indexCount);

// Corner indices of triangle t of a list of the primitive type; strips
// alternate their winding back so every triangle keeps the list's
// orientation.
template <std::int32_t kType>
inline void triangleCornersOf(const std::uint16_t* indices, std::uint32_t t, std::uint32_t& i0, std::uint32_t& i1,
                              std::uint32_t& i2) {
  if constexpr (kType == PRIM_TRIANGLE_FAN) {
    i0 = indices[0]; i1 = indices[t + 1]; i2 = indices[t + 2];
  } else if constexpr (kType == PRIM_TRIANGLE_STRIP) {
    const std::uint32_t odd = t & 1;
    i0 = indices[t + odd]; i1 = indices[t + 1 - odd]; i2 = indices[t + 2];
  } else {
    const std::size_t k = 3 * std::size_t{t};  // no 32-bit wrap to keep
    i0 = indices[k]; i1 = indices[k + 1]; i2 = indices[k + 2];
  }
}

// The same for a type known only at run time.
inline void triangleCorners(std::int32_t primType, const std::uint16_t* indices, std::uint32_t t,
                            std::uint16_t c[3]) {
  std::uint32_t i0, i1, i2;
  if (primType == PRIM_TRIANGLE_FAN) {
    triangleCornersOf<PRIM_TRIANGLE_FAN>(indices, t, i0, i1, i2);
  } else if (primType == PRIM_TRIANGLE_STRIP) {
    triangleCornersOf<PRIM_TRIANGLE_STRIP>(indices, t, i0, i1, i2);
  } else {
    triangleCornersOf<PRIM_TRIANGLE_LIST>(indices, t, i0, i1, i2);
  }
  c[0] = static_cast<std::uint16_t>(i0); c[1] = static_cast<std::uint16_t>(i1); c[2] = static_cast<std::uint16_t>(i2);
}

// The sign of a list's volume about the centroid of its corners, from the
// one-pass sums: sum det(p0, p1, p2) - c . sum (p1 - p0) x (p2 - p0), with
// c the corners' mean position (sum over 3 triangleCount).
inline int volumeSign(__int128 det, const std::int64_t sum[3], const __int128 area[3], std::uint32_t triangleCount) {
  const std::int64_t refs = std::int64_t{triangleCount} * 3;
  const __int128 volume = det - __int128{sum[0] / refs} * area[0] - __int128{sum[1] / refs} * area[1] -
                          __int128{sum[2] / refs} * area[2];
  return volume > 0 ? 1 : (volume < 0 ? -1 : 0);
}

// Which way a list is wound: +1 when (v1 - v0) x (v2 - v0) points away from
// the centroid of its corners (counter-clockwise seen from outside), -1 when
// it points inwards, 0 when the list has no clear inside (flat, open, tiny).
// pos(i) gives vertex i's position, 16.16.
template <typename PositionOf>
int listOrientation(std::int32_t primType, const std::uint16_t* indices, std::uint32_t triangleCount,
                    PositionOf pos) {
  if (triangleCount == 0) return 0;
  // One pass: the determinant is linear in each corner and vanishes with two
  // equal ones, so about the centroid c the volume is exactly
  //   sum det(p0, p1, p2) - c . sum (p1 - p0) x (p2 - p0).
  // Positions in 1/16 units (|q| <= 2^19) keep each triangle's terms inside
  // 64 bits; the sums are kept in 128.
  std::int64_t sum[3] = {0, 0, 0};
  __int128 det = 0;
  __int128 area[3] = {0, 0, 0};
  // A triangle's terms stay below 2^62 (det) and 2^42 (area), so a block of
  // 2^20 triangles sums in 64 bits before it is added to the 128-bit totals.
  std::int64_t blockArea[3] = {0, 0, 0};
  constexpr std::uint32_t kBlock = 1u << 20;
  for (std::uint32_t t = 0; t < triangleCount; ++t) {
    std::uint16_t c[3];
    triangleCorners(primType, indices, t, c);
    std::int64_t q[3][3];
    for (int k = 0; k < 3; ++k) {
      std::int64_t p[3];
      pos(c[k], p);
      for (int a = 0; a < 3; ++a) {
        q[k][a] = p[a] >> 12;
        sum[a] += q[k][a];
      }
    }
    const std::int64_t cx = q[1][1] * q[2][2] - q[1][2] * q[2][1];
    const std::int64_t cy = q[1][2] * q[2][0] - q[1][0] * q[2][2];
    const std::int64_t cz = q[1][0] * q[2][1] - q[1][1] * q[2][0];
    det += cx * q[0][0] + cy * q[0][1] + cz * q[0][2];
    const std::int64_t e1[3] = {q[1][0] - q[0][0], q[1][1] - q[0][1], q[1][2] - q[0][2]};
    const std::int64_t e2[3] = {q[2][0] - q[0][0], q[2][1] - q[0][1], q[2][2] - q[0][2]};
    blockArea[0] += e1[1] * e2[2] - e1[2] * e2[1];
    blockArea[1] += e1[2] * e2[0] - e1[0] * e2[2];
    blockArea[2] += e1[0] * e2[1] - e1[1] * e2[0];
    if ((t + 1) % kBlock == 0 || t + 1 == triangleCount) {
      for (int a = 0; a < 3; ++a) {
        area[a] += blockArea[a];
        blockArea[a] = 0;
      }
    }
  }
  return volumeSign(det, sum, area, triangleCount);
}

// A position in 1/16 units (16.16 >> 12), as listOrientation works with
// it, and a spare word: 16 bytes, so that the winding's lanes read a corner
// with one load.
struct CoarsePoint {
  std::int32_t x, y, z, spare;
};

inline std::int32_t coarseCoordinate(std::int32_t c) { return c >> 12; }

// listOrientation for positions already in 1/16 units: the same sums in the
// same order, with the primitive type's corner rule hoisted out of the loop
// (the per-frame pass of a culled list).
// closedListOrientation's sum for the first triangles of a triangle list
// (three indices each), added to *sum, in SIMD lanes (vertex_kernels.cpp).
// Returns how many triangles it did: whole SIMD steps, none without SIMD.
std::uint32_t closedWindingRun(const std::uint16_t* indices, std::uint32_t triangleCount, const CoarsePoint* q,
                               __int128* sum);

namespace detail {
template <std::int32_t kType>
int coarseOrientation(const std::uint16_t* indices, std::uint32_t triangleCount, const CoarsePoint* q) {
  std::int64_t sum[3] = {0, 0, 0};
  __int128 det = 0;
  __int128 area[3] = {0, 0, 0};
  std::int64_t blockArea[3] = {0, 0, 0};
  constexpr std::uint32_t kBlock = 1u << 20;
  for (std::uint32_t start = 0; start < triangleCount; start += kBlock) {
    const std::uint32_t end = triangleCount - start > kBlock ? start + kBlock : triangleCount;
    for (std::uint32_t t = start; t < end; ++t) {
      std::uint32_t i0, i1, i2;
      triangleCornersOf<kType>(indices, t, i0, i1, i2);
      const std::int64_t x0 = q[i0].x, y0 = q[i0].y, z0 = q[i0].z;
      const std::int64_t x1 = q[i1].x, y1 = q[i1].y, z1 = q[i1].z;
      const std::int64_t x2 = q[i2].x, y2 = q[i2].y, z2 = q[i2].z;
      sum[0] += x0 + x1 + x2;
      sum[1] += y0 + y1 + y2;
      sum[2] += z0 + z1 + z2;
      det += (y1 * z2 - z1 * y2) * x0 + (z1 * x2 - x1 * z2) * y0 + (x1 * y2 - y1 * x2) * z0;
      const std::int64_t ax = x1 - x0, ay = y1 - y0, az = z1 - z0;
      const std::int64_t bx = x2 - x0, by = y2 - y0, bz = z2 - z0;
      blockArea[0] += ay * bz - az * by;
      blockArea[1] += az * bx - ax * bz;
      blockArea[2] += ax * by - ay * bx;
    }
    for (int a = 0; a < 3; ++a) {
      area[a] += blockArea[a];
      blockArea[a] = 0;
    }
  }
  return volumeSign(det, sum, area, triangleCount);
}

// The same answer for a closed list (SubmittedList::closed): every edge
// meets its reverse, so its area vectors sum to zero exactly and the volume
// is the sum of the determinants, or of any other exact flux form.
template <std::int32_t kType>
int closedOrientation(const std::uint16_t* indices, std::uint32_t triangleCount, const CoarsePoint* q,
                      std::uint32_t first = 0, __int128 det = 0) {
  // det: six times the volume, of the triangles before `first`.
  for (std::uint32_t t = first; t < triangleCount; ++t) {
    std::uint32_t i0, i1, i2;
    triangleCornersOf<kType>(indices, t, i0, i1, i2);
    // x-flux form: (x0 + x1 + x2) times the yz component of the area vector.
    // Over a closed list it sums to the same integer as the determinants
    // (both are six times the enclosed volume, edge by edge the difference
    // cancels), with three products instead of nine. Coordinates within
    // 2^19: differences 2^20, the product 2^41, times 3 * 2^19: below 2^63.
    const std::int64_t y0 = q[i0].y, z0 = q[i0].z;
    const std::int64_t ay = q[i1].y - y0, az = q[i1].z - z0;
    const std::int64_t by = q[i2].y - y0, bz = q[i2].z - z0;
    det += (std::int64_t{q[i0].x} + q[i1].x + q[i2].x) * (ay * bz - az * by);
  }
  return det > 0 ? 1 : (det < 0 ? -1 : 0);
}
}  // namespace detail

inline int closedListOrientation(std::int32_t primType, const std::uint16_t* indices,
                                 std::uint32_t triangleCount, const CoarsePoint* q) {
  if (triangleCount == 0) return 0;
  if (primType == PRIM_TRIANGLE_FAN) return detail::closedOrientation<PRIM_TRIANGLE_FAN>(indices, triangleCount, q);
  if (primType == PRIM_TRIANGLE_STRIP) return detail::closedOrientation<PRIM_TRIANGLE_STRIP>(indices, triangleCount, q);
  __int128 det = 0;
  const std::uint32_t done = closedWindingRun(indices, triangleCount, q, &det);
  return detail::closedOrientation<PRIM_TRIANGLE_LIST>(indices, triangleCount, q, done, det);
}

inline int coarseListOrientation(std::int32_t primType, const std::uint16_t* indices,
                                 std::uint32_t triangleCount, const CoarsePoint* q) {
  if (triangleCount == 0) return 0;
  if (primType == PRIM_TRIANGLE_FAN) return detail::coarseOrientation<PRIM_TRIANGLE_FAN>(indices, triangleCount, q);
  if (primType == PRIM_TRIANGLE_STRIP) return detail::coarseOrientation<PRIM_TRIANGLE_STRIP>(indices, triangleCount, q);
  return detail::coarseOrientation<PRIM_TRIANGLE_LIST>(indices, triangleCount, q);
}

// Writes the normal of every vertex the list uses: the average of the unit
// normals (v1 - v0) x (v2 - v0) of its triangles there, turned outwards for a
// list wound the other way (listOrientation), 16384 = 1.0. Runs at
// submission, not per frame. Status 0, EBADPARM for a bad type, ENOMEMORY.
int computeListNormals(VertexNormal* out, const std::uint16_t* indices, std::uint32_t triangleCount,
                       const Vector* positions, std::int32_t primType);

}  // namespace engine
