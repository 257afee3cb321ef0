// Nothing is allocated while frames are drawn: once a scene has run a frame,
// further frames make no heap allocation at all.
#include <gtest/gtest.h>

#include <vector>

#include "applet/platform/i3dmodel.h"
#include "demo_meshes.h"
#include "engine/frame_store.h"
#include "engine/i3d_model.h"
#include "engine_fixture.h"
#include "tests/allocation_counter.h"

namespace enginetest {
namespace {

using AllocationTest = EngineFixture;

// Draws a smooth-shaded ball, a textured cube and, if its file loads, a model in each frame, so
// that several drawing paths come under the count.
TEST_F(AllocationTest, SteadyFramesAllocateNothing) {
  useDestination(176, 208);
  DemoMesh ball = buildBall(util);
  DemoMesh cube = buildCube();
  ASSERT_EQ(submitMesh(i3d, ball), SUCCESS);
  void* p = nullptr;
  ASSERT_EQ(engine::CreateI3DModel(host, &p), SUCCESS);
  auto* model = static_cast<I3DModel*>(p);
  const bool haveModel = I3DModel_Load(model, "sphere.vxm") == SUCCESS;
  Matrix m;
  I3DUtil_SetIdentityMatrix(util, &m);
  const Vector t{0, 0, 0xC80000};
  I3DUtil_SetTranslationMatrix(util, &t, &m);
  I3D_SetCullingMode(i3d, 1);
  I3D_Enable(i3d, Blending, 1);
  I3D_Enable(i3d, Perspective_Correction, 1);
  // Reserved ahead so that recording frame events does not make this vector grow, which would
  // count as an allocation.
  events.reserve(64);
  auto frame = [&] {
    I3D_ResetFrame(i3d);
    I3D_SetRenderMode(i3d, SMOOTH_SHADING);
    drawMesh(i3d, ball, m, true);
    I3D_SetRenderMode(i3d, TEXTURE_REPLACE);
    drawMesh(i3d, cube, m, false);
    if (haveModel) {
      I3DModel_SetModelViewTransform(model, &m, -1);
      I3DModel_Draw(model, i3d);
    }
    I3D_StartFrame(i3d);
    host.advance(10);
  };
  // Warm-up frames: buffers that grow on first use do so here, before the baseline is read.
  frame();
  frame();
  const long before = testsupport::allocationsSoFar();
  for (int i = 0; i < 10; ++i) frame();
  // Only the difference over the ten frames counts, so whatever the setup allocated does not
  // matter.
  EXPECT_EQ(testsupport::allocationsSoFar() - before, 0);
  I3DModel_Release(model);
}

// Draws half as many triangles again as the store first holds, so the first frame has to grow it
// and the three after it must reuse that space.
TEST_F(AllocationTest, AFrameBeyondTheFirstStoreSizeAllocatesOnlyWhileTheStoreGrows) {
  const Vertex tri[3] = {vertex(1, 1, 256), vertex(1, 9, 256), vertex(9, 9, 256)};
  const std::uint32_t count = engine::FrameStore::kFirstCapacity * 3 / 2;
  std::vector<std::uint16_t> indices(static_cast<std::size_t>(count) * 3);
  // The indices repeat 0, 1, 2, so three vertices serve for all the triangles, however many the
  // capacity asks for.
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint16_t>(i % 3);
  events.reserve(64);
  auto frame = [&] {
    I3D_ResetFrame(i3d);
    EXPECT_EQ(I3D_DrawTriangles(i3d, tri, indices.data(), count, 3), SUCCESS);
    I3D_StartFrame(i3d);
    host.advance(10);
  };
  frame();
  const long before = testsupport::allocationsSoFar();
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(testsupport::allocationsSoFar() - before, 0);
  int done = 0;
  for (const FrameEvent& e : events) {
    EXPECT_NE(e.type, FRAME_EVENT_ERROR);
    done += e.type == FRAME_EVENT_DONE;
  }
  // One done event for the warm-up frame and one for each of the three counted ones; this shows
  // that the large frames were really finished.
  EXPECT_EQ(done, 4);
}

}  // namespace
}  // namespace enginetest
