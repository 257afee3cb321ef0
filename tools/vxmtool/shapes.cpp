/*
 * Builds half ellipsoids and square bars as triangles in a ModelBuilder. Vertices go in first, and
 * the indexes that addVertex returns then name the corners of each face. Cap triangles share grid
 * vertices with their neighbours and ask groupOf for a group one by one, while a bar adds four
 * vertices per side and keeps to one group.
 */
#include "shapes.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace vxm {
namespace {

Vec3 capPoint(Vec3 centre, Vec3 radii, double polar, double azimuth, int side) {
  const double r = std::sin(polar);
  return {centre.x + radii.x * r * std::cos(azimuth), centre.y + radii.y * r * std::sin(azimuth),
          centre.z + side * radii.z * std::cos(polar)};
}

// The gradient divides each offset by its semi-axis squared, so no radius may be zero. With radii
// (2, 1, 1), offset (1.2, 0.8, 0) gives (0.3, 0.8, 0) before normalizing.
Vec3 ellipsoidNormal(Vec3 centre, Vec3 radii, Vec3 p) {
  const Vec3 d = p - centre;
  return normalized({d.x / (radii.x * radii.x), d.y / (radii.y * radii.y),
                     d.z / (radii.z * radii.z)});
}

void addQuadFace(ModelBuilder& b, int group, std::uint16_t a, std::uint16_t c, std::uint16_t d,
                 Vec3 outward) {
  b.addFaceTo(group, a, c, d, outward, true);
}

}  // namespace

void addEllipsoidCap(ModelBuilder& b, Vec3 centre, Vec3 radii, int rings, int segments,
                     int side, const GroupChooser& groupOf) {
  const double pi = std::numbers::pi;
  // Ring 0 is the pole; ring `rings` is the rim.
  const Vec3 pole = capPoint(centre, radii, 0, 0, side);
  const std::uint16_t poleIndex = b.addVertex(pole, ellipsoidNormal(centre, radii, pole));
  std::vector<std::vector<std::uint16_t>> ring(rings + 1);
  for (int i = 1; i <= rings; ++i) {
    // With 4 rings the angles are 22.5, 45, 67.5 and 90 degrees; `rings` must be at least 1, as
    // the pole fan uses ring 1.
    const double polar = 0.5 * pi * i / rings;
    for (int j = 0; j < segments; ++j) {
      const Vec3 p = capPoint(centre, radii, polar, 2 * pi * j / segments, side);
      ring[i].push_back(b.addVertex(p, ellipsoidNormal(centre, radii, p)));
    }
  }
  auto face = [&](std::uint16_t v0, std::uint16_t v1, std::uint16_t v2) {
    const Vec3 centroid = (b.position(v0) + b.position(v1) + b.position(v2)) * (1.0 / 3);
    // The direction from the centre only has to tell outside from inside; shading normals belong
    // to the vertices.
    addQuadFace(b, groupOf(centroid), v0, v1, v2, centroid - centre);
  };
  for (int j = 0; j < segments; ++j) {
    // Wraps the last column onto the first, closing the cap without a doubled seam.
    const int k = (j + 1) % segments;
    face(poleIndex, ring[1][j], ring[1][k]);
    for (int i = 1; i < rings; ++i) {
      face(ring[i][j], ring[i + 1][j], ring[i + 1][k]);
      face(ring[i][j], ring[i + 1][k], ring[i][k]);
    }
  }
}

void addEllipsoid(ModelBuilder& b, Vec3 centre, Vec3 radii, int rings, int segments,
                  const GroupChooser& groupOf) {
  addEllipsoidCap(b, centre, radii, rings, segments, -1, groupOf);
  addEllipsoidCap(b, centre, radii, rings, segments, +1, groupOf);
}

void addBar(ModelBuilder& b, Vec3 from, Vec3 to, double thickness, int group) {
  const Vec3 axis = normalized(to - from);
  // Two directions across the bar.
  const Vec3 helper = std::fabs(axis.z) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
  // A helper nearly parallel to the axis would make the cross product vanish, so steep bars use x
  // instead of z.
  const Vec3 u = normalized(cross(axis, helper)) * (thickness / 2);
  const Vec3 w = normalized(cross(axis, u)) * (thickness / 2);
  // Ordered around the square, so that corners i and (i + 1) % 4 share an edge.
  const Vec3 corner[4] = {u + w, u - w, u * -1 - w, w - u};
  Vec3 p[8];
  for (int i = 0; i < 4; ++i) {
    p[i] = from + corner[i];
    p[i + 4] = to + corner[i];
  }
  auto quad = [&](Vec3 a, Vec3 c, Vec3 d, Vec3 e) {
    const Vec3 centre = (from + to) * 0.5;
    const Vec3 mid = (a + c + d + e) * 0.25;
    const Vec3 n = normalized(cross(c - a, d - a));
    // The cross product's sign depends on corner order; comparing with the bar's middle turns it
    // outwards.
    const Vec3 outward = dot(n, mid - centre) >= 0 ? n : n * -1;
    const std::uint16_t ia = b.addVertex(a, outward), ic = b.addVertex(c, outward),
                        id = b.addVertex(d, outward), ie = b.addVertex(e, outward);
    b.addFaceTo(group, ia, ic, id, outward, false);
    b.addFaceTo(group, ia, id, ie, outward, false);
  };
  for (int i = 0; i < 4; ++i) {
    const int k = (i + 1) % 4;
    quad(p[i], p[k], p[k + 4], p[i + 4]);
  }
  quad(p[0], p[1], p[2], p[3]);
  quad(p[4], p[5], p[6], p[7]);
}

}  // namespace vxm
