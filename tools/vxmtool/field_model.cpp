// "field2.vxm": the perspective-correction page's floor, textured with a
// 64 x 64 bitmap in part 0. The scene places it at (0, -100, 128) and tilts
// it by 341 (about 30 degrees) about X, which turns model +Z away from the
// camera and up the screen. The field lies in a plane of constant y below
// the model origin (y = +kHeight, +Y being down), so that after the tilt
// the camera looks down on it: the near edge runs off the bottom of the
// scene and the far part recedes up the screen, where the texture shrinks
// with distance. Large quads (one 64-texel repeat each) make the difference
// between corrected and uncorrected texturing plain: uncorrected, the
// checker lines bend at every quad's diagonal.
#include "model_builder.h"
#include "model_generators.h"

namespace vxm {

bool generateField(engine::ModelContent* out, std::string* error) {
  constexpr int kQuads = 8;            // per side
  constexpr double kHeight = 150;      // model y of the floor (below the origin)
  constexpr double kHalfWidth = 384;   // x from -384 to 384
  constexpr double kNear = -160;       // model z of the near edge
  constexpr double kLength = 768;      // to z = 608
  constexpr int kTexels = 512;         // 8 repeats of a 64-texel texture
  ModelBuilder b;
  b.beginGroup(GroupStyle{Color{255, 255, 255, 255}, true, 0});
  const Vec3 up{0, -1, 0};  // towards the camera after the tilt
  std::uint16_t vertex[kQuads + 1][kQuads + 1];
  std::uint16_t tex[kQuads + 1][kQuads + 1];
  for (int i = 0; i <= kQuads; ++i) {    // along z
    for (int j = 0; j <= kQuads; ++j) {  // along x
      const Vec3 p{-kHalfWidth + 2 * kHalfWidth * j / kQuads, kHeight,
                   kNear + kLength * i / kQuads};
      vertex[i][j] = b.addVertex(p, up);
      tex[i][j] = b.addTexCoord(kTexels * j / kQuads, kTexels * (kQuads - i) / kQuads);
    }
  }
  for (int i = 0; i < kQuads; ++i) {
    for (int j = 0; j < kQuads; ++j) {
      b.addFace(vertex[i][j], vertex[i][j + 1], vertex[i + 1][j + 1], up, false, tex[i][j],
                tex[i][j + 1], tex[i + 1][j + 1]);
      b.addFace(vertex[i][j], vertex[i + 1][j + 1], vertex[i + 1][j], up, false, tex[i][j],
                tex[i + 1][j + 1], tex[i + 1][j]);
    }
  }
  return b.build(out, error);
}

}  // namespace vxm
