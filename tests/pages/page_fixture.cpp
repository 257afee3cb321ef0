/*
 * Brings up a handset with the applet loaded, drives it with events and reads its screen back as
 * pixels, so that page tests can compare drawn output. SetUp must have run before the helpers that
 * use app or the handset; openPage then starts the applet and sends two menu commands to reach a
 * page. The two image paths meet in Band: capture copies rows off the screen, while reference
 * paints expected text over the same rows and captures the result. That painting stays on the live
 * screen until something draws there again.
 */
#include "page_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "applet/pages/layout.h"

namespace pages_test {

// The fields drive openPage: command 2, then command 5, must lead to STATE_ROTATE, and CLR from
// there must queue STATE_TRANSFORM_MENU.
const PageId ROTATE{"rotate", TOPIC_TRANSFORM, 5, STATE_ROTATE, STATE_TRANSFORM_MENU};
const PageId TRANSLATE{"translate", TOPIC_TRANSFORM, 6, STATE_TRANSLATE, STATE_TRANSFORM_MENU};
const PageId FOCAL_LENGTH{"focal", TOPIC_PROJECTION, 7, STATE_FOCAL_LENGTH, STATE_PROJECTION_MENU};
const PageId VIEW_DEPTH{"depth", TOPIC_PROJECTION, 8, STATE_VIEW_DEPTH, STATE_PROJECTION_MENU};
const PageId SCREEN_MAPPING{"mapping", TOPIC_PROJECTION, 9, STATE_SCREEN_MAPPING,
                            STATE_PROJECTION_MENU};
const PageId CLIP_RECT{"clip", TOPIC_PROJECTION, 10, STATE_CLIP_RECT, STATE_PROJECTION_MENU};
const PageId LIGHT{"light", TOPIC_LIGHTING, 11, STATE_LIGHT, STATE_LIGHTING_MENU};
const PageId MATERIAL{"material", TOPIC_LIGHTING, 12, STATE_MATERIAL, STATE_LIGHTING_MENU};
// Item ids jump from 12 to 14 because 13 is already TOPIC_TEXTURE.
const PageId TEXTURE{"texture", TOPIC_TEXTURE, 14, STATE_TEXTURE, STATE_TEXTURE_MENU};
const PageId BLENDING{"blending", TOPIC_TEXTURE, 15, STATE_BLENDING, STATE_TEXTURE_MENU};
const PageId PERSPECTIVE{"perspective", TOPIC_TEXTURE, 16, STATE_PERSPECTIVE,
                         STATE_TEXTURE_MENU};

// The added zero lets callers pass data() with length -1; an empty string still yields a valid
// one-element buffer.
std::vector<AECHAR> Wide(const std::string& text) {
  std::vector<AECHAR> wide(text.begin(), text.end());
  wide.push_back(0);
  return wide;
}

::testing::AssertionResult NearMatrix(const Matrix& a, const Matrix& b, double tol) {
  // Starting at 1 keeps the limit at tol or above even when b holds only zeros.
  double largest = 1;
  for (int i = 0; i < 12; ++i) {
    if (i % 4 == 3) continue;  // translation words are compared exactly
    largest = std::max(largest, std::abs(static_cast<double>(b.m[i])));
  }
  for (int i = 0; i < 12; ++i) {
    const double d = std::abs(static_cast<double>(a.m[i]) - b.m[i]);
    // With a largest element of 16384 in b and tol 0.01, other words may differ by 163.84, but
    // words 3, 7 and 11 must match exactly.
    const double limit = i % 4 == 3 ? 0 : tol * largest;
    if (d > limit) {
      return ::testing::AssertionFailure()
             << "word " << i << ": " << a.m[i] << " vs " << b.m[i] << " (limit " << limit << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

host::HandsetOptions PageTest::options() const {
  host::HandsetOptions o;
  o.screenWidth = PAGE_SCREEN_WIDTH;
  o.screenHeight = PAGE_SCREEN_HEIGHT;
  o.logToStderr = false;
  return o;
}

void PageTest::SetUp() {
  // options() is virtual, so a derived fixture can change the screen before the handset is built.
  device = std::make_unique<host::Handset>(options());
  ASSERT_EQ(handset().loadModule(AEEMod_Load), 0);
  ASSERT_EQ(handset().createApplet(CLASS_QUANDRIX), 0);
  app = reinterpret_cast<DemoApp*>(handset().applet());
  ASSERT_NE(app, nullptr);
}

void PageTest::start() {
  ASSERT_TRUE(handset().sendEvent(EVT_APP_START));
  ASSERT_EQ(app->state, STATE_MAIN_MENU);
}

// A failed ASSERT in start or here ends only that function, so the caller carries on with the test
// marked as failed.
void PageTest::openPage(const PageId& page) {
  start();
  ASSERT_TRUE(command(page.topic));
  ASSERT_TRUE(command(page.item));
  ASSERT_EQ(app->state, page.state) << page.name;
  frames();
}

void PageTest::frames(std::uint32_t ms) { handset().advance(ms); }

int PageTest::timesLogged(const std::string& line) const {
  const auto& log = handset().log();
  return static_cast<int>(std::count(log.begin(), log.end(), line));
}

Band PageTest::capture(int y, int height) const {
  Band band;
  band.y = y;
  band.height = height;
  const int w = handset().screenWidth();
  for (int row = y; row < y + height; ++row) {
    // On the 176-pixel screen this takes x 1 to 174, leaving out the frame columns at 0 and 175.
    for (int x = 1; x < w - 1; ++x) band.pixels.push_back(handset().screenPixelRgb(x, row));
  }
  return band;
}

Band PageTest::reference(int y, int height, int x, const std::vector<Piece>& pieces,
                         bool pageFont, RGBVAL background) {
  IDisplay* d = display();
  AEERect rows{1, static_cast<int16>(y), static_cast<int16>(handset().screenWidth() - 2),
               static_cast<int16>(height)};
  IDISPLAY_DrawRect(d, &rows, RGB_NONE, background, IDF_RECT_FILL);
  IFont* kept = pageFont ? IDISPLAY_SetFont(d, AEE_FONT_NORMAL, app->pageFont) : nullptr;
  // Setting a dummy colour is a way to obtain the old one, which is put back after the last piece.
  const RGBVAL colour = IDISPLAY_SetColor(d, CLR_USER_TEXT, 0);
  for (const Piece& piece : pieces) {
    const std::vector<AECHAR> wide = Wide(piece.text);
    IDISPLAY_SetColor(d, CLR_USER_TEXT, piece.colour);
    IDISPLAY_DrawText(d, AEE_FONT_NORMAL, wide.data(), -1, x, y, nullptr, IDF_TEXT_TRANSPARENT);
    int fits = 0;
    // The next piece starts where this one's measured width ends, so differently coloured pieces
    // form one line.
    x += IDISPLAY_MeasureTextEx(d, AEE_FONT_NORMAL, wide.data(), -1, 10000, &fits);
  }
  IDISPLAY_SetColor(d, CLR_USER_TEXT, colour);
  if (kept) IDISPLAY_SetFont(d, AEE_FONT_NORMAL, kept);
  IDISPLAY_UpdateEx(d, 0);
  return capture(y, height);
}

int PageTest::pageFontHeight() {
  IFont* kept = IDISPLAY_SetFont(display(), AEE_FONT_NORMAL, app->pageFont);
  const int height = IDISPLAY_GetFontMetrics(display(), AEE_FONT_NORMAL, nullptr, nullptr);
  IDISPLAY_SetFont(display(), AEE_FONT_NORMAL, kept);
  return height;
}

int PageTest::textWidth(const std::string& text, uint32 font) {
  const std::vector<AECHAR> wide = Wide(text);
  int fits = 0;
  return IDISPLAY_MeasureTextEx(display(), font, wide.data(), -1, 10000, &fits);
}

int PageTest::countInk(int x0, int y0, int x1, int y1, std::uint32_t rgb,
                       int tolerance) const {
  int n = 0;
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, handset().screenWidth());
  y1 = std::min(y1, handset().screenHeight());
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t p = handset().screenPixelRgb(x, y);
      bool near = true;
      // Channels are judged separately: against black with tolerance 96, 0x606060 counts but
      // 0x610000 does not.
      for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((p >> shift) & 0xFF);
        const int b = static_cast<int>((rgb >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) near = false;
      }
      if (near) ++n;
    }
  }
  return n;
}

}  // namespace pages_test
