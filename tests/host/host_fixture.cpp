/*
 * Sets up a display on a bare handset, turns screen pixels into an ink rectangle, and at tear-down
 * releases what the test created before checking that no object is left alive.
 */
#include "tests/host/host_fixture.h"

#include <algorithm>

namespace host_test {

Box inkBox(const host::Handset& h, std::uint32_t background) {
  // Starts inside out, so a screen with no ink keeps left at the screen width and right at 0,
  // which counts as empty.
  Box b{h.screenWidth(), h.screenHeight(), 0, 0};
  for (int y = 0; y < h.screenHeight(); ++y) {
    for (int x = 0; x < h.screenWidth(); ++x) {
      if (h.screenPixelRgb(x, y) == background) continue;
      b.left = std::min(b.left, x);
      b.top = std::min(b.top, y);
      b.right = std::max(b.right, x + 1);
      b.bottom = std::max(b.bottom, y + 1);
    }
  }
  return b;
}

std::u16string wide(const char* text) {
  std::u16string out;
  for (; *text != '\0'; ++text) out.push_back(static_cast<unsigned char>(*text));
  return out;
}

void HostTest::SetUp() {
  display = create<IDisplay>(CLASS_DISPLAY);
  ASSERT_NE(display, nullptr);
  clearScreen();
}

void HostTest::TearDown() {
  // Newest first, so the display, created first in SetUp, goes last.
  for (auto it = created_.rbegin(); it != created_.rend(); ++it) IBASE_Release(*it);
  created_.clear();
  EXPECT_EQ(handset.liveObjects(), 0);
}

void HostTest::clearScreen() {
  IDISPLAY_SetClipRect(display, nullptr);
  IDISPLAY_DrawRect(display, nullptr, RGB_NONE, RGB_NONE, IDF_RECT_FILL);
  show();
}

bool HostTest::logHas(const std::string& line) const {
  const auto& log = handset.log();
  return std::find(log.begin(), log.end(), line) != log.end();
}

}  // namespace host_test
