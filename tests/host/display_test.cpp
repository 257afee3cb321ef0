// The display: text placement and measuring, clipping, rectangles, frames,
// bit-blits, colours and fonts, checked on the screen after an update.
#include "tests/host/host_fixture.h"

namespace host_test {
namespace {

// Screen size in pixels. DeviceBitmapIsTheScreenAndCountsItsHolder checks both against the real
// bitmap, and expected positions elsewhere are worked out from them.
constexpr int W = 176, H = 208;

class DisplayTest : public HostTest {
 protected:
  int lineHeight() { return IDISPLAY_GetFontMetrics(display, AEE_FONT_NORMAL, nullptr, nullptr); }
  // A count of -1 measures up to the terminator and a maximum of -1 sets no width limit, so this
  // is the full advance width of the text.
  int width(const char* text) {
    const auto t = wide(text);
    return IDISPLAY_MeasureTextEx(display, AEE_FONT_NORMAL, chars(t), -1, -1, nullptr);
  }
  // Clears first so that only this text leaves ink, and calls show() before inkBox(), which sees
  // drawing only after an update. The box's right and bottom are exclusive.
  Box drawAndMeasure(const char* text, int x, int y, const AEERect* rc, uint32 flags) {
    clearScreen();
    const auto t = wide(text);
    EXPECT_EQ(IDISPLAY_DrawText(display, AEE_FONT_NORMAL, chars(t), -1, x, y, rc, flags), 0);
    show();
    return inkBox(handset);
  }
};

TEST_F(DisplayTest, FontsHaveTheirLineHeights) {
  EXPECT_EQ(IDISPLAY_GetFontMetrics(display, AEE_FONT_NORMAL, nullptr, nullptr), 12);
  int ascent = 0, descent = 0;
  EXPECT_EQ(IDISPLAY_GetFontMetrics(display, AEE_FONT_BOLD, &ascent, &descent), 12);
  EXPECT_GT(ascent, 0);
  EXPECT_EQ(IDISPLAY_GetFontMetrics(display, 0x1234, nullptr, nullptr), EFAILED);

  // The page font is 11 pixels high and the normal one 12, so the line height alone tells which
  // font is installed.
  IFont* page = create<IFont>(CLASS_FONT_PAGE);
  // SetFont answers the font it replaces. It has to be kept, as it is what puts the display back
  // afterwards.
  IFont* previous = IDISPLAY_SetFont(display, AEE_FONT_NORMAL, page);
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(IDISPLAY_GetFontMetrics(display, AEE_FONT_NORMAL, nullptr, nullptr), 11);
  // Putting the display's own font back returns the page font.
  EXPECT_EQ(IDISPLAY_SetFont(display, AEE_FONT_NORMAL, previous), page);
  EXPECT_EQ(IDISPLAY_GetFontMetrics(display, AEE_FONT_NORMAL, nullptr, nullptr), 12);
}

TEST_F(DisplayTest, SetFontRefusesNoFontAndUnknownIds) {
  IFont* bold = create<IFont>(CLASS_FONT_BOLD);
  EXPECT_EQ(IDISPLAY_SetFont(display, AEE_FONT_NORMAL, nullptr), nullptr);
  EXPECT_EQ(IDISPLAY_SetFont(display, 0x4242, bold), nullptr);
  // The injected fault is used up by one call: the first SetFont answers null and the identical
  // second one succeeds.
  handset.faults().failNext("IDISPLAY_SetFont");
  EXPECT_EQ(IDISPLAY_SetFont(display, AEE_FONT_BOLD, bold), nullptr);
  EXPECT_NE(IDISPLAY_SetFont(display, AEE_FONT_BOLD, bold), nullptr);
}

// An applet font released while installed stays usable until replaced.
TEST_F(DisplayTest, InstalledFontOutlivesTheCallersReference) {
  void* object = nullptr;
  // Created directly, so that the test holds the reference itself and can give it up while the
  // font is still installed.
  ASSERT_EQ(ISHELL_CreateInstance(handset.shell(), CLASS_FONT_PAGE, &object), 0);
  IFont* page = static_cast<IFont*>(object);
  IFont* system = IDISPLAY_SetFont(display, AEE_FONT_NORMAL, page);
  IFONT_Release(page);
  EXPECT_EQ(IDISPLAY_GetFontMetrics(display, AEE_FONT_NORMAL, nullptr, nullptr), 11);
  // From here on page serves only as an address to compare; the test gave up its own reference
  // above.
  EXPECT_EQ(IDISPLAY_SetFont(display, AEE_FONT_NORMAL, system), page);
}

TEST_F(DisplayTest, MeasureReportsWhatFitsAndItsWidth) {
  const auto hello = wide("Hello");
  const int full = width("Hello"), hell = width("Hell"), h = width("H");
  // The case with a maximum of full - 1 expects exactly four characters, which holds only if the
  // final "o" adds width.
  ASSERT_GT(full, hell);
  // fits is how many characters go into maxWidth, and width is what those characters take up, not
  // the limit. With a maximum of h - 1 not even the "H" fits, so both are 0.
  struct Case {
    int count, maxWidth, fits, width;
  } cases[] = {
      {-1, -1, 5, full},      {-1, full, 5, full}, {-1, full - 1, 4, hell},
      {-1, h, 1, h},          {-1, h - 1, 0, 0},   {-1, 0, 0, 0},
      {4, -1, 4, hell},       {4, full, 4, hell},  {0, 100, 0, 0},
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a call that leaves the count unwritten is caught, even
    // where 0 is the right answer.
    int fits = -7;
    EXPECT_EQ(IDISPLAY_MeasureTextEx(display, AEE_FONT_NORMAL, chars(hello), c.count, c.maxWidth,
                                     &fits),
              c.width)
        << "count " << c.count << " max " << c.maxWidth;
    EXPECT_EQ(fits, c.fits) << "count " << c.count << " max " << c.maxWidth;
  }
}

TEST_F(DisplayTest, TextIsPlacedByItsFlags) {
  const int w = width("Mix"), L = lineHeight();
  const AEERect rc = {20, 40, 100, 50};
  struct Case {
    const char* what;
    int x, y;
    const AEERect* rc;
    uint32 flags;
    int left, top;  // where the line's box starts
  } cases[] = {
      {"at x, y", 30, 50, nullptr, 0x8000, 30, 50},
      {"centred on the screen", 3, 50, nullptr, 0x8020, (W - w) / 2, 50},
      {"right on the screen", 3, 50, nullptr, 0x8040, W - w, 50},
      {"bottom of the screen", 30, 3, nullptr, 0x8400, 30, H - L},
      {"centred at the bottom", 0, 0, nullptr, 0x8420, (W - w) / 2, H - L},
      {"centred in rc", 0, 45, &rc, 0x8020, 20 + (100 - w) / 2, 45},
      {"right in rc", 0, 45, &rc, 0x8040, 120 - w, 45},
      {"bottom right in rc", 0, 0, &rc, 0x8440, 120 - w, 90 - L},
  };
  for (const Case& c : cases) {
    const Box ink = drawAndMeasure("Mix", c.x, c.y, c.rc, c.flags);
    ASSERT_FALSE(ink.empty()) << c.what;
    // Ink sits inside the line's box, close to its left edge.
    EXPECT_GE(ink.left, c.left) << c.what;
    // The first glyph may begin a little inside its cell, so up to two pixels of gap are accepted.
    EXPECT_LE(ink.left, c.left + 2) << c.what;
    EXPECT_LE(ink.right, c.left + w + 1) << c.what;
    EXPECT_GE(ink.top, c.top) << c.what;
    EXPECT_LE(ink.bottom, c.top + L) << c.what;
  }
}

TEST_F(DisplayTest, TextIsClippedToTheRectangleAndTheClip) {
  const AEERect rc = {40, 40, 20, 10};
  // The text starts left of and above rc and runs past its right side, so it has to be cut on
  // several edges. rc covers x 40 to 59 and y 40 to 49; the limits 60 and 50 below are exclusive.
  Box ink = drawAndMeasure("WWWWWWWWWW", 30, 38, &rc, 0x8000);
  ASSERT_FALSE(ink.empty());
  EXPECT_GE(ink.left, 40);
  EXPECT_LE(ink.right, 60);
  EXPECT_GE(ink.top, 40);
  EXPECT_LE(ink.bottom, 50);

  const AEERect clip = {0, 0, 50, 208};
  IDISPLAY_SetClipRect(display, &clip);
  const auto t = wide("WWWWWWWWWW");
  clearScreen();
  // Set after clearScreen(), so the text is drawn under this clip whatever the clearing did to it.
  IDISPLAY_SetClipRect(display, &clip);
  IDISPLAY_DrawText(display, AEE_FONT_NORMAL, chars(t), -1, 30, 100, nullptr, 0x8000);
  show();
  ink = inkBox(handset);
  ASSERT_FALSE(ink.empty());
  EXPECT_LE(ink.right, 50);
  AEERect back{};
  IDISPLAY_GetClipRect(display, &back);
  EXPECT_EQ(back.dx, 50);
}

TEST_F(DisplayTest, OpaqueTextPaintsItsCellsTransparentDoesNot) {
  const AEERect all = {0, 0, W, H};
  const auto t = wide("a");
  for (uint32 flags : {0u, 0x8000u}) {
    // White cells show up only against another colour. The fill also wipes out the opaque cell of
    // the first round before the transparent one is drawn.
    IDISPLAY_DrawRect(display, &all, RGB_NONE, 0 /* black */, IDF_RECT_FILL);
    IDISPLAY_DrawText(display, AEE_FONT_NORMAL, chars(t), -1, 10, 10, nullptr, flags);
    show();
    // The cell's top-left corner holds no ink: white background or black.
    EXPECT_EQ(pixel(10, 10), flags ? 0x000000u : 0xFFFFFFu) << "flags " << flags;
  }
}

TEST_F(DisplayTest, TextComesInTheTextColour) {
  // SetColor answers the previous colour: black at first, then the value just set. An RGBVAL keeps
  // red in bits 8 to 15, so 0x0000FF00 is red, while pixel() gives red in the top byte of
  // 0xRRGGBB.
  EXPECT_EQ(IDISPLAY_SetColor(display, CLR_USER_TEXT, 0x0000FF00), 0x00000000u);
  EXPECT_EQ(IDISPLAY_SetColor(display, CLR_USER_TEXT, 0x0000FF00), 0x0000FF00u);
  const Box ink = drawAndMeasure("IIII", 10, 10, nullptr, 0x8000);
  ASSERT_FALSE(ink.empty());
  // Anti-aliased: the strongest ink pixel is red, with no green or blue
  // beyond what the white background lends it.
  std::uint32_t strongest = 0xFFFFFF;
  // Red ink on white lowers green and blue but leaves red high, so the pixel with the least blue
  // is the one with the most ink.
  for (int y = ink.top; y < ink.bottom; ++y)
    for (int x = ink.left; x < ink.right; ++x)
      if ((pixel(x, y) & 0xFF) < (strongest & 0xFF)) strongest = pixel(x, y);
  EXPECT_GE(strongest >> 16, 0xF0u);
  EXPECT_GE((strongest >> 16) - (strongest & 0xFF), 0x90u);
  // Green and blue should fade alike. The tolerance allows for a 16-bit pixel keeping six bits of
  // green but only five of blue.
  EXPECT_NEAR(static_cast<int>((strongest >> 8) & 0xFF), static_cast<int>(strongest & 0xFF), 8);
}

TEST_F(DisplayTest, RectanglesFrameFillAndClip) {
  const AEERect r = {10, 10, 20, 10};
  // frame and fill are RGBVALs, edge and inside are pixel() values: 0x00FF0000 is green and reads
  // back as 0x00FF00, 0xFF000000 is blue and reads back as 0x0000FF. A colour counts only if its
  // flag is set, and without a frame colour the fill reaches the edge.
  struct Case {
    const char* what;
    RGBVAL frame, fill;
    uint32 flags;
    std::uint32_t edge, inside;
  } cases[] = {
      {"fill", 0, 0x00FF0000, IDF_RECT_FILL, 0x00FF00, 0x00FF00},
      {"frame", 0xFF000000, 0x00FF0000, IDF_RECT_FRAME, 0x0000FF, 0xFFFFFF},
      {"both", 0xFF000000, 0x00FF0000, IDF_RECT_FRAME | IDF_RECT_FILL, 0x0000FF, 0x00FF00},
      {"no frame colour", RGB_NONE, 0x00FF0000, IDF_RECT_FRAME | IDF_RECT_FILL, 0x00FF00, 0x00FF00},
      {"fill none is background", RGB_NONE, RGB_NONE, IDF_RECT_FILL, 0xFFFFFF, 0xFFFFFF},
      {"item background", RGB_NONE, CLR_SYS_ITEM, IDF_RECT_FILL, 0x00FFFF, 0x00FFFF},
  };
  // The last case passes CLR_SYS_ITEM itself as its fill, so the colour behind that id has to be
  // set before the loop.
  IDISPLAY_SetColor(display, CLR_SYS_ITEM, 0xFFFF0000);  // cyan
  for (const Case& c : cases) {
    clearScreen();
    IDISPLAY_DrawRect(display, &r, c.frame, c.fill, c.flags);
    show();
    EXPECT_EQ(pixel(10, 10), c.edge) << c.what;
    // The last pixel inside: 10 + 20 - 1 = 29 across and 10 + 10 - 1 = 19 down.
    EXPECT_EQ(pixel(29, 19), c.edge) << c.what;
    EXPECT_EQ(pixel(15, 15), c.inside) << c.what;
    EXPECT_EQ(pixel(30, 15), 0xFFFFFFu) << c.what;  // just outside
    EXPECT_EQ(pixel(9, 15), 0xFFFFFFu) << c.what;
  }
  // No rectangle: the whole screen, within the clip.
  const AEERect clip = {0, 0, 50, 50};
  IDISPLAY_SetClipRect(display, &clip);
  IDISPLAY_DrawRect(display, nullptr, RGB_NONE, 0, IDF_RECT_FILL);
  show();
  EXPECT_EQ(pixel(49, 49), 0x000000u);
  EXPECT_EQ(pixel(50, 49), 0xFFFFFFu);
}

TEST_F(DisplayTest, TitleFrameNarrowsItsRectangleAndFillsTheInside) {
  AEERect r = {0, 0, W, 19};
  // The call rewrites r to the area inside the frame. Two pixels go on each side, so a height of
  // 19 becomes 15 and the width W becomes W - 4.
  EXPECT_EQ(IDISPLAY_DrawFrame(display, &r, AEE_FT_TITLE, 0), 0);
  show();
  EXPECT_EQ(r.x, 2);
  EXPECT_EQ(r.y, 2);
  EXPECT_EQ(r.dx, W - 4);
  EXPECT_EQ(r.dy, 15);
  EXPECT_EQ(pixel(2, 2), 0x000000u);          // inside: the fill
  // The far corner of the inside: 2 + (W - 4) - 1 = W - 3 across and 2 + 15 - 1 = 16 down.
  EXPECT_EQ(pixel(W - 3, 16), 0x000000u);
  EXPECT_NE(pixel(0, 0), 0xFFFFFFu);          // the frame itself
  EXPECT_NE(pixel(0, 0), 0x000000u);
  EXPECT_EQ(pixel(0, 19), 0xFFFFFFu);         // below it: untouched
  // No fill colour: the inside is left as it was.
  clearScreen();
  AEERect open = {10, 10, 30, 30};
  IDISPLAY_DrawFrame(display, &open, AEE_FT_TITLE, RGB_NONE);
  show();
  EXPECT_EQ(pixel(20, 20), 0xFFFFFFu);
}

// Adds a source bitmap in a one-pixel checkerboard, so a copy that lands one pixel off in a single
// direction shows the opposite colour.
class BlitTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    source = create<IBitmap>(CLASS_BITMAP);
    ASSERT_NE(source, nullptr);
    BitmapInfo info{};
    ASSERT_EQ(IBITMAP_GetInfo(source, &info), 0);
    // The loop below writes 16-bit pixels straight into the bitmap's memory, so any other format
    // has to stop the set-up here.
    ASSERT_EQ(info.format, BITMAP_FORMAT_RGB565);
    // Pixel (x, y) of the source is pure blue where x + y is even, else red.
    for (int y = 0; y < info.height; ++y) {
      // pitch counts bytes, so the row address is worked out on a byte pointer before it is
      // treated as 16-bit pixels.
      auto* row = reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(info.pixels) +
                                                   y * info.pitch);
      for (int x = 0; x < info.width; ++x) row[x] = ((x + y) % 2 == 0) ? 0x001F : 0xF800;
    }
    sourceWidth = info.width;
  }
  // The same rule as in SetUp(), given as pixel() reports it. The two must change together.
  std::uint32_t sourceAt(int x, int y) { return (x + y) % 2 == 0 ? 0x0000FF : 0xFF0000; }
  IBitmap* source = nullptr;
  int sourceWidth = 0;
};

TEST_F(BlitTest, CopiesTheSourceAreaToItsPlace) {
  // Copies 10 by 5 pixels starting at source (3, 0), so the last one, screen (59, 64), comes from
  // (3 + 9, 0 + 4) = (12, 4).
  IDISPLAY_BitBlt(display, 50, 60, 10, 5, source, 3, 0, AEE_RO_COPY);
  show();
  EXPECT_EQ(pixel(50, 60), sourceAt(3, 0));
  EXPECT_EQ(pixel(51, 60), sourceAt(4, 0));
  EXPECT_EQ(pixel(59, 64), sourceAt(12, 4));
  EXPECT_EQ(pixel(60, 64), 0xFFFFFFu);
  EXPECT_EQ(pixel(59, 65), 0xFFFFFFu);
}

TEST_F(BlitTest, ClipsToScreenSourceAndClipRectangle) {
  // Off the left and top of the screen: the visible part lands in place.
  IDISPLAY_BitBlt(display, -4, -2, 10, 10, source, 0, 0, AEE_RO_COPY);
  show();
  // Four columns and two rows fall off the screen, so (0, 0) shows source (4, 2), and the 10 - 4 =
  // 6 columns left end before x = 6.
  EXPECT_EQ(pixel(0, 0), sourceAt(4, 2));
  EXPECT_EQ(pixel(5, 7), sourceAt(9, 9));
  EXPECT_EQ(pixel(6, 0), 0xFFFFFFu);

  // Past the source's right edge: only what exists is copied.
  clearScreen();
  // Asks for 40 columns where the source has only five left, so columns 0 to 4 are painted and
  // column 5 stays white.
  IDISPLAY_BitBlt(display, 0, 100, 40, 2, source, sourceWidth - 5, 0, AEE_RO_COPY);
  show();
  EXPECT_EQ(pixel(4, 100), sourceAt(sourceWidth - 1, 0));
  EXPECT_EQ(pixel(5, 100), 0xFFFFFFu);

  // A negative source origin starts the copy where the source begins.
  clearScreen();
  // The three missing rows and columns shift the target too: source (0, 0) lands at 100 + 3 = 103
  // and is not pulled back to 100.
  IDISPLAY_BitBlt(display, 100, 100, 10, 10, source, -3, -3, AEE_RO_COPY);
  show();
  EXPECT_EQ(pixel(102, 102), 0xFFFFFFu);
  EXPECT_EQ(pixel(103, 103), sourceAt(0, 0));

  // The clip rectangle.
  clearScreen();
  const AEERect clip = {20, 20, 5, 5};
  IDISPLAY_SetClipRect(display, &clip);
  IDISPLAY_BitBlt(display, 0, 0, 100, 100, source, 0, 0, AEE_RO_COPY);
  show();
  EXPECT_EQ(pixel(20, 20), sourceAt(20, 20));
  EXPECT_EQ(pixel(24, 24), sourceAt(24, 24));
  EXPECT_EQ(pixel(19, 20), 0xFFFFFFu);
  EXPECT_EQ(pixel(25, 24), 0xFFFFFFu);
}

TEST_F(DisplayTest, DrawingReachesTheScreenOnlyOnUpdate) {
  IDISPLAY_DrawRect(display, nullptr, RGB_NONE, 0, IDF_RECT_FILL);
  // pixel() reads the screen as last updated, so the black fill does not show until show().
  EXPECT_EQ(pixel(5, 5), 0xFFFFFFu);
  show();
  EXPECT_EQ(pixel(5, 5), 0x000000u);
}

TEST_F(DisplayTest, DeviceBitmapIsTheScreenAndCountsItsHolder) {
  const int before = handset.liveObjects();
  IBitmap* device = nullptr;
  ASSERT_EQ(IDISPLAY_GetDeviceBitmap(display, &device), 0);
  BitmapInfo info{};
  ASSERT_EQ(IBITMAP_GetInfo(device, &info), 0);
  EXPECT_EQ(info.width, W);
  EXPECT_EQ(info.height, H);
  // Writes the top-left pixel directly in memory, with no drawing call, to prove that the bitmap
  // is the display's own buffer.
  static_cast<std::uint16_t*>(info.pixels)[0] = 0xF800;
  show();
  EXPECT_EQ(pixel(0, 0), 0xFF0000u);
  // The bitmap outlives the display while the caller holds it.
  EXPECT_EQ(IBITMAP_AddRef(device), 3u);  // display's, ours, this one
  // One release for the AddRef above and one for GetDeviceBitmap; the display's own reference
  // stays.
  IBITMAP_Release(device);
  IBITMAP_Release(device);
  EXPECT_EQ(handset.liveObjects(), before);

  // device still holds the old pointer here, so finding null afterwards shows that the failing
  // call cleared it.
  handset.faults().failNext("IDISPLAY_GetDeviceBitmap", ENOMEMORY);
  EXPECT_EQ(IDISPLAY_GetDeviceBitmap(display, &device), ENOMEMORY);
  EXPECT_EQ(device, nullptr);
}

}  // namespace
}  // namespace host_test
