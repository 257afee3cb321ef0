// The real engine created from the host's shell, rendering into the
// display's device bitmap; frame events arrive through the host loop.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "applet/platform/i3d.h"
#include "applet/platform/ibitmap.h"
#include "applet/platform/idisplay.h"
#include "applet/platform/ishell.h"
#include "host/handset.h"

namespace reliability {

// Device pixels that anything drawn would change.
constexpr std::uint16_t kUntouched = 0x1234;
// Fully saturated red, no alpha games: what a drawn pixel becomes.
constexpr std::uint8_t kRed = 255;

struct Region {
  int x0, y0, x1, y1;  // half-open; empty when x0 >= x1 or y0 >= y1
  bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// A red, opaque vertex at eye position (x, y, z), 16.16.
Vertex MakeVertex(std::int32_t x, std::int32_t y, std::int32_t z);

class EngineOnHandset : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Paints every device pixel kUntouched.
  void paintDevice();
  // StartFrame, then the host loop until its outcome (type 3 or 4) arrives.
  // Returns the outcome; type 0 if none came.
  FrameEvent renderFrame();
  // Pixels changed from kUntouched inside and outside the region.
  int changedInside(const Region& region) const;
  int changedOutside(const Region& region) const;
  // Device pixels of exactly this colour.
  int countColour(std::uint16_t colour) const;
  Region screen() const { return {0, 0, width, height}; }

  // A screen-covering quad at 10 units: +-100 units across.
  static std::vector<Vertex> coveringQuad();
  // Two triangles 0-1-2, 0-2-3 of a quad.
  int drawQuad(const std::vector<Vertex>& corners);

  host::Handset handset{quietOptions()};
  IDisplay* display = nullptr;
  IBitmap* device = nullptr;
  I3D* i3d = nullptr;
  int width = 0;
  int height = 0;
  std::vector<FrameEvent> outcomes;

 private:
  static host::HandsetOptions quietOptions();
  static void onFrame(void* context, const FrameEvent* event);
  std::uint16_t* pixels() const;
  int pitchPixels() const;
};

}  // namespace reliability
