// The fast rasteriser against the reference one: every demo scene and a set
// of edge-rule, clipping, wrap, blending and small-triangle cases rendered
// through both paths must give the same pixels, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_scenes.h"
#include "engine/i3d_engine.h"
#include "engine/span_kernels.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

using engine::RasterPath;

// Copies the picture row by row, so pixel (x, y) lands at index y * width + x, the layout
// samePixels needs to turn an index back into a position. A copy is needed because both paths draw
// into the same bitmap.
std::vector<std::uint16_t> pixelsOf(TestBitmap* bitmap) {
  std::vector<std::uint16_t> out;
  out.reserve(static_cast<std::size_t>(bitmap->width()) * bitmap->height());
  for (int y = 0; y < bitmap->height(); ++y) {
    for (int x = 0; x < bitmap->width(); ++x) out.push_back(bitmap->at(x, y));
  }
  return out;
}

// Where two pictures differ, as a readable failure.
::testing::AssertionResult samePixels(const std::vector<std::uint16_t>& reference,
                                      const std::vector<std::uint16_t>& fast, int width) {
  // Keeps fast[i] below within bounds.
  if (reference.size() != fast.size()) return ::testing::AssertionFailure() << "sizes differ";
  std::size_t differing = 0, first = 0;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    // The increment runs only for a differing pixel, so differing counts all of them while first
    // keeps the lowest index: differences at 500 and 900 give 2 and 500.
    if (reference[i] != fast[i] && differing++ == 0) first = i;
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  // At width 96, index 500 is reported as (20, 5). The hex switch comes after the count and the
  // position, so those print in decimal and only the two pixel values in hex.
  return ::testing::AssertionFailure()
         << differing << " pixels differ, first at (" << first % width << ", " << first / width
         << "): reference " << std::hex << reference[first] << ", fast " << fast[first];
}

// ---- Demo scenes, through the benchmarks' scene rig ----

struct SceneCase {
  // Becomes the last part of the test's name, so it must be unique within its suite and hold only
  // characters GoogleTest accepts there.
  const char* name;
  enginebench::Scene scene;
  int width, height;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// bytes.
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.name; }

class DemoScenePathTest : public ::testing::TestWithParam<SceneCase> {};

// Turns one rig to each angle and renders that pose twice, switching only the raster path in
// between, so a difference can come from nothing but the path.
TEST_P(DemoScenePathTest, FastPathDrawsTheReferencePixels) {
  const SceneCase& c = GetParam();
  enginebench::SceneRig rig(c.width, c.height);
  std::string why;
  // A failed setup ends the test here, before the rig is used.
  ASSERT_TRUE(rig.setup(c.scene, &why)) << why;
  for (std::int32_t angle : {0, 300, 1111}) {
    rig.turn(angle);
    std::vector<std::uint16_t> pictures[2];
    for (RasterPath path : {RasterPath::kReference, RasterPath::kFast}) {
      engine::engineOf(rig.i3d)->setRasterPath(path);
      rig.renderFrame();
      // The comparison serves as the index: false puts the reference picture at 0, true puts the
      // fast one at 1.
      pictures[path == RasterPath::kFast] = pixelsOf(rig.dest);
    }
    // An EXPECT, so a mismatch at one angle still lets the remaining angles run.
    EXPECT_TRUE(samePixels(pictures[0], pictures[1], c.width)) << "angle " << angle;
  }
  // Checked once, after all six frames (three angles, two paths), so a failure here does not tell
  // which path or angle caused it.
  EXPECT_TRUE(rig.dest->guardsIntact());
}

INSTANTIATE_TEST_SUITE_P(
    EveryScene, DemoScenePathTest,
    ::testing::Values(SceneCase{"Ladybug176x208", enginebench::Scene::kLadybug, 176, 208},
                      SceneCase{"LitSphere176x208", enginebench::Scene::kSphere, 176, 208},
                      SceneCase{"TexturedCube176x208", enginebench::Scene::kCube, 176, 208},
                      SceneCase{"LitBall176x208", enginebench::Scene::kBall, 176, 208},
                      SceneCase{"PerspectiveField176x208", enginebench::Scene::kField, 176, 208},
                      SceneCase{"Ladybug640x480", enginebench::Scene::kLadybug, 640, 480},
                      SceneCase{"LitSphere640x480", enginebench::Scene::kSphere, 640, 480},
                      SceneCase{"TexturedCube640x480", enginebench::Scene::kCube, 640, 480},
                      SceneCase{"LitBall640x480", enginebench::Scene::kBall, 640, 480},
                      SceneCase{"PerspectiveField640x480", enginebench::Scene::kField, 640, 480}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Full-screen fills through every SIMD target the processor runs ----

struct FillCase {
  const char* name;
  // Read only when isScene is false; the scene cases leave it value-initialised.
  enginebench::Fill fill;
  enginebench::Scene scene;  // drawn instead of the fill when isScene
  bool isScene;
  bool affine = false;        // the fill without perspective correction
  // Any negative value keeps the fill's own mode, as the test applies this only when it is at
  // least 0.
  std::int32_t renderMode = -1;  // the fill in this mode instead of its own
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class SimdTargetPathTest : public ::testing::TestWithParam<FillCase> {
 protected:
  // The target is chosen through a free function and not on a rig, so the choice would outlive the
  // test and leak into the next one. TearDown also runs when an ASSERT leaves the body early.
  void TearDown() override { engine::useSpanKernelTarget(-1); }
};

// For each target, draws the same fill or scene through both paths over the same background and
// compares the two pictures. The reference is rendered anew each round.
TEST_P(SimdTargetPathTest, EveryTargetDrawsTheReferencePixels) {
  const FillCase& c = GetParam();
  const int targets = engine::spanKernelTargetCount();
  // With no targets reported the loop still runs once, with target 0, so the two paths are
  // compared on every machine; with three it runs 0, 1 and 2.
  for (int target = 0; target < (targets == 0 ? 1 : targets); ++target) {
    const char* name = engine::useSpanKernelTarget(target);
    // A new rig for each target, so no engine state or pixels carry over from the round before.
    enginebench::SceneRig rig(320, 240);
    std::string why;
    if (c.isScene) {
      ASSERT_TRUE(rig.setup(c.scene, &why)) << why;
      rig.turn(700);
    } else {
      rig.setupFill(c.fill);
      // The overrides follow setupFill because they replace settings that belong to the fill.
      if (c.affine) I3D_Enable(rig.i3d, Perspective_Correction, 0);
      if (c.renderMode >= 0) I3D_SetRenderMode(rig.i3d, c.renderMode);
    }
    std::vector<std::uint16_t> pictures[2];
    for (RasterPath path : {RasterPath::kReference, RasterPath::kFast}) {
      engine::engineOf(rig.i3d)->setRasterPath(path);
      // A patterned background, so blending reads something other than zero.
      for (int y = 0; y < 240; ++y) {
        // Rewritten before each path; otherwise the fast path would blend over the reference
        // picture. The cast keeps the low 16 bits: at (319, 239) the sum 344102 becomes 16422.
        for (int x = 0; x < 320; ++x) rig.dest->at(x, y) = static_cast<std::uint16_t>(x * 1021 + y * 77);
      }
      c.isScene ? rig.renderFrame() : rig.renderFill();
      pictures[path == RasterPath::kFast] = pixelsOf(rig.dest);
    }
    EXPECT_TRUE(samePixels(pictures[0], pictures[1], 320)) << "target " << name;
  }
}

// The empty braces fill whichever of fill and scene the case does not read. Trailing members left
// out take their defaults: perspective untouched and the fill's own render mode.
INSTANTIATE_TEST_SUITE_P(
    EveryFill, SimdTargetPathTest,
    ::testing::Values(
        FillCase{"TexturedPerspectiveFill", enginebench::Fill::kTexturedPerspective, {}, false},
        FillCase{"TexturedPerspectiveBlendedFill", enginebench::Fill::kTexturedPerspectiveBlended, {}, false},
        FillCase{"SmoothFill", enginebench::Fill::kSmooth, {}, false},
        FillCase{"TexturedAffineFill", enginebench::Fill::kTexturedPerspective, {}, false, true},
        FillCase{"TexturedAffineBlendedFill", enginebench::Fill::kTexturedPerspectiveBlended, {}, false, true},
        FillCase{"ReplaceAffineFill", enginebench::Fill::kTexturedPerspective, {}, false, true, TEXTURE_REPLACE},
        FillCase{"ReplacePerspectiveBlendedFill", enginebench::Fill::kTexturedPerspectiveBlended, {}, false, false,
                 TEXTURE_REPLACE},
        FillCase{"FlatTexturePerspectiveFill", enginebench::Fill::kTexturedPerspective, {}, false, false,
                 FLAT_TEXTURE_SHADING},
        FillCase{"FlatTexturePerspectiveBlendedFill", enginebench::Fill::kTexturedPerspectiveBlended, {}, false,
                 false, FLAT_TEXTURE_SHADING},
        FillCase{"PerspectiveFieldScene", {}, enginebench::Scene::kField, true},
        FillCase{"TexturedCubeScene", {}, enginebench::Scene::kCube, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Engine cases on a 96x80 destination ----

struct EngineCase {
  // A std::string, unlike the names above, because engineCases puts it together at run time.
  std::string name;
  std::int32_t renderMode;
  bool perspective;
  bool blend;
  std::int32_t wrap;  // texture wrap mode (both axes)
  int textureSize;    // square side; 0 for a 12x10 texture (wrapped by division)
  // Seeds the generator in triangles(), so a case yields the same triangles each time it is drawn.
  int seed;
  // Picks the branch of triangles() that builds the geometry; kClipRect also makes
  // expectReferencePixels set the clip rectangle.
  enum Kind {
    kRandom, kTiny, kTinyOnGrid, kSliver, kTinyMesh, kFan, kNearPlane, kGuardBand, kTallThin, kWrapQuad, kDeepQuad,
    kClipRect
  } kind;
  bool clipped = false;  // drawn inside a clip rectangle (always for kClipRect)
};

void PrintTo(const EngineCase& c, std::ostream* os) { *os << c.name; }

constexpr int kWidth = 96, kHeight = 80;

class EnginePathTest : public EngineFixture, public ::testing::WithParamInterface<EngineCase> {
 protected:
  // The base SetUp comes first, since every call after it works on the fixture's i3d. The settings
  // made here hold for both paths, as expectReferencePixels changes only the raster path and, for
  // some cases, the clip rectangle.
  void SetUp() override {
    EngineFixture::SetUp();
    useDestination(kWidth, kHeight);
    // One unit is one pixel at Z = 256; the origin is the top-left corner.
    I3D_SetScreenMapping(i3d, 4096, 4096, 0, 0);
    I3D_SetFocalLength(i3d, 256);
    // The range takes in the depths the cases use on purpose, such as 8 to 3000 in kDeepQuad,
    // while the corners of kNearPlane with negative Z fall outside it.
    I3D_SetViewDepth(i3d, 1, 3072);
    const EngineCase& c = GetParam();
    std::vector<std::uint32_t> palette(256);
    // A fixed seed apart from the case's own, so all cases share one palette and differ only in
    // settings and geometry.
    std::mt19937 rng(7);
    for (auto& p : palette) p = rng() & 0xFFFFFF;
    const int tw = c.textureSize ? c.textureSize : 12, th = c.textureSize ? c.textureSize : 10;
    texture_ = TestBitmap::indexed(tw, th, palette);
    for (int y = 0; y < th; ++y) {
      // The cast keeps the low 8 bits. A 16x16 texture uses each index from 0 to 255 once, and the
      // 12x10 one uses 0 to 119, so no two texels of a texture share an index and a wrong texel
      // fetch is likely to show.
      for (int x = 0; x < tw; ++x) texture_->indexAt(x, y) = static_cast<std::uint8_t>(y * tw + x);
    }
    const Texture t{0, 0, c.wrap, c.wrap, 200, texture_->bitmap()};
    ASSERT_EQ(I3D_SetTexture(i3d, &t), SUCCESS);
    I3D_SetRenderMode(i3d, c.renderMode);
    I3D_Enable(i3d, Perspective_Correction, c.perspective);
    I3D_Enable(i3d, Blending, c.blend);
    I3D_SetCullingMode(i3d, -1);
  }
  void TearDown() override {
    // The pointer stays null until SetUp has made the texture, hence the test. The release comes
    // before the base class takes its own state down.
    if (texture_ != nullptr) IBITMAP_Release(texture_->bitmap());
    EngineFixture::TearDown();
  }

  // Undoes the projection, so that callers can think in pixels: x = 40 at z = 512 gives 80 units,
  // which project back to 80 * 256 / 512 = 40. The colour and texture bytes are random, drawn anew
  // on every call, so two calls for the same point give different vertices.
  Vertex at(std::mt19937& rng, double x, double y, double z) {
    std::uniform_int_distribution<int> byte(0, 255);
    // Screen position (x, y) at depth z.
    return vertex(x * z / 256, y * z / 256, z, byte(rng), byte(rng), byte(rng), byte(rng), byte(rng),
                  byte(rng));
  }
  // Returns a plain list, three vertices to a triangle with no sharing. The generator restarts
  // from the case's seed on each call, so the result depends on the case alone.
  std::vector<Vertex> triangles() {
    const EngineCase& c = GetParam();
    std::mt19937 rng(c.seed);
    // Positions reach 8 pixels past each side of the screen, so some triangles straddle its
    // border. Depths begin at 40, well in front of the eye.
    std::uniform_real_distribution<double> sx(-8, kWidth + 8), sy(-8, kHeight + 8), sz(40, 900);
    std::vector<Vertex> out;
    switch (c.kind) {
      case EngineCase::kRandom:
        for (int i = 0; i < 60; ++i) {
          for (int k = 0; k < 3; ++k) out.push_back(at(rng, sx(rng), sy(rng), sz(rng)));
        }
        break;
      case EngineCase::kTiny: {
        // Sub-pixel to few-pixel triangles, as dense models produce.
        std::uniform_real_distribution<double> d(-2.5, 2.5);
        for (int i = 0; i < 600; ++i) {
          const double x = sx(rng), y = sy(rng), z = sz(rng);
          out.push_back(at(rng, x, y, z));
          // The depth offset stays within 7.5, so even from the smallest depth of 40 the corner
          // remains in front of the eye at 32.5.
          out.push_back(at(rng, x + d(rng), y + d(rng), z + 3 * d(rng)));
          out.push_back(at(rng, x + d(rng), y + d(rng), z + 3 * d(rng)));
        }
        break;
      }
      case EngineCase::kTinyOnGrid: {
        // Few-pixel triangles with corners on a quarter-pixel grid, so that
        // many pixel centres lie exactly on an edge or a corner.
        std::uniform_int_distribution<int> q(0, 4 * 88), d(-12, 12), zi(0, 1);
        for (int i = 0; i < 900; ++i) {
          // The scaling of y is done in whole numbers before the division by 4.0, which keeps y on
          // the quarter-pixel grid: a draw of 100 gives 7200 / 352 = 20 and so y = 5. Here x runs
          // from 0 to 88 and y from 0 to 18.
          const double x = q(rng) / 4.0, y = q(rng) * 72 / 352 / 4.0;
          // At these two depths the factor z / 256 in at() is exactly 1 or 2, so the corners get
          // no rounding there that would move them off the grid. All three corners share the depth
          // for the same reason.
          const double z = zi(rng) ? 256 : 512;
          out.push_back(at(rng, x, y, z));
          out.push_back(at(rng, x + d(rng) / 4.0, y + d(rng) / 4.0, z));
          out.push_back(at(rng, x + d(rng) / 4.0, y + d(rng) / 4.0, z));
        }
        break;
      }
      case EngineCase::kSliver: {
        // Long triangles under a pixel wide at every angle: rows of one
        // pixel or none, and spans of every length up to the long runs.
        std::uniform_real_distribution<double> len(1, 30), angle(0, 2 * M_PI), width(0.02, 0.9), along(0, 1);
        for (int i = 0; i < 400; ++i) {
          const double x = sx(rng), y = sy(rng), z = sz(rng), l = len(rng), a = angle(rng), w = width(rng);
          // (ux, uy) points along the sliver and (-uy, ux) across it. The third corner lies t
          // along the long side and w off it, so w, below 0.9, is the triangle's height. At angle
          // 0 the corners are (x, y), (x + l, y) and (x + t, y + w).
          const double ux = std::cos(a), uy = std::sin(a), t = along(rng) * l;
          out.push_back(at(rng, x, y, z));
          out.push_back(at(rng, x + l * ux, y + l * uy, z + 2 * l));
          out.push_back(at(rng, x + t * ux - w * uy, y + t * uy + w * ux, z + l));
        }
        break;
      }
      case EngineCase::kTinyMesh: {
        // A dense mesh past every side of the screen: triangles of one to a
        // few pixels sharing every edge, with corners at sub-pixel offsets
        // and some exactly on pixel centres.
        constexpr int kCols = 70, kRows = 60;
        std::uniform_int_distribution<int> jitter(-6, 6), onCentre(0, 3);
        std::vector<Vertex> grid;
        // Both loops include their upper bound, as 70 by 60 cells need 71 by 61 corners. At 1.5
        // pixels a step from -5 the mesh reaches about x = 100 and y = 85, beyond the 96x80 screen
        // even after the jitter of at most 0.375.
        for (int j = 0; j <= kRows; ++j) {
          for (int i = 0; i <= kCols; ++i) {
            double x = -5 + i * 1.5 + jitter(rng) / 16.0, y = -5 + j * 1.5 + jitter(rng) / 16.0;
            if (onCentre(rng) == 0) { x = std::floor(x) + 0.5; y = std::floor(y) + 0.5; }
            grid.push_back(at(rng, x, y, 200 + 3 * i + 2 * j));
          }
        }
        // The row stride is kCols + 1, the number of corners in a row. Corners are looked up and
        // not made again through at(), so neighbouring triangles get identical positions, depths
        // and colours along a shared edge.
        auto g = [&](int i, int j) { return grid[static_cast<std::size_t>(j) * (kCols + 1) + i]; };
        for (int j = 0; j < kRows; ++j) {
          for (int i = 0; i < kCols; ++i) {
            // Splits each cell along the diagonal from (i, j) to (i + 1, j + 1), both triangles
            // running the same way round. The whole mesh comes to 8400 triangles.
            for (const Vertex& v : {g(i, j), g(i + 1, j), g(i + 1, j + 1), g(i, j), g(i + 1, j + 1), g(i, j + 1)}) {
              out.push_back(v);
            }
          }
        }
        break;
      }
      case EngineCase::kFan: {
        // Thin triangles sharing every spoke, around an off-centre point.
        const double cx = 41.37, cy = 37.11, r = 36.3;
        for (int i = 0; i < 48; ++i) {
          const double a0 = i * 2 * M_PI / 48, a1 = (i + 1) * 2 * M_PI / 48;
          out.push_back(at(rng, cx, cy, 300));
          out.push_back(at(rng, cx + r * std::cos(a0), cy + r * std::sin(a0), 200 + 10 * i));
          // The depth 210 + 10 * i equals the next triangle's 200 + 10 * (i + 1), so neighbours
          // agree on the depth of their shared spoke; only the closing spoke, between the last
          // triangle and the first, has two depths. With blending on, a pixel drawn twice or
          // missed along a spoke changes the picture.
          out.push_back(at(rng, cx + r * std::cos(a1), cy + r * std::sin(a1), 210 + 10 * i));
        }
        break;
      }
      case EngineCase::kNearPlane:
        // Triangles reaching behind the eye, cut by the near plane.
        for (int i = 0; i < 20; ++i) {
          std::uniform_real_distribution<double> w(-300, 300);
          // Built with vertex() directly, since at() would scale the position by a negative depth.
          // This corner's Z runs from -50 to -240 while the other two lie at 40 or more, so each
          // triangle crosses the near plane.
          out.push_back(vertex(w(rng), w(rng), -50 - 10 * i, 255, 0, 0, 255, 0, 0));
          out.push_back(at(rng, sx(rng), sy(rng), sz(rng)));
          out.push_back(at(rng, sx(rng), sy(rng), sz(rng)));
        }
        break;
      case EngineCase::kGuardBand:
        // Huge triangles far beyond the screen on every side.
        for (int i = 0; i < 12; ++i) {
          std::uniform_real_distribution<double> far(-40000, 40000);
          out.push_back(at(rng, far(rng), far(rng), sz(rng)));
          out.push_back(at(rng, far(rng), far(rng), sz(rng)));
          // The third corner stays within 8 pixels of the screen, which ties each huge triangle to
          // the visible area.
          out.push_back(at(rng, sx(rng), sy(rng), sz(rng)));
        }
        break;
      case EngineCase::kTallThin: {
        // Triangles thousands of pixels tall within the screen's columns:
        // the edge walk starts far above the screen.
        std::uniform_real_distribution<double> far(4000, 40000), x(0, kWidth), d(-3, 3);
        for (int i = 0; i < 24; ++i) {
          const double x0 = x(rng), x1 = x(rng);
          // The first corner lies at least 4000 pixels above the top row and the second at least
          // 4000 below the bottom one. The third sits within 3 pixels of their middle column, at a
          // height on or near the screen.
          out.push_back(at(rng, x0, -far(rng), sz(rng)));
          out.push_back(at(rng, x1, kHeight + far(rng), sz(rng)));
          out.push_back(at(rng, (x0 + x1) / 2 + d(rng), sy(rng), sz(rng)));
        }
        break;
      }
      case EngineCase::kWrapQuad: {
        // A receding quad whose texture coordinates run far past the image.
        auto q = [&](double x, double y, double z, std::uint8_t u, std::uint8_t v) {
          return vertex(x * z / 256, y * z / 256, z, 230, 180, 90, 170, u, v);
        };
        // Two triangles that repeat the corners (2, 3) and (90, 77) with the same depth and
        // texture coordinates, so the diagonal is a shared edge. Nothing here is random, so the
        // seed has no effect on this shape.
        out = {q(2, 3, 100, 0, 0),    q(94, 6, 700, 255, 0),  q(90, 77, 650, 255, 255),
               q(2, 3, 100, 0, 0),    q(90, 77, 650, 255, 255), q(5, 70, 120, 0, 255)};
        break;
      }
      case EngineCase::kDeepQuad: {
        // A wall receding from Z 8 to 3000 along the rows, its texture
        // coordinates running across the whole image from the far corners:
        // along a span 1/Z changes so much that the bound its ends give on
        // the quotients is too loose for the walk without range tests.
        auto q = [&](double x, double y, double z, std::uint8_t u, std::uint8_t v) {
          return vertex(x * z / 256, y * z / 256, z, 250, 200, 120, 160, u, v);
        };
        // The triangles share the diagonal from (95, 4) to (3, 76). Between depths 8 and 3000, 1/Z
        // changes by a factor of 375 across the wall.
        out = {q(95, 4, 3000, 0, 0), q(93, 78, 3000, 0, 255), q(3, 76, 8, 255, 255),
               q(95, 4, 3000, 0, 0), q(3, 76, 8, 255, 255),   q(1, 2, 8, 255, 0)};
        break;
      }
      case EngineCase::kClipRect:
        // The same kind of triangles as kRandom, only fewer; what sets this case apart is the clip
        // rectangle set in expectReferencePixels.
        for (int i = 0; i < 40; ++i) {
          for (int k = 0; k < 3; ++k) out.push_back(at(rng, sx(rng), sy(rng), sz(rng)));
        }
        break;
    }
    return out;
  }
  // Draws the case through both paths and compares their pixels.
  void expectReferencePixels();
  TestBitmap* texture_ = nullptr;
};

// Builds the triangles once, then for each path restores the background, resets the frame, draws,
// renders and copies the pixels out. It returns void because the ASSERT inside it needs that.
void EnginePathTest::expectReferencePixels() {
  if (GetParam().kind == EngineCase::kClipRect || GetParam().clipped) {
    // Position followed by size: columns 13 to 63 and rows 9 to 45 remain drawable.
    const AEERect clip{13, 9, 51, 37};
    I3D_SetClipRect(i3d, &clip);
  }
  const std::vector<Vertex> tris = triangles();
  std::vector<std::uint16_t> pictures[2];
  for (RasterPath path : {RasterPath::kReference, RasterPath::kFast}) {
    engine::engineOf(i3d)->setRasterPath(path);
    // A patterned background, so blending reads something other than zero.
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) dest->at(x, y) = static_cast<std::uint16_t>(x * 1021 + y * 77);
    }
    // Each path starts from a reset frame, before its triangles are drawn; without it the second
    // path would not start from the same state as the first.
    I3D_ResetFrame(i3d);
    // A failure here leaves only this function, so a caller that loops over targets goes on to the
    // next one.
    ASSERT_EQ(drawTriangles(tris), SUCCESS);
    renderFrame();
    pictures[path == RasterPath::kFast] = pixelsOf(dest);
  }
  // Guards against an empty pass: if neither path drew anything, both pictures would hold the bare
  // pattern and match. Counting in the reference picture is enough, since the comparison below
  // ties the fast one to it.
  std::size_t touched = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      touched += pictures[0][static_cast<std::size_t>(y) * kWidth + x] != static_cast<std::uint16_t>(x * 1021 + y * 77);
    }
  }
  EXPECT_GT(touched, 0u) << "the case draws nothing";
  EXPECT_TRUE(samePixels(pictures[0], pictures[1], kWidth));
}

TEST_P(EnginePathTest, FastPathDrawsTheReferencePixels) { expectReferencePixels(); }

// The random cases through every SIMD target: overlapping triangles, so the
// runs' lanes partly fail the depth test.
class EveryTargetPathTest : public EnginePathTest {
 protected:
  // Resets the target chosen in the loop, which would otherwise stay in force for later tests, and
  // then lets the base class release the texture and the engine.
  void TearDown() override {
    engine::useSpanKernelTarget(-1);
    EnginePathTest::TearDown();
  }
};

TEST_P(EveryTargetPathTest, EveryTargetDrawsTheReferencePixels) {
  const int targets = engine::spanKernelTargetCount();
  for (int target = 0; target < (targets == 0 ? 1 : targets); ++target) {
    // Does two jobs: the argument selects the target, and the name it returns is attached to every
    // failure until the end of this round. Removing the trace would also remove the selection.
    SCOPED_TRACE(engine::useSpanKernelTarget(target));
    expectReferencePixels();
  }
}

// Builds the full list of 111 cases. The seeds are handed out in order from 1, so inserting a case
// changes the seed, and with it any random geometry and colours, of every case after it. Add new
// cases at the end to leave the others as they are.
std::vector<EngineCase> engineCases() {
  struct Mode { const char* name; std::int32_t mode; };
  const Mode modes[] = {{"Flat", FLAT_SHADING},
                        {"FlatTextureFast", FLAT_TEXTURE_FAST_SHADING},
                        {"FlatTexture", FLAT_TEXTURE_SHADING},
                        {"Smooth", SMOOTH_SHADING},
                        {"SmoothTextureFast", SMOOTH_TEXTURE_FAST_SHADING},
                        {"SmoothTexture", SMOOTH_TEXTURE_SHADING},
                        {"TextureReplace", TEXTURE_REPLACE}};
  std::vector<EngineCase> out;
  // The cases below pass an empty name in the braces, and it is replaced here. Names must be
  // unique, because they become test names.
  auto add = [&](std::string name, EngineCase c) {
    c.name = std::move(name);
    out.push_back(c);
  };
  int seed = 1;
  for (const Mode& m : modes) {
    for (int persp = 0; persp < 2; ++persp) {
      for (int blend = 0; blend < 2; ++blend) {
        // Produces suffixes such as SmoothTexturePerspectiveBlended. Seven modes, perspective on
        // or off and blending on or off give 28 suffixes, each used for one Random and one Tiny
        // case.
        const std::string suffix = std::string(m.name) + (persp ? "Perspective" : "") + (blend ? "Blended" : "");
        add("Random" + suffix, {"", m.mode, persp != 0, blend != 0, WRAP_REPEAT, 16, seed++, EngineCase::kRandom});
        add("Tiny" + suffix, {"", m.mode, persp != 0, blend != 0, WRAP_REPEAT, 16, seed++, EngineCase::kTiny});
      }
    }
  }
  add("EdgeRuleFanSmoothBlended", {"", SMOOTH_SHADING, false, true, WRAP_REPEAT, 16, seed++, EngineCase::kFan});
  add("EdgeRuleFanTexturePerspective", {"", SMOOTH_TEXTURE_SHADING, true, false, WRAP_REPEAT, 16, seed++, EngineCase::kFan});
  add("NearPlaneSmooth", {"", SMOOTH_SHADING, false, false, WRAP_REPEAT, 16, seed++, EngineCase::kNearPlane});
  add("NearPlaneTexturePerspective", {"", SMOOTH_TEXTURE_SHADING, true, false, WRAP_REPEAT, 16, seed++, EngineCase::kNearPlane});
  add("GuardBandSmooth", {"", SMOOTH_SHADING, false, false, WRAP_REPEAT, 16, seed++, EngineCase::kGuardBand});
  add("GuardBandTexturePerspectiveBlended", {"", SMOOTH_TEXTURE_SHADING, true, true, WRAP_REPEAT, 16, seed++, EngineCase::kGuardBand});
  add("ClipRectSmooth", {"", SMOOTH_SHADING, false, false, WRAP_REPEAT, 16, seed++, EngineCase::kClipRect});
  add("ClipRectTextureBlended", {"", FLAT_TEXTURE_SHADING, false, true, WRAP_REPEAT, 16, seed++, EngineCase::kClipRect});
  struct Wrap { const char* name; std::int32_t mode; };
  const Wrap wraps[] = {{"Repeat", WRAP_REPEAT}, {"Clamp", WRAP_CLAMP}, {"Mirror", WRAP_MIRROR}, {"Border", WRAP_BORDER}};
  for (const Wrap& w : wraps) {
    // Size 0 selects the 12x10 texture in SetUp. Each wrap mode thus meets both texture shapes,
    // with and without perspective, in names such as WrapMirrorOddSizePerspectiveReplace.
    for (int size : {16, 0}) {
      for (int persp = 0; persp < 2; ++persp) {
        const std::string name = std::string("Wrap") + w.name + (size ? "PowerOfTwo" : "OddSize") +
                                 (persp ? "Perspective" : "Affine");
        add(name + "Replace", {"", TEXTURE_REPLACE, persp != 0, false, w.mode, size, seed++, EngineCase::kWrapQuad});
        add(name + "ModulateBlended", {"", SMOOTH_TEXTURE_SHADING, persp != 0, true, w.mode, size, seed++, EngineCase::kWrapQuad});
      }
    }
  }
  // One flat colour over a receding quad: the flat perspective kernel draws
  // from the texture's table of modulated texels, also one with fewer texels
  // than a SIMD step.
  for (int size : {2, 4, 16}) {
    // A square side of 2, 4 or 16 makes 4, 16 or 256 texels.
    add("WrapQuadFlatTexturePerspectiveTexture" + std::to_string(size),
        {"", FLAT_TEXTURE_SHADING, true, false, WRAP_REPEAT, size, seed++, EngineCase::kWrapQuad});
  }
  add("TinyOnGridSmooth", {"", SMOOTH_SHADING, false, false, WRAP_REPEAT, 16, seed++, EngineCase::kTinyOnGrid});
  add("TinyOnGridFlat", {"", FLAT_SHADING, false, false, WRAP_REPEAT, 16, seed++, EngineCase::kTinyOnGrid});
  add("TinyOnGridSmoothTexturePerspective", {"", SMOOTH_TEXTURE_SHADING, true, false, WRAP_REPEAT, 16, seed++, EngineCase::kTinyOnGrid});
  add("SliverSmooth", {"", SMOOTH_SHADING, false, false, WRAP_REPEAT, 16, seed++, EngineCase::kSliver});
  add("SliverSmoothBlended", {"", SMOOTH_SHADING, false, true, WRAP_REPEAT, 16, seed++, EngineCase::kSliver});
  add("TinyMeshSmooth", {"", SMOOTH_SHADING, false, false, WRAP_REPEAT, 16, seed++, EngineCase::kTinyMesh});
  add("TinyMeshFlat", {"", FLAT_SHADING, false, false, WRAP_REPEAT, 16, seed++, EngineCase::kTinyMesh});
  // The trailing true sets clipped, so the mesh keeps its own geometry and is drawn inside the
  // clip rectangle.
  add("ClipRectTinyMeshSmooth", {"", SMOOTH_SHADING, false, false, WRAP_REPEAT, 16, seed++, EngineCase::kTinyMesh, true});
  add("TallThinSmooth", {"", SMOOTH_SHADING, false, false, WRAP_REPEAT, 16, seed++, EngineCase::kTallThin});
  add("DeepQuadTexturePerspective", {"", SMOOTH_TEXTURE_SHADING, true, false, WRAP_REPEAT, 16, seed++, EngineCase::kDeepQuad});
  add("DeepQuadFlatTexturePerspectiveBlended", {"", FLAT_TEXTURE_SHADING, true, true, WRAP_REPEAT, 16, seed++, EngineCase::kDeepQuad});
  add("DeepQuadReplacePerspective", {"", TEXTURE_REPLACE, true, false, WRAP_REPEAT, 16, seed++, EngineCase::kDeepQuad});
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryCase, EnginePathTest, ::testing::ValuesIn(engineCases()),
                         [](const auto& info) { return info.param.name; });

// Filters the full list instead of building its own, so these 28 cases keep the names, settings
// and seeds they have in EnginePathTest, and a failure in one suite can be looked up in the other.
std::vector<EngineCase> randomCases() {
  std::vector<EngineCase> out;
  for (const EngineCase& c : engineCases()) {
    if (c.kind == EngineCase::kRandom) out.push_back(c);
  }
  return out;
}

// The derived fixture is a suite of its own: it runs only the test declared on it, not the one
// inherited from EnginePathTest, and needs this separate instantiation.
INSTANTIATE_TEST_SUITE_P(RandomCases, EveryTargetPathTest, ::testing::ValuesIn(randomCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace enginetest
