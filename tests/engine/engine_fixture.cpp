/*
 * Gives each test an engine, its utility object and an RGB565 destination on a virtual host, and
 * at the end checks the bitmap's guards and references and the count of live engines. renderFrame
 * starts a frame and runs the host's queue, through which onFrame receives each event and stores a
 * copy for the test.
 */
#include "engine_fixture.h"

#include <cmath>
#include <string>

#include "engine/i3d_engine.h"
#include "engine/i3d_util.h"

namespace enginetest {

void EngineFixture::SetUp() {
  void* p = nullptr;
  ASSERT_EQ(engine::CreateI3D(host, &p), SUCCESS);
  i3d = static_cast<I3D*>(p);
  ASSERT_EQ(engine::CreateI3DUtil(host, &p), SUCCESS);
  util = static_cast<I3DUtil*>(p);
  I3D_SetFrameCallback(i3d, &EngineFixture::onFrame, this);
  useDestination(64, 64);
}

void EngineFixture::TearDown() {
  // Either pointer is null if SetUp stopped early, and a test that releases the engine itself must
  // null i3d. The engine goes first so that its hold on the bitmap is gone before the count of one
  // is checked.
  if (i3d != nullptr) I3D_Release(i3d);
  if (util != nullptr) I3DUtil_Release(util);
  if (dest != nullptr) {
    EXPECT_TRUE(dest->guardsIntact()) << "pixels written outside the destination";
    EXPECT_EQ(dest->references(), 1u) << "the engine kept or lost a reference";
    IBITMAP_Release(dest->bitmap());
  }
  EXPECT_EQ(host.live("I3D"), 0);
}

void EngineFixture::useDestination(int width, int height) {
  TestBitmap* next = TestBitmap::rgb565(width, height);
  // The engine takes the new bitmap before the old one is released. The old guards are checked
  // here because TearDown sees only the last destination.
  ASSERT_EQ(I3D_SetDestination(i3d, next->bitmap()), SUCCESS);
  if (dest != nullptr) {
    EXPECT_TRUE(dest->guardsIntact());
    IBITMAP_Release(dest->bitmap());
  }
  dest = next;
}

void EngineFixture::renderFrame() {
  ASSERT_EQ(I3D_StartFrame(i3d), SUCCESS);
  // The clock stays put, so timers set for later do not run.
  host.runDue();
}

int EngineFixture::drawTriangles(const std::vector<Vertex>& vertices) {
  std::vector<std::uint16_t> indices(vertices.size());
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint16_t>(i);
  return I3D_DrawTriangles(i3d, vertices.data(), indices.data(),
                           static_cast<std::uint32_t>(vertices.size() / 3),
                           static_cast<std::uint32_t>(vertices.size()));
}

Vertex EngineFixture::vertex(double x, double y, double z, std::uint8_t r, std::uint8_t g,
                             std::uint8_t b, std::uint8_t a, std::uint8_t u, std::uint8_t v) {
  Vertex out{};
  // Coordinates become 16.16 fixed point, rounded to nearest: 1.5 gives 98304.
  out.x = static_cast<std::int32_t>(std::lround(x * 65536));
  out.y = static_cast<std::int32_t>(std::lround(y * 65536));
  out.z = static_cast<std::int32_t>(std::lround(z * 65536));
  out.r = r; out.g = g; out.b = b; out.a = a; out.u = u; out.v = v;
  return out;
}

int EngineFixture::countPixels(std::uint16_t colour) const {
  int n = 0;
  for (int y = 0; y < dest->height(); ++y) {
    for (int x = 0; x < dest->width(); ++x) n += dest->at(x, y) == colour;
  }
  return n;
}

void EngineFixture::save(const char* name) const {
  dest->savePng((std::string(QUANDRIX_TEST_OUTPUT_DIR) + "/" + name).c_str());
}

void EngineFixture::onFrame(void* context, const FrameEvent* event) {
  static_cast<EngineFixture*>(context)->events.push_back(*event);
}

}  // namespace enginetest
