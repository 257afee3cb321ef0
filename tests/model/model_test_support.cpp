/*
 * Builds by hand a valid model of four vertices and four faces, shared evenly between two groups
 * that use different parts.
 */
#include "model_test_support.h"

namespace model_test {

engine::ModelContent tetrahedron() {
  engine::ModelContent c;
  const int u = 65536 * 10;
  c.positions = {{0, 0, 0}, {u, 0, 0}, {0, u, 0}, {0, 0, u}};
  // Each normal is 16384 long: 9459 times the square root of 3 is about 16383.
  c.normals = {{-9459, -9459, -9459}, {16384, 0, 0}, {0, 16384, 0}, {0, 0, 16384}};
  c.texCoords = {{0, 0}, {64, 0}, {0, 64}};
  // Outward winding: (b - a) x (c - a) points away from the inside.
  c.faces = {
      {{0, 2, 1}, MODEL_FACE_SMOOTH, {0, 2, 1}},
      {{0, 1, 3}, 0, {0, 1, 2}},
      {{0, 3, 2}, MODEL_FACE_SMOOTH, {0, 1, 2}},
      {{1, 2, 3}, 0x0001, {0, 1, 2}},
  };
  ModelFaceGroup red{};
  red.color = {200, 20, 10, 255};
  red.flags = MODEL_GROUP_OWN_COLOR;
  red.faceCount = 2;
  red.firstFace = 0;
  red.part = 0;
  ModelFaceGroup material{};
  material.faceCount = 2;
  // Follows on from the first group, which covers faces 0 and 1.
  material.firstFace = 2;
  material.part = 1;
  c.groups = {red, material};
  return c;
}

}  // namespace model_test
