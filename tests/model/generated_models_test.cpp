// The demo's three generated models: what the scenes need of each, and the
// geometry rules every model must keep (outward winding, unit normals).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/model_file.h"
#include "model_generators.h"

namespace {

struct P {
  double x, y, z;
};
P pos(const engine::ModelContent& c, int i) {
  return {c.positions[i].x / 65536.0, c.positions[i].y / 65536.0, c.positions[i].z / 65536.0};
}
P sub(P a, P b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P cross(P a, P b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(P a, P b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

engine::ModelContent generate(const char* name) {
  const vxm::ModelGenerator* g = vxm::findModelGenerator(name);
  engine::ModelContent c;
  std::string error;
  EXPECT_NE(g, nullptr) << name;
  if (g) {
    EXPECT_TRUE(g->generate(&c, &error)) << name << ": " << error;
  }
  // Everything generated must survive the file unchanged.
  engine::ModelContent read;
  EXPECT_TRUE(engine::parseModelFile(engine::writeModelFile(c), &read, &error)) << error;
  EXPECT_EQ(read.faces.size(), c.faces.size());
  return c;
}

bool isRed(Color c) { return c.r > 180 && c.g < 80 && c.b < 80; }
bool isBlack(Color c) { return c.r < 50 && c.g < 50 && c.b < 50; }
bool isWhite(Color c) { return c.r > 200 && c.g > 200 && c.b > 200; }

// Faces wound so that (b - a) x (c - a) agrees with the vertex normals:
// that is the side the engine treats as the front.
TEST(GeneratedModels, FacesAreWoundTowardsTheirNormals) {
  for (const vxm::ModelGenerator& g : vxm::modelGenerators()) {
    const engine::ModelContent c = generate(g.name);
    int wrong = 0, degenerate = 0;
    for (const ModelFace& f : c.faces) {
      const P n = cross(sub(pos(c, f.vertex[1]), pos(c, f.vertex[0])),
                        sub(pos(c, f.vertex[2]), pos(c, f.vertex[0])));
      if (dot(n, n) < 1e-12) {
        ++degenerate;
        continue;
      }
      P sum{0, 0, 0};
      for (int k = 0; k < 3; ++k) {
        const VertexNormal& vn = c.normals[f.vertex[k]];
        sum = {sum.x + vn.x, sum.y + vn.y, sum.z + vn.z};
      }
      if (dot(n, sum) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << g.name;
    EXPECT_EQ(degenerate, 0) << g.name;
    for (const VertexNormal& n : c.normals) {
      const double len = std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
      EXPECT_NEAR(len, 16384, 3) << g.name;
    }
  }
}

TEST(GeneratedModels, LadybugHasColouredPartsAndFitsTheScene) {
  const engine::ModelContent c = generate("ladybug");
  ASSERT_GE(c.groups.size(), 5u);
  int red = 0, black = 0, white = 0;
  std::size_t covered = 0;
  for (const ModelFaceGroup& g : c.groups) {
    EXPECT_TRUE(g.flags & MODEL_GROUP_OWN_COLOR);
    red += isRed(g.color);
    black += isBlack(g.color);
    white += isWhite(g.color);
    covered += g.faceCount;
  }
  EXPECT_GE(red, 2);  // the two elytra
  EXPECT_GE(black, 3);
  EXPECT_GE(white, 1);
  EXPECT_EQ(covered, c.faces.size());  // every face belongs to a group

  // Within the scene's room at z = 600, and long rather than wide.
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (std::size_t i = 0; i < c.positions.size(); ++i) {
    const P p = pos(c, static_cast<int>(i));
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  EXPECT_GE(minX, -120);
  EXPECT_LE(maxX, 120);
  EXPECT_GE(minY, -90);
  EXPECT_LE(maxY, 90);
  EXPECT_GE(maxY - minY, 150);

  // Seen from -Z (the camera) the top of the back is red shell; seen from
  // +Z (turned over) the body is black; the head is towards -Y.
  auto groupColourOfExtremeFace = [&](auto better) {
    int best = -1;
    double bestValue = 0;
    Color colour{};
    for (const ModelFaceGroup& g : c.groups)
      for (int f = g.firstFace; f < g.firstFace + g.faceCount; ++f) {
        const ModelFace& face = c.faces[f];
        P centre{0, 0, 0};
        for (int k = 0; k < 3; ++k) {
          const P p = pos(c, face.vertex[k]);
          centre = {centre.x + p.x / 3, centre.y + p.y / 3, centre.z + p.z / 3};
        }
        const double v = better(centre);
        if (best < 0 || v > bestValue) best = f, bestValue = v, colour = g.color;
      }
    return colour;
  };
  // (the black seam runs along x = 0, so look beside it)
  EXPECT_TRUE(isRed(
      groupColourOfExtremeFace([](P p) { return -p.z - (std::fabs(p.x) < 10 ? 1e6 : 0); })));
  EXPECT_TRUE(isBlack(groupColourOfExtremeFace([](P p) { return p.z - std::fabs(p.x) * 0.5; })));
  EXPECT_TRUE(isBlack(groupColourOfExtremeFace([](P p) { return -p.y - std::fabs(p.x); })));
}

TEST(GeneratedModels, SphereIsSmoothRoundAndUsesTheMaterial) {
  const engine::ModelContent c = generate("sphere");
  EXPECT_GE(c.faces.size(), 1000u);
  EXPECT_LE(c.faces.size(), 2000u);
  ASSERT_EQ(c.groups.size(), 1u);
  EXPECT_FALSE(c.groups[0].flags & MODEL_GROUP_OWN_COLOR);
  EXPECT_EQ(c.groups[0].faceCount, c.faces.size());
  for (const ModelFace& f : c.faces) EXPECT_TRUE(f.flags & MODEL_FACE_SMOOTH);
  for (std::size_t i = 0; i < c.positions.size(); ++i) {
    const P p = pos(c, static_cast<int>(i));
    const double r = std::sqrt(dot(p, p));
    EXPECT_NEAR(r, 640, 0.01);
    const VertexNormal& n = c.normals[i];
    EXPECT_GT(dot(p, P{double(n.x), double(n.y), double(n.z)}) / (r * 16384), 0.9999);
  }
}

TEST(GeneratedModels, FieldIsOneFlatTexturedPart) {
  const engine::ModelContent c = generate("field2");
  ASSERT_EQ(c.groups.size(), 1u);
  EXPECT_EQ(c.groups[0].part, 0);
  EXPECT_EQ(c.partCount(), 1u);
  EXPECT_EQ(c.groups[0].faceCount, c.faces.size());
  EXPECT_GE(c.faces.size(), 100u);  // subdivided: near-plane clipping and lighting per quad
  int minU = 1 << 30, maxU = -minU, minV = minU, maxV = -minU;
  for (const engine::ModelTexCoord& t : c.texCoords) {
    minU = std::min<int>(minU, t.u), maxU = std::max<int>(maxU, t.u);
    minV = std::min<int>(minV, t.v), maxV = std::max<int>(maxV, t.v);
  }
  EXPECT_GE(maxU - minU, 4 * 64);  // several repeats of a 64-texel texture
  EXPECT_GE(maxV - minV, 4 * 64);
  for (const Vector& p : c.positions) EXPECT_EQ(p.y, c.positions[0].y);
}

}  // namespace
