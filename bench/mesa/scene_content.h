// A scene as any renderer can draw it: geometry in floating point (set-up
// only, never per frame), the render state read back from our engine, and
// the projection our engine applies, so another renderer draws the same
// picture with the same amount of work.
#pragma once

#include <cstdint>
#include <vector>

#include "applet/platform/aee_types.h"
#include "applet/platform/i3d_types.h"

namespace meshcompare {

struct FloatVertex {
  float position[3];  // model space, units
  float normal[3];    // unit
  std::uint8_t colour[4];
  float texCoord[2];  // 0..1 across the texture
};

enum class Primitive { kTriangles, kFan, kStrip };
enum class TextureUse { kNone, kReplace, kModulate };

// One draw call: vertices shared by its triangles, one shading style.
struct DrawBatch {
  Primitive primitive = Primitive::kTriangles;
  std::vector<FloatVertex> vertices;
  std::vector<std::uint32_t> indices;
  bool smooth = true;
  bool lit = false;            // per-vertex lighting from the scene's lights
  Color material{};            // lit colour source
  TextureUse texture = TextureUse::kNone;
  bool outwardAnticlockwise = true;  // winding seen from outside
};

struct Projection {
  float focal = 256;           // pixels
  float scaleX = 1, scaleY = 1;
  float originX = 0, originY = 0;  // screen position of the eye axis
  float nearZ = 1, farZ = 3072;    // units
};

struct SceneContent {
  int width = 0, height = 0;
  Projection projection;
  AEERect clip{};
  bool cullBackFaces = false;
  bool blending = false;
  Light diffuseLight{}, specularLight{};
  Material material{};
  std::int32_t lightingMode = 0;
  int textureWidth = 0, textureHeight = 0;
  std::vector<std::uint16_t> texturePixels;  // RGB565, row 0 first
  std::vector<DrawBatch> batches;
};

// Column-major 4x4 model-view matrix (units) from an engine matrix.
void modelViewOf(const Matrix& m, float out[16]);

// Whether a closed index list winds anticlockwise seen from outside (its
// signed volume about the centroid of its corners is positive).
bool windsOutwardAnticlockwise(const DrawBatch& batch);

}  // namespace meshcompare
