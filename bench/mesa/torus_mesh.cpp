/*
 * Builds the torus as a grid of fixed-point vertices, ring step by tube step, then joins
 * neighbouring grid points into two triangles per quad. Normals are only sized here, not computed.
 */
#include "torus_mesh.h"

#include <cmath>

namespace meshcompare {

enginetest::DemoMesh buildTorus() {
  constexpr double kPi = 3.14159265358979323846;
  constexpr double kRing = 40.0, kTube = 16.0;  // units
  enginetest::DemoMesh m;
  for (int i = 0; i < kTorusRing; ++i) {
    const double a = 2 * kPi * i / kTorusRing;
    for (int j = 0; j < kTorusTube; ++j) {
      const double b = 2 * kPi * j / kTorusTube;
      const double r = kRing + kTube * std::cos(b);
      // Positions are 16.16 fixed point: at i = 0, j = 0 the radius is 56, so x is 56 * 65536 =
      // 3670016.
      m.positions.push_back(Vector{static_cast<int32>(std::lround(r * std::cos(a) * 65536)),
                                   static_cast<int32>(std::lround(kTube * std::sin(b) * 65536)),
                                   static_cast<int32>(std::lround(r * std::sin(a) * 65536))});
      Vertex v{};
      v.a = 255;
      // The largest steps, 249 and 199, still fit a byte.
      v.u = static_cast<std::uint8_t>(i);
      v.v = static_cast<std::uint8_t>(j);
      m.vertices.push_back(v);
    }
  }
  m.normals.resize(m.vertices.size());
  enginetest::DemoList list{PRIM_TRIANGLE_LIST, {}};
  list.indices.reserve(static_cast<std::size_t>(kTorusRing) * kTorusTube * 6);
  // The remainders join the last ring and tube steps to the first, closing the surface: at(250, 0)
  // is 0. The largest index, 249 * 200 + 199 = 49999, fits 16 bits.
  auto at = [](int i, int j) {
    return static_cast<std::uint16_t>((i % kTorusRing) * kTorusTube + (j % kTorusTube));
  };
  for (int i = 0; i < kTorusRing; ++i) {
    for (int j = 0; j < kTorusTube; ++j) {
      // (a, b) -> (a + da) and (b + db): this order turns the face normal outwards.
      const std::uint16_t p = at(i, j), q = at(i + 1, j), s = at(i, j + 1), t = at(i + 1, j + 1);
      list.indices.insert(list.indices.end(), {p, s, q, q, s, t});
    }
  }
  m.lists.push_back(std::move(list));
  return m;
}

}  // namespace meshcompare
