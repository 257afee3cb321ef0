// The shared text layout: wrapping, highlighted spans and the anchors,
// checked against text drawn piece by piece at the expected places.
#include <string>
#include <vector>

#include "applet/pages/layout.h"
#include "page_fixture.h"

namespace pages_test {
namespace {

// Text is drawn through DrawWrappedText and DrawHighlightedText, and the whole screen is compared
// pixel by pixel with one on which the same pieces were drawn singly at computed places. A test
// draws, takes the result with screen(), and only then calls expected(), which wipes the display
// to draw its own pieces. Positions come from measured text widths and the app's line height, so
// the checks hold for whatever font the platform has. Returned line counts and the last line's
// width are checked beside the pixels, and the title and panel anchors are checked by their
// numbers alone.
struct Placed {
  std::string text;
  int x;
  int y;
  RGBVAL colour;
};

class LayoutTest : public PageTest {
 protected:
  void SetUp() override {
    // The base fixture has to be set up before the app can start, and the clear comes last so that
    // nothing the app drew on starting is left in a comparison.
    PageTest::SetUp();
    start();
    clear();
  }

  // A null rectangle means the whole screen, and RGB_NONE leaves the choice of colour to the
  // display.
  void clear() { IDISPLAY_DrawRect(display(), nullptr, RGB_NONE, RGB_NONE, IDF_RECT_FILL); }

  Band screen() {
    // Drawing goes to the display's buffer first; without this update the capture could miss the
    // latest text.
    IDISPLAY_UpdateEx(display(), 0);
    return capture(0, handset().screenHeight());
  }

  // The screen with exactly these pieces drawn on the cleared background.
  Band expected(const std::vector<Placed>& pieces) {
    // This erases what the tested function drew, so a test must have captured that with screen()
    // before it calls expected().
    clear();
    for (const Placed& p : pieces) {
      const std::vector<AECHAR> wide = Wide(p.text);
      // Transparent text leaves the background alone, so a piece cannot paint over the edge of the
      // neighbour it touches.
      IDISPLAY_SetColor(display(), CLR_USER_TEXT, p.colour);
      IDISPLAY_DrawText(display(), AEE_FONT_NORMAL, wide.data(), -1, p.x, p.y, nullptr,
                        IDF_TEXT_TRANSPARENT);
    }
    // The last piece may have been magenta or yellow; later drawing in the same test must not
    // inherit that.
    IDISPLAY_SetColor(display(), CLR_USER_TEXT, PAGE_TEXT);
    return screen();
  }

  // Characters of text that the platform fits in width.
  int fitting(const std::string& text, int width) {
    const std::vector<AECHAR> wide = Wide(text);
    int fits = 0;
    // The platform writes the number of characters that fit into fits; the pixel width it returns
    // is not needed here.
    IDISPLAY_MeasureTextEx(display(), AEE_FONT_NORMAL, wide.data(), -1, width, &fits);
    return fits;
  }

  int L() const { return app->lineHeight; }
};

TEST_F(LayoutTest, TextThatWrapsTwiceDrawsThreeLinesAtTheSameX) {
  const std::vector<AECHAR> text = Wide(std::string(12, 'H'));
  // One pixel more than four letters take leaves room for four but not for a fifth, so twelve
  // letters break as 4 + 4 + 4.
  const int width = textWidth("HHHH") + 1;
  ASSERT_EQ(fitting(std::string(12, 'H'), width), 4);
  IDISPLAY_SetColor(display(), CLR_USER_TEXT, PAGE_TEXT);
  int lastWidth = -1;
  // The -1 after the text means all of it, up to the terminator; the -1 after y means that later
  // lines keep the first x, here 10.
  const int lines = DrawWrappedText(app, text.data(), -1, 10, 30, -1, width, &lastWidth);
  const Band drawn = screen();
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(lastWidth, textWidth("HHHH"));
  EXPECT_TRUE(drawn == expected({{"HHHH", 10, 30, PAGE_TEXT},
                                 {"HHHH", 10, 30 + L(), PAGE_TEXT},
                                 {"HHHH", 10, 30 + 2 * L(), PAGE_TEXT}}));
}

// The first line starts at x 60 and the next at 4. If an H were 8 pixels wide, the first line
// would have 33 pixels and hold four letters, and the second would have 33 + 60 = 93 and hold the
// other eight, which need 64.
TEST_F(LayoutTest, LinesAfterTheFirstStartAtNextXWithTheFirstXAddedToTheWidth) {
  const std::string h12(12, 'H');
  const int width = textWidth("HHHH") + 1;
  // The second line has width + 60 and takes the remaining eight.
  ASSERT_GE(width + 60, textWidth(std::string(8, 'H')));
  const std::vector<AECHAR> text = Wide(h12);
  int lastWidth = 0;
  const int lines = DrawWrappedText(app, text.data(), -1, 60, 20, 4, width, &lastWidth);
  const Band drawn = screen();
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(lastWidth, textWidth(std::string(8, 'H')));
  EXPECT_TRUE(drawn == expected({{"HHHH", 60, 20, PAGE_TEXT},
                                 {std::string(8, 'H'), 4, 20 + L(), PAGE_TEXT}}));
}

// The count is in characters, with -1 for the whole text. The what string becomes part of the
// test's name, so it has to be unique and free of spaces and punctuation.
struct NothingDrawnCase {
  const char* what;
  int count;
  int width;
};

class NothingDrawn : public LayoutTest, public ::testing::WithParamInterface<NothingDrawnCase> {};

TEST_P(NothingDrawn, ReturnsNoLinesAndWidthZero) {
  const NothingDrawnCase c = GetParam();
  const Band blank = screen();
  const std::vector<AECHAR> text = Wide("Hello");
  // Starting from -1 shows that the function writes the 0 itself, even when it draws no line.
  int lastWidth = -1;
  EXPECT_EQ(DrawWrappedText(app, text.data(), c.count, 3, 3, -1, c.width, &lastWidth), 0);
  EXPECT_EQ(lastWidth, 0);
  EXPECT_TRUE(screen() == blank);
}

INSTANTIATE_TEST_SUITE_P(
    Layout, NothingDrawn,
    ::testing::Values(NothingDrawnCase{"count0", 0, 100},
                      // Narrower than any character: nothing fits, the loop ends.
                      NothingDrawnCase{"width0", -1, 0}, NothingDrawnCase{"width1", -1, 1},
                      NothingDrawnCase{"negativeWidth", -1, -40},
                      NothingDrawnCase{"someCountWidth1", 3, 1}),
    [](const auto& info) { return std::string(info.param.what); });

// Each call leaves out one pointer: the app, the text or the place for the last width. A missing
// one gives 0 lines, so a caller who does not need the last width still has to pass a variable for
// it.
TEST_F(LayoutTest, MissingArgumentsDrawNothing) {
  const std::vector<AECHAR> text = Wide("Hello");
  int lastWidth = 7;
  EXPECT_EQ(DrawWrappedText(nullptr, text.data(), -1, 0, 0, -1, 100, &lastWidth), 0);
  EXPECT_EQ(DrawWrappedText(app, nullptr, -1, 0, 0, -1, 100, &lastWidth), 0);
  EXPECT_EQ(DrawWrappedText(app, text.data(), -1, 0, 0, -1, 100, nullptr), 0);
  EXPECT_EQ(DrawHighlightedText(nullptr, text.data(), 0, 2, 0, 0, 100, PAGE_HIGHLIGHT), 0);
  EXPECT_EQ(DrawHighlightedText(app, nullptr, 0, 2, 0, 0, 100, PAGE_HIGHLIGHT), 0);
}

// The count is an upper limit: 40 is allowed for a text of two characters. No colour is set here,
// so the test also relies on PAGE_TEXT being current after SetUp.
TEST_F(LayoutTest, CountBeyondTheTextStopsAtItsTerminator) {
  const std::vector<AECHAR> text = Wide("HI");
  int lastWidth = 0;
  EXPECT_EQ(DrawWrappedText(app, text.data(), 40, 5, 5, -1, 150, &lastWidth), 1);
  const Band drawn = screen();
  EXPECT_TRUE(drawn == expected({{"HI", 5, 5, PAGE_TEXT}}));
}

TEST_F(LayoutTest, SpanInsideOneLineIsPrefixYellowSpanSuffix) {
  const std::vector<AECHAR> text = Wide("abc DEF ghi");
  IDISPLAY_SetColor(display(), CLR_USER_TEXT, PAGE_TEXT);
  // Start 4 and length 3 pick characters 4 to 6, "DEF"; what lies before and after them keeps the
  // current text colour.
  EXPECT_EQ(DrawHighlightedText(app, text.data(), 4, 3, 3, 1, 171, PAGE_HIGHLIGHT), 1);
  const Band drawn = screen();
  const int a = textWidth("abc ");
  const int b = textWidth("DEF");
  EXPECT_TRUE(drawn == expected({{"abc ", 3, 1, PAGE_TEXT},
                                 {"DEF", 3 + a, 1, PAGE_HIGHLIGHT},
                                 {" ghi", 3 + a + b, 1, PAGE_TEXT}}));
}

TEST_F(LayoutTest, NegativeStartDrawsTheTextPlainInTheCurrentColour) {
  const std::vector<AECHAR> text = Wide("abc DEF ghi");
  IDISPLAY_SetColor(display(), CLR_USER_TEXT, PAGE_SELECTED);
  // 255 as an int8 is -1, which means no span. PAGE_SELECTED is current, so the result shows that
  // neither the highlight nor a fixed text colour is used.
  EXPECT_EQ(DrawHighlightedText(app, text.data(), static_cast<int8>(255), 3, 3, 1, 171,
                                PAGE_HIGHLIGHT),
            1);
  const Band drawn = screen();
  EXPECT_TRUE(drawn == expected({{"abc DEF ghi", 3, 1, PAGE_SELECTED}}));
}

TEST_F(LayoutTest, StartAtOrPastTheEndDrawsNothing) {
  const std::vector<AECHAR> text = Wide("abcdef");
  const std::vector<AECHAR> empty = Wide("");
  const Band blank = screen();
  // The text has six characters, so index 6 is already its terminator; the empty text is at its
  // end with start 0.
  EXPECT_EQ(DrawHighlightedText(app, text.data(), 6, 2, 3, 1, 171, PAGE_HIGHLIGHT), 0);
  EXPECT_EQ(DrawHighlightedText(app, text.data(), 100, 2, 3, 1, 171, PAGE_HIGHLIGHT), 0);
  EXPECT_EQ(DrawHighlightedText(app, empty.data(), 0, 2, 3, 1, 171, PAGE_HIGHLIGHT), 0);
  EXPECT_TRUE(screen() == blank);
}

TEST_F(LayoutTest, SpanAtTheStartIsMeasuredWithoutTheFirstX) {
  // The span's first line gets width0 - x0, its later lines width0 from x0.
  const int x0 = 20;
  const int width0 = textWidth("HHHH") + 1 + x0;
  ASSERT_EQ(fitting("HHHH", width0), 4);
  const std::vector<AECHAR> text = Wide(std::string(8, 'H'));
  IDISPLAY_SetColor(display(), CLR_USER_TEXT, PAGE_TEXT);
  // Two rows are drawn but 3 is returned: a span that wraps adds all its lines to the one the text
  // began on, 1 + 2. A span that stays on one line adds none.
  EXPECT_EQ(DrawHighlightedText(app, text.data(), 0, 8, x0, 10, width0, PAGE_HIGHLIGHT), 3);
  const Band drawn = screen();
  EXPECT_TRUE(drawn == expected({{"HHHH", x0, 10, PAGE_HIGHLIGHT},
                                 {"HHHH", x0, 10 + L(), PAGE_HIGHLIGHT}}));
}

TEST_F(LayoutTest, SpanThatWrapsAddsAllItsLines) {
  // A span of capitals that runs eight characters past the first line,
  // whatever the font's width.
  const int x0 = 3;
  const int width0 = handset().screenWidth() - 5;
  const int prefix = textWidth("ab ");
  // The span's first line has what the prefix leaves. With a width0 of 171, a prefix of 20 and
  // letters of 8, that is 171 - 23 = 148 pixels, so 18 letters fit and the span is 26 long.
  const int first = fitting(std::string(100, 'H'), width0 - (x0 + prefix));
  ASSERT_GT(first, 0);
  const int spanLength = first + 8;
  // The length is passed as an int8, which ends at 127; this limit keeps the cast from changing
  // it.
  ASSERT_LT(spanLength, 100);
  const std::string span(spanLength, 'H');
  const std::string line = "ab " + span + " cd";
  const std::string rest(spanLength - first, 'H');
  ASSERT_GE(width0 - textWidth(rest), textWidth(" cd"));  // the suffix ends the second line

  const std::vector<AECHAR> text = Wide(line);
  IDISPLAY_SetColor(display(), CLR_USER_TEXT, PAGE_TEXT);
  EXPECT_EQ(DrawHighlightedText(app, text.data(), 3, static_cast<int8>(spanLength), x0, 2, width0,
                                PAGE_HIGHLIGHT),
            3);
  const Band drawn = screen();
  EXPECT_TRUE(drawn == expected({{"ab ", x0, 2, PAGE_TEXT},
                                 {std::string(first, 'H'), x0 + prefix, 2, PAGE_HIGHLIGHT},
                                 {rest, x0, 2 + L(), PAGE_HIGHLIGHT},
                                 {" cd", x0 + textWidth(rest), 2 + L(), PAGE_TEXT}}));
}

TEST_F(LayoutTest, SpanStartingAtTheEndOfAFullLineGoesOnBelowIt) {
  // The prefix leaves less than a character: the span's first line stays
  // empty and the span starts again at x0 with the full width.
  const int x0 = 3;
  // After the prefix the first line has (4H + 2) - (3 + 4H) = -1 pixels left, H being the letter's
  // width. The empty line still counts, which makes the result 1 + 2 = 3.
  const int width0 = textWidth("HHHH") + 2;
  const std::vector<AECHAR> text = Wide("HHHHDEF");
  IDISPLAY_SetColor(display(), CLR_USER_TEXT, PAGE_TEXT);
  EXPECT_EQ(DrawHighlightedText(app, text.data(), 4, 3, x0, 5, width0, PAGE_HIGHLIGHT), 3);
  const Band drawn = screen();
  EXPECT_TRUE(drawn == expected({{"HHHH", x0, 5, PAGE_TEXT}, {"DEF", x0, 5 + L(), PAGE_HIGHLIGHT}}));
}

TEST_F(LayoutTest, SpanRunningPastTheTextEndsAtItsTerminator) {
  const std::vector<AECHAR> text = Wide("abcdef");
  IDISPLAY_SetColor(display(), CLR_USER_TEXT, PAGE_TEXT);
  // Only three characters follow index 3, so the length of 100 is cut to "def" and no suffix
  // remains to be drawn.
  EXPECT_EQ(DrawHighlightedText(app, text.data(), 3, 100, 3, 1, 171, PAGE_HIGHLIGHT), 1);
  const Band drawn = screen();
  EXPECT_TRUE(drawn == expected({{"abc", 3, 1, PAGE_TEXT},
                                 {"def", 3 + textWidth("abc"), 1, PAGE_HIGHLIGHT}}));
}

TEST_F(LayoutTest, HighlightPutsTheTextColourBack) {
  const std::vector<AECHAR> text = Wide("abc DEF ghi");
  IDISPLAY_SetColor(display(), CLR_USER_TEXT, PAGE_SELECTED);
  DrawHighlightedText(app, text.data(), 4, 3, 3, 1, 171, PAGE_HIGHLIGHT);
  // IDISPLAY_SetColor returns the colour it replaces, which is how the current one is read.
  // PAGE_SELECTED was set first because a function that just restored PAGE_TEXT would otherwise
  // pass.
  EXPECT_EQ(IDISPLAY_SetColor(display(), CLR_USER_TEXT, PAGE_TEXT), PAGE_SELECTED);
}

// Each flag says whether that out parameter is passed; a false one is passed as null.
struct AnchorCase {
  bool x, y, width;
};

TEST_F(LayoutTest, AnchorsFillOnlyTheGivenOutParameters) {
  app->titleRect = AEERect{2, 4, 100, 19};
  app->panelRect = AEERect{6, 150, 100, 58};
  const int screenWidth = app->deviceInfo.cxScreen;
  const AnchorCase cases[] = {{true, true, true}, {true, false, false}, {false, true, false},
                              {false, false, true}, {false, false, false}};
  for (const AnchorCase& c : cases) {
    // No anchor comes out as -99, so a variable that still holds it was not written.
    int x = -99, y = -99, w = -99;
    GetTitleAnchor(app, c.x ? &x : nullptr, c.y ? &y : nullptr, c.width ? &w : nullptr);
    // The title anchor is 3 right of and 1 below the rectangle's corner: 2 + 3 = 5 and 4 + 1 = 5.
    // The panel's follows the same rule with 9 and 151. Both widths are the screen's less 5,
    // although the two x values differ.
    EXPECT_EQ(x, c.x ? 5 : -99);
    EXPECT_EQ(y, c.y ? 5 : -99);
    EXPECT_EQ(w, c.width ? screenWidth - 5 : -99);
    x = y = w = -99;
    GetPanelAnchor(app, c.x ? &x : nullptr, c.y ? &y : nullptr, c.width ? &w : nullptr);
    EXPECT_EQ(x, c.x ? 9 : -99);
    EXPECT_EQ(y, c.y ? 151 : -99);
    EXPECT_EQ(w, c.width ? screenWidth - 5 : -99);
  }
  GetTitleAnchor(nullptr, nullptr, nullptr, nullptr);  // no app: nothing to do
}

}  // namespace
}  // namespace pages_test
