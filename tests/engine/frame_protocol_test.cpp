// The frame protocol: frame events arrive through the host's loop after
// StartFrame returns; errors as type 4; animation events while frames run.
#include <gtest/gtest.h>

#include "engine/frame_store.h"
#include "engine/i3d_engine.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

class FrameProtocolTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    I3D_SetScreenMapping(i3d, 4096, 4096, 0, 0);
    I3D_ResetFrame(i3d);
  }
  std::vector<Vertex> smallTriangle() {
    return {vertex(1, 1, 256), vertex(1, 9, 256), vertex(9, 9, 256)};
  }
};

TEST_F(FrameProtocolTest, FrameDoneArrivesOnlyThroughTheLoop) {
  drawTriangles(smallTriangle());
  ASSERT_EQ(I3D_StartFrame(i3d), SUCCESS);
  EXPECT_TRUE(events.empty()) << "frame event delivered inside StartFrame";
  EXPECT_EQ(host.framesStarted, 1);
  EXPECT_NE(dest->at(2, 7), 0) << "the frame is on the destination when StartFrame returns";
  host.runDue();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, FRAME_EVENT_DONE);
  // ResetFrame drops the previous frame's triangles.
  dest->fill(0);
  I3D_ResetFrame(i3d);
  renderFrame();
  EXPECT_EQ(countPixels(0), 64 * 64);
}

TEST_F(FrameProtocolTest, FailedFramesReportType4WithACode) {
  // No destination.
  I3D_SetDestination(i3d, nullptr);
  renderFrame();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, FRAME_EVENT_ERROR);
  EXPECT_EQ(events[0].errorCode, engine::kFrameErrorNoDestination);

  // More triangles than the frame store holds, and it cannot grow: the draw
  // says so and the frame fails.
  useDestination(64, 64);
  events.clear();
  const std::vector<Vertex> tri = smallTriangle();
  const std::uint32_t count = engine::FrameStore::kFirstCapacity + 1;
  host.failNext(engine::FrameStore::kGrowthFault, ENOMEMORY);
  std::vector<std::uint16_t> indices(static_cast<std::size_t>(count) * 3);
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint16_t>(i % 3);
  I3D_ResetFrame(i3d);
  EXPECT_EQ(I3D_DrawTriangles(i3d, tri.data(), indices.data(), count, 3), ENOMEMORY);
  renderFrame();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, FRAME_EVENT_ERROR);
  EXPECT_EQ(events[0].errorCode, engine::kFrameErrorOverflow);
  // The next frame is fine again.
  I3D_ResetFrame(i3d);
  drawTriangles(tri);
  renderFrame();
  EXPECT_EQ(events.back().type, FRAME_EVENT_DONE);

  // A faulted StartFrame returns the status and posts nothing.
  events.clear();
  host.failNext("I3D_StartFrame", 9);
  EXPECT_EQ(I3D_StartFrame(i3d), 9);
  host.runDue();
  EXPECT_TRUE(events.empty());
  // Out-of-range indices are refused before anything is added.
  const std::uint16_t bad[3] = {0, 1, 3};
  EXPECT_EQ(I3D_DrawTriangles(i3d, tri.data(), bad, 1, 3), EBADPARM);
}

TEST_F(FrameProtocolTest, AnimationEventsRunWhileFramesAreRendered) {
  auto animations = [&] {
    int n = 0;
    for (const FrameEvent& e : events) n += e.type == FRAME_EVENT_ANIMATE;
    return n;
  };
  // A frame every 10 ms for 200 ms, as the applet's loop does.
  for (int i = 0; i < 20; ++i) {
    I3D_ResetFrame(i3d);
    ASSERT_EQ(I3D_StartFrame(i3d), SUCCESS);
    host.advance(10);
  }
  EXPECT_NEAR(animations(), 200 / engine::kAnimationPeriodMs, 1);
  // Once frames stop, so do the animation events.
  host.advance(1000);
  const int after = animations();
  host.advance(1000);
  EXPECT_EQ(animations(), after);
  EXPECT_EQ(host.pending(), 0u);
  EXPECT_LE(after, 200 / engine::kAnimationPeriodMs + 1 + static_cast<int>(engine::kAnimationIdleMs) / engine::kAnimationPeriodMs + 1);
}

TEST_F(FrameProtocolTest, ReleasingTheEngineCancelsWhatItPosted) {
  ASSERT_EQ(I3D_StartFrame(i3d), SUCCESS);
  EXPECT_GT(host.pending(), 0u);
  I3D_Release(i3d);
  i3d = nullptr;
  EXPECT_EQ(host.pending(), 0u);
  host.advance(100);
  EXPECT_TRUE(events.empty());
}

TEST_F(FrameProtocolTest, PropertiesRoundTripWithSensibleDefaults) {
  void* p = nullptr;
  ASSERT_EQ(engine::CreateI3D(host, &p), SUCCESS);
  I3D* fresh = static_cast<I3D*>(p);
  int32 mode = -5;
  uint16 f = 0, n = 0, fa = 0;
  I3D_GetRenderMode(fresh, &mode);
  EXPECT_EQ(mode, SMOOTH_SHADING);
  I3D_GetCullingMode(fresh, &mode);
  EXPECT_EQ(mode, -1);
  I3D_GetFocalLength(fresh, &f);
  EXPECT_EQ(f, 256);
  I3D_GetViewDepth(fresh, &n, &fa);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(fa, 3072);
  I3D_Release(fresh);

  // Set then get, each property.
  EXPECT_EQ(I3D_SetRenderMode(i3d, FLAT_TEXTURE_SHADING), SUCCESS);
  I3D_GetRenderMode(i3d, &mode);
  EXPECT_EQ(mode, FLAT_TEXTURE_SHADING);
  EXPECT_EQ(I3D_SetRenderMode(i3d, 7), EBADPARM);
  EXPECT_EQ(I3D_SetViewDepth(i3d, 65535, 2), SUCCESS);
  I3D_GetViewDepth(i3d, &n, &fa);
  EXPECT_EQ(n, 65535);
  EXPECT_EQ(fa, 2);
  const AEERect rc{-3, 4, 500, 6};
  I3D_SetClipRect(i3d, &rc);
  AEERect got{};
  I3D_GetClipRect(i3d, &got);
  EXPECT_EQ(got.x, -3);
  EXPECT_EQ(got.dx, 500);
  I3D_SetScreenMapping(i3d, -7, INT32_MAX, INT32_MIN, 9);
  int32 a, b, c, d;
  I3D_GetScreenMapping(i3d, &a, &b, &c, &d);
  EXPECT_EQ(a, -7);
  EXPECT_EQ(b, INT32_MAX);
  EXPECT_EQ(c, INT32_MIN);
  EXPECT_EQ(d, 9);
  const Light l1{LIGHT_SPECULAR, {1, 2, 3, 4}, {5, 6, 7}};
  I3D_SetLight(i3d, &l1);
  Light back{};
  ASSERT_EQ(I3D_GetLight(i3d, LIGHT_SPECULAR, &back), SUCCESS);
  EXPECT_EQ(back.which, LIGHT_SPECULAR);
  EXPECT_EQ(back.color.a, 4);
  EXPECT_EQ(back.direction.z, 7);
  EXPECT_EQ(I3D_GetLight(i3d, 2, &back), EBADPARM);
  const Material m{{9, 8, 7, 6}, 5, 4};
  I3D_SetMaterial(i3d, &m);
  Material mb{};
  I3D_GetMaterial(i3d, &mb);
  EXPECT_EQ(mb.color.r, 9);
  EXPECT_EQ(mb.emissive, 4);
  EXPECT_EQ(I3D_SetLightingMode(i3d, 4), EBADPARM);
  Matrix mv{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}, mvb{};
  I3D_SetModelViewTransform(i3d, &mv);
  I3D_GetModelViewTransform(i3d, &mvb);
  EXPECT_EQ(mvb.m[11], 12);
  // A faulted property operation fails by its own name and changes nothing.
  host.failNext("I3D_SetFocalLength", 3);
  EXPECT_EQ(I3D_SetFocalLength(i3d, 10), 3);
  I3D_GetFocalLength(i3d, &f);
  EXPECT_EQ(f, 256);
}

}  // namespace
}  // namespace enginetest
