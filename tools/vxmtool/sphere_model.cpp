// "sphere.vxm": the Lighting topic's sphere. The scene divides the matrix
// diagonal by 6 and places it at z = 512, so a radius of 640 shows about
// 53 pixels across at a focal length of 256.
#include <cmath>
#include <numbers>
#include <vector>

#include "model_builder.h"
#include "model_generators.h"

namespace vxm {

bool generateSphere(engine::ModelContent* out, std::string* error) {
  constexpr double kRadius = 640;
  constexpr int kSegments = 32;  // around
  constexpr int kRings = 24;     // pole to pole
  const double pi = std::numbers::pi;
  ModelBuilder b;
  b.beginGroup(GroupStyle{Color{255, 255, 255, 255}, false, 0});
  // One vertex per grid point, the seam column doubled so that texture
  // coordinates run the full width; the pole rows give one triangle per
  // column.
  std::vector<std::vector<std::uint16_t>> vertex(kRings + 1);
  std::vector<std::vector<std::uint16_t>> tex(kRings + 1);
  for (int i = 0; i <= kRings; ++i) {
    const double polar = pi * i / kRings;
    for (int j = 0; j <= kSegments; ++j) {
      const double azimuth = 2 * pi * j / kSegments;
      const Vec3 n{std::sin(polar) * std::cos(azimuth), -std::cos(polar),
                   std::sin(polar) * std::sin(azimuth)};
      vertex[i].push_back(b.addVertex(n * kRadius, n));
      tex[i].push_back(b.addTexCoord(j * 256 / kSegments, i * 128 / kRings));
    }
  }
  for (int i = 0; i < kRings; ++i) {
    for (int j = 0; j < kSegments; ++j) {
      const std::uint16_t a = vertex[i][j], c = vertex[i + 1][j], d = vertex[i + 1][j + 1],
                          e = vertex[i][j + 1];
      const Vec3 outward = (b.position(a) + b.position(d)) * 0.5;
      if (i != kRings - 1) b.addFace(a, c, d, outward, true, tex[i][j], tex[i + 1][j], tex[i + 1][j + 1]);
      if (i != 0)
        b.addFace(a, d, e, outward, true, tex[i][j], tex[i + 1][j + 1], tex[i][j + 1]);
    }
  }
  return b.build(out, error);
}

}  // namespace vxm
