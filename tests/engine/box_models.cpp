/*
 * Builds box meshes in memory for the engine's tests. addBox appends one box to a model, numbering
 * its vertices and faces from what is already there, so repeated calls give separate parts in one
 * model. The other functions call it with fixed sizes and return the model by value.
 */
#include "box_models.h"

#include <cstddef>

namespace enginetest {

// n must be at least 1, as the grid steps divide by it. A box adds 6(n+1)² vertices and 12n²
// faces, 150 and 192 for n = 4; the model's totals must fit the 16-bit indices.
void addBox(engine::ModelContent* c, BoxSize b, int n, bool inward, Color colour) {
  const std::uint32_t firstFace = static_cast<std::uint32_t>(c->faces.size());
  for (int axis = 0; axis < 3; ++axis) {
    for (int side = -1; side <= 1; side += 2) {
      const std::uint32_t base = static_cast<std::uint32_t>(c->positions.size());
      const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
      const double half[3] = {b.x, b.y, b.z}, centre[3] = {b.cx, b.cy, b.cz};
      for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
          double p[3];
          p[axis] = centre[axis] + side * half[axis];
          // Runs from one edge to the other: with n = 4, i = 0, 1, 4 give -1, -0.5, 1 times the
          // half extent. Neighbouring sides compute the same values along a shared edge, so their
          // copies match exactly after conversion to 16.16.
          p[ua] = centre[ua] + half[ua] * (2.0 * i / n - 1);
          p[va] = centre[va] + half[va] * (2.0 * j / n - 1);
          c->positions.push_back(Vector{static_cast<int32>(p[0] * 65536), static_cast<int32>(p[1] * 65536),
                                        static_cast<int32>(p[2] * 65536)});
          // The normal depends on the side alone: inward turns the winding round but leaves the
          // normals pointing out.
          VertexNormal normal{0, 0, 0};
          (axis == 0 ? normal.x : axis == 1 ? normal.y : normal.z) = static_cast<int16>(side * 16384);
          c->normals.push_back(normal);
        }
      }
      // (u x v) points along +axis: counter-clockwise from outside on the + side.
      const bool flip = (side < 0) != inward;
      for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
          const auto at = [&](int di, int dj) {
            return static_cast<uint16>(base + (j + dj) * (n + 1) + i + di);
          };
          const uint16 quad[2][3] = {{at(0, 0), at(1, 0), at(1, 1)}, {at(0, 0), at(1, 1), at(0, 1)}};
          for (const auto& t : quad) {
            ModelFace f{};
            f.vertex[0] = t[0];
            f.vertex[1] = flip ? t[2] : t[1];
            f.vertex[2] = flip ? t[1] : t[2];
            // Smooth and flat quads alternate like a chessboard, so each box with n above 1 has
            // both kinds.
            f.flags = (i + j) % 2 == 0 ? MODEL_FACE_SMOOTH : 0;
            c->faces.push_back(f);
          }
        }
      }
    }
  }
  ModelFaceGroup g{};
  g.color = colour;
  g.flags = MODEL_GROUP_OWN_COLOR;
  // The group covers just the faces added by this call, which keeps each box's colour its own.
  g.firstFace = static_cast<uint16>(firstFace);
  g.faceCount = static_cast<uint16>(c->faces.size() - firstFace);
  c->groups.push_back(g);
}

engine::ModelContent bodyModel(bool inward) {
  engine::ModelContent c;
  c.texCoords.push_back({0, 0});
  addBox(&c, {1, 0.7, 0.8, 0, 0, 0}, 4, inward, {200, 60, 40, 255});
  return c;
}

engine::ModelContent dentedBodyModel() {
  engine::ModelContent c = bodyModel();
  // Sides come in the order -x, +x, -y, +y, -z, +z, so +z starts at vertex 125 and its middle is
  // 137, moved from z = 0.8 to 0.4.
  const std::size_t middle = 5 * 25 + 2 * 5 + 2;  // sixth side, 5 x 5 vertices a side
  c.positions[middle].z = static_cast<int32>(0.4 * 65536);
  return c;
}

engine::ModelContent thinPartsModel(Winding inward) {
  engine::ModelContent c;
  c.texCoords.push_back({0, 0});
  addBox(&c, {1, 0.7, 0.8, 0, 0, 0}, 4, inward.body, {200, 60, 40, 255});
  // The slab's top is at -0.7005, just under the body's bottom at -0.7, so the two share no
  // positions.
  addBox(&c, {1.6, 0.0005, 0.5, 0, -0.701, 0}, 3, inward.slab, {40, 200, 60, 255});
  addBox(&c, {0.001, 1.2, 0.002, 0.6, 1.0, 0.3}, 2, inward.rod, {40, 60, 220, 255});
  return c;
}

}  // namespace enginetest
