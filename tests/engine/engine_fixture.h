// The engine on its own test host, rendering into a real RGB565 bitmap.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "applet/platform/i3d.h"
#include "applet/platform/i3dutil.h"
#include "engine_test_host.h"
#include "test_bitmap.h"

namespace enginetest {

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Replaces the destination (width x height, cleared to 0).
  void useDestination(int width, int height);
  // StartFrame, then one turn of the host loop.
  void renderFrame();
  // Draws one triangle list of the given vertices (indices 0, 1, 2, ...).
  int drawTriangles(const std::vector<Vertex>& vertices);
  static Vertex vertex(double x, double y, double z, std::uint8_t r = 255, std::uint8_t g = 255,
                       std::uint8_t b = 255, std::uint8_t a = 255, std::uint8_t u = 0,
                       std::uint8_t v = 0);
  int countPixels(std::uint16_t colour) const;
  void save(const char* name) const;  // PNG under the build's test output folder

  EngineTestHost host;
  I3D* i3d = nullptr;
  I3DUtil* util = nullptr;
  TestBitmap* dest = nullptr;
  std::vector<FrameEvent> events;

 private:
  static void onFrame(void* context, const FrameEvent* event);
};

}  // namespace enginetest
