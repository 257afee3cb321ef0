// The 2-D graphics object: colour, point size, points, lines and its clip.
#include "tests/host/host_fixture.h"

namespace host_test {
namespace {

class GraphicsTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    g = create<IGraphics>(CLASS_GRAPHICS);
    ASSERT_NE(g, nullptr);
  }
  IGraphics* g = nullptr;
};

TEST_F(GraphicsTest, ColourAndPointSizeReadBackWhatWasSet) {
  IGRAPHICS_SetColor(g, 10, 20, 30, 40);
  uint8 r, gr, b, a;
  IGRAPHICS_GetColor(g, &r, &gr, &b, &a);
  EXPECT_EQ(r, 10);
  EXPECT_EQ(gr, 20);
  EXPECT_EQ(b, 30);
  EXPECT_EQ(a, 40);
  const uint8 before = IGRAPHICS_GetPointSize(g);
  // SetPointSize answers the size it replaces, so it has to match the value read just before.
  EXPECT_EQ(IGRAPHICS_SetPointSize(g, 5), before);
  EXPECT_EQ(IGRAPHICS_GetPointSize(g), 5);
}

TEST_F(GraphicsTest, PointIsASquareOfThePointSize) {
  IGRAPHICS_SetColor(g, 0, 0, 255, 255);
  for (uint8 size : {1, 2, 5}) {
    clearScreen();
    IGRAPHICS_SetPointSize(g, size);
    const AEEPoint p = {50, 60};
    EXPECT_EQ(IGRAPHICS_DrawPoint(g, &p), 0);
    // Drawing goes to the screen through the graphics object's own update, which has to come
    // before inkBox().
    IGRAPHICS_Update(g);
    const Box ink = inkBox(handset);
    EXPECT_EQ(ink.right - ink.left, size) << int(size);
    EXPECT_EQ(ink.bottom - ink.top, size) << int(size);
    // A square of even size has no middle pixel, so the test asks only that it contains the point,
    // not on which side the extra pixel lies.
    EXPECT_TRUE(ink.left <= 50 && 50 < ink.right && ink.top <= 60 && 60 < ink.bottom);
    EXPECT_EQ(pixel(50, 60), 0x0000FFu);
  }
}

TEST_F(GraphicsTest, LineRunsBetweenItsEndsWithinTheClip) {
  IGRAPHICS_SetColor(g, 0, 0, 0, 255);
  // Two end points, not a corner and a size. Both ends are drawn, so the exclusive ink box ends at
  // 60 + 1 = 61 and 45 + 1 = 46.
  const AEELine l = {10, 20, 60, 45};
  EXPECT_EQ(IGRAPHICS_DrawLine(g, &l), 0);
  IGRAPHICS_Update(g);
  Box ink = inkBox(handset);
  EXPECT_EQ(ink.left, 10);
  EXPECT_EQ(ink.top, 20);
  EXPECT_EQ(ink.right, 61);
  EXPECT_EQ(ink.bottom, 46);
  EXPECT_EQ(pixel(10, 20), 0u);
  EXPECT_EQ(pixel(60, 45), 0u);

  clearScreen();
  // Lets through columns 20 to 29 only. The line crosses both sides of that strip, so its ink must
  // begin at 20 and end at 30, exclusive.
  const AEEClip clip = {CLIPPING_RECT, 20, 0, 10, 208};
  EXPECT_EQ(IGRAPHICS_SetClip(g, &clip, 0), 0);
  AEEClip back{};
  EXPECT_EQ(IGRAPHICS_GetClip(g, &back), 0);
  EXPECT_EQ(back.x, 20);
  EXPECT_EQ(back.dx, 10);
  IGRAPHICS_DrawLine(g, &l);
  IGRAPHICS_Update(g);
  ink = inkBox(handset);
  EXPECT_EQ(ink.left, 20);
  EXPECT_EQ(ink.right, 30);
}

TEST_F(GraphicsTest, FaultedDrawingReportsAndDrawsNothing) {
  // The status given here comes back unchanged from the next DrawLine.
  handset.faults().failNext("IGRAPHICS_DrawLine", 7);
  const AEELine l = {0, 0, 50, 50};
  EXPECT_EQ(IGRAPHICS_DrawLine(g, &l), 7);
  IGRAPHICS_Update(g);
  EXPECT_TRUE(inkBox(handset).empty());
}

}  // namespace
}  // namespace host_test
