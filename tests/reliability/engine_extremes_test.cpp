// The engine under extreme settings and geometry: whatever it is given, it
// writes only inside the clip rectangle and the destination (AddressSanitizer
// watches the buffers in the sanitizer build), and every frame ends with an
// outcome event.
#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

#include "applet/platform/i3dutil.h"
#include "engine_on_handset.h"

namespace reliability {
namespace {

// The coordinate limits. With 16 fraction bits, as kUnit has, kMax is just under 32768 units and
// kMin is exactly -32768.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kUnit = 1 << 16;

enum class Expect {
  kFillsClip,      // every pixel of clip (within the screen) drawn
  kDrawsNothing,   // no pixel changed
  kStaysInClip,    // possibly something, but only inside the clip
};

// What a case changes in the engine. A value is passed on only when its set flag is true, so the
// defaults here never reach the engine by themselves.
struct Settings {
  bool setFocal = false;
  std::uint16_t focal = 256;
  bool setDepth = false;
  std::uint16_t nearZ = 1, farZ = 3072;
  bool setMapping = false;
  std::int32_t sx = 4096, sy = 4096, sfx = 88, sfy = 104;
  bool setClip = false;
  AEERect clip{0, 0, 0, 0};
};

// The number of corners selects the drawing call: draw() takes 4 as a quad and treats anything
// else as a single triangle.
struct ExtremeCase {
  const char* name;
  Settings settings;
  std::vector<Vertex> corners;  // a quad (4) or one triangle (3)
  Expect expect;
};

void PrintTo(const ExtremeCase& c, std::ostream* os) { *os << c.name; }

Vertex V(std::int32_t x, std::int32_t y, std::int32_t z) { return MakeVertex(x, y, z); }

// A square facing the viewer, its corners listed in order around the edge. half must not be kMin,
// whose negation does not fit 32 bits, so the case that needs kMin lists its corners itself.
std::vector<Vertex> Quad(std::int32_t half, std::int32_t z) {
  return {V(-half, -half, z), V(half, -half, z), V(half, half, z), V(-half, half, z)};
}

// Each of these helpers starts from a Settings with all flags off and turns on one, so a case
// built with it varies a single setting.
Settings Focal(std::uint16_t f) {
  Settings s;
  s.setFocal = true;
  s.focal = f;
  return s;
}
Settings Depth(std::uint16_t nearZ, std::uint16_t farZ) {
  Settings s;
  s.setDepth = true;
  s.nearZ = nearZ;
  s.farZ = farZ;
  return s;
}
Settings Mapping(std::int32_t sx, std::int32_t sy, std::int32_t sfx, std::int32_t sfy) {
  Settings s;
  s.setMapping = true;
  s.sx = sx;
  s.sy = sy;
  s.sfx = sfx;
  s.sfy = sfy;
  return s;
}
Settings Clip(int16 x, int16 y, int16 dx, int16 dy) {
  Settings s;
  s.setClip = true;
  s.clip = AEERect{x, y, dx, dy};
  return s;
}

// The quad used when a setting, not the geometry, is under test. It must stay above kCases, which
// copies it, because objects in one source file are initialized in order of definition.
const std::vector<Vertex> kCovering = Quad(100 * kUnit, 10 * kUnit);

// Each row expects an exact result where the outcome is clear, and kStaysInClip where only the
// limits of the drawing are checked.
const ExtremeCase kCases[] = {
    // Coordinates.
    {"HugeCoordinatesNearTheEye", {}, Quad(kMax, 10 * kUnit), Expect::kFillsClip},
    {"HugeCoordinatesFarAway", Depth(1, 65535), Quad(kMax, kMax), Expect::kFillsClip},
    {"MostNegativeCoordinates", {},
     {V(kMin, kMin, 10 * kUnit), V(kMax, kMin, 10 * kUnit), V(kMax, kMax, 10 * kUnit),
      V(kMin, kMax, 10 * kUnit)},
     Expect::kFillsClip},
    {"CornersBehindTheEye", {},
     {V(0, 0, 10 * kUnit), V(kMax, 0, kMin), V(0, kMax, kMin)}, Expect::kStaysInClip},
    {"AllBehindTheEye", {}, Quad(100 * kUnit, kMin), Expect::kDrawsNothing},
    {"OnTheEyePlane", {}, Quad(100 * kUnit, 0), Expect::kDrawsNothing},
    {"TinyTriangle", {}, {V(0, 0, 10 * kUnit), V(1, 0, 10 * kUnit), V(0, 1, 10 * kUnit)},
     Expect::kStaysInClip},
    {"AllCornersOnePoint", {}, {V(3, 3, kUnit), V(3, 3, kUnit), V(3, 3, kUnit)},
     Expect::kDrawsNothing},
    {"CollinearAcrossTheScreen", {},
     {V(kMin, kMin, 10 * kUnit), V(0, 0, 10 * kUnit), V(kMax, kMax, 10 * kUnit)},
     Expect::kDrawsNothing},
    {"EnormousTriangle", {},
     {V(kMin, kMin, 2 * kUnit), V(kMax, kMin, 2 * kUnit), V(0, kMax, 2 * kUnit)},
     Expect::kFillsClip},
    // Focal length.
    {"FocalLengthOne", Focal(1), kCovering, Expect::kStaysInClip},
    {"FocalLengthOneHugeQuad", Focal(1), Quad(kMax, kUnit), Expect::kFillsClip},
    {"FocalLength32767", Focal(32767), Quad(kUnit, 100 * kUnit), Expect::kFillsClip},
    {"FocalLength65535HugeQuad", Focal(65535), Quad(kMax, kUnit), Expect::kFillsClip},
    {"FocalLengthZero", Focal(0), kCovering, Expect::kDrawsNothing},
    // View depth.
    {"NearBeyondFar", Depth(3000, 10), kCovering, Expect::kDrawsNothing},
    {"NearAtMaxFarZero", Depth(65535, 0), Quad(kMax, kMax), Expect::kDrawsNothing},
    {"NearEqualsFarOnTheQuad", Depth(10, 10), kCovering, Expect::kStaysInClip},
    {"NearZeroFarMax", Depth(0, 65535), Quad(kMax, kUnit / 256), Expect::kStaysInClip},
    // Screen mapping.
    {"OriginFarRightBelow", Mapping(4096, 4096, 100000, 100000), kCovering, Expect::kDrawsNothing},
    {"OriginAtTheLimits", Mapping(4096, 4096, kMax, kMin), Quad(kMax, kUnit), Expect::kStaysInClip},
    {"ScaleAtTheLimits", Mapping(kMin, kMax, 88, 104), kCovering, Expect::kFillsClip},
    {"ScaleZero", Mapping(0, 0, 88, 104), kCovering, Expect::kDrawsNothing},
    {"EverythingAtTheLimits", Mapping(kMax, kMin, kMin, kMax), Quad(kMax, kUnit),
     Expect::kStaysInClip},
    // Clip rectangle.
    {"ClipPartlyOffTopLeft", Clip(-50, -60, 100, 120), kCovering, Expect::kFillsClip},
    {"ClipPartlyOffBottomRight", Clip(150, 180, 100, 100), kCovering, Expect::kFillsClip},
    {"ClipLargerThanScreen", Clip(-32768, -32768, 32767, 32767), kCovering,
     Expect::kDrawsNothing},  // ends at -1
    {"ClipWhollyOff", Clip(200, 300, 50, 50), kCovering, Expect::kDrawsNothing},
    {"ClipWhollyOffNegative", Clip(-100, -100, 50, 50), kCovering, Expect::kDrawsNothing},
    {"ClipZeroSize", Clip(10, 10, 0, 0), kCovering, Expect::kDrawsNothing},
    {"ClipZeroWidth", Clip(10, 10, 0, 100), kCovering, Expect::kDrawsNothing},
    {"ClipNegativeSize", Clip(100, 100, -50, -50), kCovering, Expect::kDrawsNothing},
    {"ClipEndPastInt16", Clip(32767, 32767, 32767, 32767), kCovering, Expect::kDrawsNothing},
    {"ClipOnePixel", Clip(175, 207, 1, 1), kCovering, Expect::kFillsClip},
};

class ExtremeInputTest : public EngineOnHandset,
                         public ::testing::WithParamInterface<ExtremeCase> {
 protected:
  // ASSERT leaves only this function when a setter fails, so the caller has to check
  // HasFatalFailure() before it goes on.
  void apply(const Settings& s) {
    if (s.setFocal) {
      ASSERT_EQ(I3D_SetFocalLength(i3d, s.focal), SUCCESS);
    }
    if (s.setDepth) {
      ASSERT_EQ(I3D_SetViewDepth(i3d, s.nearZ, s.farZ), SUCCESS);
    }
    if (s.setMapping) {
      ASSERT_EQ(I3D_SetScreenMapping(i3d, s.sx, s.sy, s.sfx, s.sfy), SUCCESS);
    }
    if (s.setClip) {
      ASSERT_EQ(I3D_SetClipRect(i3d, &s.clip), SUCCESS);
    }
  }

  // The clip as it should act: the rectangle within the screen.
  Region clipRegion(const Settings& s) const {
    if (!s.setClip) return screen();
    const int x0 = s.clip.x, y0 = s.clip.y;
    // The sums are done in int, so 32767 + 32767 gives 65534 rather than wrapping in 16 bits. A
    // negative size counts as zero, which leaves an empty region.
    const int x1 = x0 + (s.clip.dx > 0 ? s.clip.dx : 0), y1 = y0 + (s.clip.dy > 0 ? s.clip.dy : 0);
    // Each edge is cut to the screen separately: the clip (-50, -60, 100, 120) becomes 0 to 50 by
    // 0 to 60, or 3000 pixels. A clip wholly outside comes out with its edges crossed, and callers
    // must treat that as empty.
    return {x0 < 0 ? 0 : x0, y0 < 0 ? 0 : y0, x1 > width ? width : x1, y1 > height ? height : y1};
  }

  int draw(const std::vector<Vertex>& corners) {
    if (corners.size() == 4) return drawQuad(corners);
    static constexpr std::uint16_t kTriangle[] = {0, 1, 2};
    return I3D_DrawTriangles(i3d, corners.data(), kTriangle, 1, 3);
  }
};

TEST_P(ExtremeInputTest, DrawsOnlyInsideTheClipAndFinishesTheFrame) {
  const ExtremeCase& c = GetParam();
  apply(c.settings);
  if (HasFatalFailure()) return;
  const Region clip = clipRegion(c.settings);
  // Both sides are compared before multiplying because crossed edges give two negative lengths,
  // and their product would be a large positive area.
  const int clipArea = clip.x0 < clip.x1 && clip.y0 < clip.y1
                           ? (clip.x1 - clip.x0) * (clip.y1 - clip.y0)
                           : 0;

  // Twice over: the second frame runs on what the first left behind
  // (depth buffer, frame store).
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    // Painting again on each pass makes the counts below show what this pass drew, not what the
    // first one left on the screen.
    paintDevice();
    I3D_ResetFrame(i3d);
    ASSERT_EQ(draw(c.corners), SUCCESS);
    const FrameEvent outcome = renderFrame();
    // Cases that draw nothing must finish their frame as well, so this is checked before the
    // expectations differ.
    EXPECT_EQ(outcome.type, FRAME_EVENT_DONE);
    EXPECT_EQ(changedOutside(clip), 0);
    const int inside = changedInside(clip);
    switch (c.expect) {
      case Expect::kFillsClip:
        // Guards the table itself: with an empty clip, a kFillsClip case would pass by comparing 0
        // with 0.
        ASSERT_GT(clipArea, 0);
        EXPECT_EQ(inside, clipArea);
        break;
      case Expect::kDrawsNothing:
        EXPECT_EQ(inside, 0);
        break;
      // Nothing more to check, since changedOutside above already covers this expectation.
      case Expect::kStaysInClip:
        break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engine, ExtremeInputTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Vertex work on values at the ends of the range: no overflow trap, and the
// results still draw cleanly.
TEST_F(EngineOnHandset, TransformAndLightingTakeTheWholeRange) {
  // All entries at one limit push the sums in a single direction, while the mixed matrix lets
  // large terms of both signs meet zeros.
  const Matrix extremes[] = {
      {{kMax, kMax, kMax, kMax, kMax, kMax, kMax, kMax, kMax, kMax, kMax, kMax}},
      {{kMin, kMin, kMin, kMin, kMin, kMin, kMin, kMin, kMin, kMin, kMin, kMin}},
      {{kMax, kMin, 0, kMax, kMin, kMax, 0, kMin, 0, 0, kMin, kMax}},
  };
  const Vector in[] = {{kMax, kMax, kMax}, {kMin, kMin, kMin}, {kMax, kMin, 0}, {0, 0, 0}};
  for (const Matrix& m : extremes) {
    ASSERT_EQ(I3D_SetModelViewTransform(i3d, &m), SUCCESS);
    // Every vertex starts red, so the colour check after the transform shows whether anything
    // besides the position was written.
    std::vector<Vertex> out(4, V(0, 0, 0));
    ASSERT_EQ(I3D_TransformVertices(i3d, out.data(), in, 4), SUCCESS);
    for (const Vertex& v : out) EXPECT_EQ(v.r, kRed);  // only positions are written
    static constexpr std::uint16_t kIndices[] = {0, 1, 2, 0, 2, 3};
    std::vector<VertexNormal> normals(4);
    // The normals come from the untransformed input, so its extreme values reach this step
    // directly. The lighting below then uses those normals on the transformed vertices.
    ASSERT_EQ(I3D_ComputeNormals(i3d, normals.data(), kIndices, 2,
                                 in, PRIM_TRIANGLE_LIST), SUCCESS);
    ASSERT_EQ(I3D_LightVertices(i3d, out.data(), kIndices, 4, normals.data(), PRIM_TRIANGLE_LIST),
              SUCCESS);
    paintDevice();
    I3D_ResetFrame(i3d);
    ASSERT_EQ(I3D_DrawTriangles(i3d, out.data(), kIndices, 2, 4), SUCCESS);
    // No coverage is expected from such matrices, only that the frame completes and nothing lands
    // outside the screen.
    EXPECT_EQ(renderFrame().type, FRAME_EVENT_DONE);
    EXPECT_EQ(changedOutside(screen()), 0);
  }
}

// Indices that name no vertex are refused before anything is read from them.
TEST_F(EngineOnHandset, AnIndexPastTheVerticesIsRefused) {
  // Four corners make 0 to 3 the valid indices, so 4 is the first bad one and 65535 the largest a
  // 16-bit index can hold.
  const std::vector<Vertex> corners = coveringQuad();
  struct Case {
    int32 prim;
    std::vector<std::uint16_t> indices;
    std::uint32_t triangles;
  };
  // A list uses three indices per triangle, a strip or fan two more than its triangles. The bad
  // index comes last in the lists and the strip and first in the fan, so checking only one end
  // would miss a case.
  const Case cases[] = {
      {PRIM_TRIANGLE_LIST, {0, 1, 4}, 1},
      {PRIM_TRIANGLE_LIST, {0, 1, 2, 0, 2, 65535}, 2},
      {PRIM_TRIANGLE_STRIP, {0, 1, 2, 3, 7}, 3},
      {PRIM_TRIANGLE_FAN, {4, 0, 1}, 1},
  };
  for (const Case& c : cases) {
    I3D_ResetFrame(i3d);
    paintDevice();
    int status = SUCCESS;
    if (c.prim == PRIM_TRIANGLE_LIST)
      status = I3D_DrawTriangles(i3d, corners.data(), c.indices.data(), c.triangles, 4);
    else if (c.prim == PRIM_TRIANGLE_STRIP)
      status = I3D_DrawTriangleStrip(i3d, corners.data(), c.indices.data(), c.triangles, 4);
    else
      status = I3D_DrawTriangleFan(i3d, corners.data(), c.indices.data(), c.triangles, 4);
    EXPECT_EQ(status, EBADPARM) << c.prim;
    // A refused draw must not block the frame, which still has to finish normally.
    EXPECT_EQ(renderFrame().type, FRAME_EVENT_DONE);
    // The second list begins with the valid triangle 0, 1, 2, so an unchanged screen shows that
    // the call is refused as a whole and not partly drawn.
    EXPECT_EQ(changedInside(screen()), 0) << c.prim;
  }
}

}  // namespace
}  // namespace reliability
