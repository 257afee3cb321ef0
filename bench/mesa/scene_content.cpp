/*
 * Turns engine matrices into the floating-point form other renderers take, and finds which way a
 * batch winds by splitting its indices into triangles and adding up their signed volumes.
 */
#include "scene_content.h"

namespace meshcompare {

void modelViewOf(const Matrix& m, float out[16]) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) out[c * 4 + r] = static_cast<float>(m.m[r * 4 + c]) / 4096.0f;
    out[12 + r] = static_cast<float>(m.m[r * 4 + 3]) / 65536.0f;
    // For r = 0, 1, 2 this clears elements 3, 7 and 11, the bottom row of a column-major matrix.
    out[r * 4 + 3] = 0.0f;
  }
  out[15] = 1.0f;
}

namespace {

void cornersOf(const DrawBatch& b, std::size_t t, std::uint32_t c[3]) {
  switch (b.primitive) {
    case Primitive::kTriangles: c[0] = b.indices[3 * t]; c[1] = b.indices[3 * t + 1]; c[2] = b.indices[3 * t + 2]; break;
    case Primitive::kFan: c[0] = b.indices[0]; c[1] = b.indices[t + 1]; c[2] = b.indices[t + 2]; break;
    case Primitive::kStrip:
      // Odd strip triangles swap their last two corners to keep one winding: t = 1 reads indices
      // 1, 3, 2.
      c[0] = b.indices[t];
      c[1] = b.indices[(t & 1) ? t + 2 : t + 1];
      c[2] = b.indices[(t & 1) ? t + 1 : t + 2];
      break;
  }
}

}  // namespace

bool windsOutwardAnticlockwise(const DrawBatch& b) {
  const std::size_t n = b.indices.size();
  const std::size_t tris = b.primitive == Primitive::kTriangles ? n / 3 : (n >= 2 ? n - 2 : 0);
  double centre[3] = {0, 0, 0};
  for (std::uint32_t i : b.indices) {
    for (int k = 0; k < 3; ++k) centre[k] += b.vertices[i].position[k];
  }
  // An empty batch must leave before the division by n.
  if (n == 0) return true;
  for (double& c : centre) c /= static_cast<double>(n);
  double volume = 0;
  for (std::size_t t = 0; t < tris; ++t) {
    std::uint32_t c[3] = {0, 0, 0};
    cornersOf(b, t, c);
    double p[3][3];
    for (int k = 0; k < 3; ++k) {
      for (int a = 0; a < 3; ++a) p[k][a] = b.vertices[c[k]].position[a] - centre[a];
    }
    // Six times the tetrahedron's signed volume; only the sign of the sum matters.
    volume += p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) -
              p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
              p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0]);
  }
  return volume >= 0;
}

}  // namespace meshcompare
