// A started handset with helpers to open a page, send its keys and compare
// what the page drew with text drawn the same way at the expected place.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "applet/core/demo_app.h"
#include "applet/pages/layout.h"
#include "applet/platform/platform.h"
#include "host/handset.h"

namespace pages_test {

// Main-menu and topic-menu item ids.
constexpr uint16 TOPIC_TRANSFORM = 2;
constexpr uint16 TOPIC_PROJECTION = 3;
constexpr uint16 TOPIC_LIGHTING = 4;
constexpr uint16 TOPIC_TEXTURE = 13;

struct PageId {
  const char* name;
  uint16 topic;
  uint16 item;
  DemoState state;
  DemoState menuState;
};
extern const PageId ROTATE, TRANSLATE, FOCAL_LENGTH, VIEW_DEPTH, SCREEN_MAPPING, CLIP_RECT,
    LIGHT, MATERIAL, TEXTURE, BLENDING, PERSPECTIVE;

// Display colours as the screen shows them (0xRRGGBB).
constexpr std::uint32_t RGB_BLACK = 0x000000;
constexpr std::uint32_t RGB_MAGENTA = 0xFF00FF;
constexpr std::uint32_t RGB_YELLOW = 0xFFFF00;
constexpr std::uint32_t RGB_WHITE = 0xFFFFFF;
constexpr std::uint32_t RGB_BLUE = 0x0000FF;

// One piece of a reference line: text in a display colour (0xBBGGRR00).
struct Piece {
  std::string text;
  RGBVAL colour;
};

// A band of screen rows, x from 1 to width - 2 (inside the panel frame).
struct Band {
  int y = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  bool operator==(const Band&) const = default;
};

// Matrices equal within tol of the largest element.
::testing::AssertionResult NearMatrix(const Matrix& a, const Matrix& b, double tol);

// Page tests run on a taller screen than the default so that every panel
// line has rows of its own, clear of the hint and the note.
constexpr int PAGE_SCREEN_WIDTH = 176;
constexpr int PAGE_SCREEN_HEIGHT = 240;

class PageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  virtual host::HandsetOptions options() const;

  // Starts the applet to its main menu.
  void start();
  // From the main menu into the topic and its page; renders a few frames.
  void openPage(const PageId& page);
  // Lets frames render (and pending switches happen).
  void frames(std::uint32_t ms = 60);

  bool key(uint16 k) { return handset().sendEvent(EVT_KEY, k); }
  bool press(uint16 k) { return handset().sendEvent(EVT_KEY_PRESS, k); }
  bool release(uint16 k) { return handset().sendEvent(EVT_KEY_RELEASE, k); }
  bool command(uint16 item) { return handset().sendEvent(EVT_COMMAND, item); }

  IDisplay* display() const { return AppDisplay(app); }
  int timesLogged(const std::string& line) const;

  // Screen capture and reference drawing.
  Band capture(int y, int height) const;
  // Paints the band as the panel background, draws the pieces one after the
  // other from x at y (in the page font when asked), updates the screen and
  // captures the band.
  Band reference(int y, int height, int x, const std::vector<Piece>& pieces,
                 bool pageFont = false, RGBVAL background = CLR_SYS_ITEM);
  // Rows of panel line n for a line height.
  int panelLineY(int n, int lineHeight) const { return app->panelRect.y + 1 + n * lineHeight; }
  int pageFontHeight();
  int textWidth(const std::string& text, uint32 font = AEE_FONT_NORMAL);
  // Pixels of the rectangle (x1, y1 exclusive) within tolerance per channel
  // of rgb: text in that colour with most of its anti-aliased edge.
  int countInk(int x0, int y0, int x1, int y1, std::uint32_t rgb, int tolerance = 96) const;

  std::unique_ptr<host::Handset> device;
  host::Handset& handset() const { return *device; }
  DemoApp* app = nullptr;
};

// Wide text for the layout routines.
std::vector<AECHAR> Wide(const std::string& text);

}  // namespace pages_test
