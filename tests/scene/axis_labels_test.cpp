// The arrow tips projected as the engine projects, and the labels drawn
// beside them inside the view rectangle.
#include <cstring>

#include "applet/scene/axis_labels.h"
#include "applet/scene/scenes.h"
#include "scene_fixture.h"

namespace {

// The ladybug's scene of the Transform topic with its axes, on the engine
// defaults (focal length 256, origin at the centre of the screen).
class LadybugAxisScene : public StartedApplet {
 protected:
  // The base fixture has to start the applet before its scene can be set up. Both setup calls run
  // in the menu state, and the state changes to STATE_ROTATE after them.
  void SetUp() override {
    StartedApplet::SetUp();
    app->state = STATE_TRANSFORM_MENU;
    SetupLadybugScene(app);
    SetupAxisScene(app);
    app->state = STATE_ROTATE;
  }

  // Where a tip lands: stretched by 9/4, 9/4, 3, moved by (0, -40, 600),
  // then x = width/2 + 256 X / Z and y = height/2 + 256 Y / Z.
  void expectedScreen(const Vector& tip, double* x, double* y) const {
    // The coordinates are 16.16 fixed point, so dividing by 65536 gives units. A tip at the
    // origin, for example, gets X = 0, Y = -40 and Z = 600 and lands about 17 pixels above the
    // middle of the screen.
    const double X = tip.x / 65536.0 * 9 / 4;
    const double Y = tip.y / 65536.0 * 9 / 4 - 40;
    const double Z = tip.z / 65536.0 * 3 + 600;
    *x = handset.screenWidth() / 2 + 256 * X / Z;
    *y = handset.screenHeight() / 2 + 256 * Y / Z;
  }
};

// Checks the fixed-point projection against the same formula in floating point, and that
// projecting leaves the engine's state as it was.
TEST_F(LadybugAxisScene, TipsLandWhereTheEngineDrawsThem) {
  Matrix before{};
  ASSERT_EQ(I3D_GetModelViewTransform(app->i3d, &before), SUCCESS);
  for (const Vector* tip : {&app->axisEndX, &app->axisEndY, &app->axisEndZ}) {
    // Starts from values other than zero, so the check that the last field is 0 proves it was
    // written.
    ScreenPoint at{-1, -1, -1};
    ASSERT_TRUE(ProjectPoint(app, tip, &app->axisMatrix, &app->axisTranslation, &at));
    double x = 0, y = 0;
    expectedScreen(*tip, &x, &y);
    // One pixel of tolerance allows for the bits that fixed-point shifts and divisions drop.
    EXPECT_NEAR(at.x, x, 1.0);
    EXPECT_NEAR(at.y, y, 1.0);
    EXPECT_EQ(at.zero, 0);
  }
  Matrix after{};
  ASSERT_EQ(I3D_GetModelViewTransform(app->i3d, &after), SUCCESS);
  // The projection sets its own model-view for the transform, so the earlier one has to be
  // restored bit for bit, or whatever is drawn next would use the wrong matrix.
  EXPECT_EQ(std::memcmp(&before, &after, sizeof(Matrix)), 0) << "the model-view is put back";
}

// A depth to project and the divisor it should lead to.
struct NearZ {
  int32 z;       // 16.16, before the shift by 10
  int32 depth;   // the divisor used
};

class ProjectNearZ : public StartedApplet, public ::testing::WithParamInterface<NearZ> {};

TEST_P(ProjectNearZ, DepthsThatShiftToZeroDivideByOne) {
  const NearZ& c = GetParam();
  const Matrix one = identity();
  const Vector none{};
  // With the identity matrix and no translation, the point's z reaches the division unchanged
  // apart from the shift.
  const Vector point{Units(10), Units(5), c.z};
  ScreenPoint at{};
  ASSERT_TRUE(ProjectPoint(app, &point, &one, &none, &at));
  // f = 256 << 6; ex = 10 units >> 10 = 640, ey = 320.
  const int32 f = 256 << 6;
  // The sum is in 1/64 pixels until the final shift. At depth 1 the offset is 16384 * 640 >> 6 =
  // 163840 pixels from the centre, and at depth 2 it is half that.
  EXPECT_EQ(at.x, (f * 640 / c.depth + handset.screenWidth() / 2 * 64) >> 6);
  EXPECT_EQ(at.y, (f * 320 / c.depth + handset.screenHeight() / 2 * 64) >> 6);
}

// The depths sit around the point where the shift gives zero: 1023 >> 10 is 0 and is replaced by
// 1, while 1024 >> 10 is 1 by itself. -1 >> 10 stays -1, so a negative depth keeps its sign and
// mirrors the point.
INSTANTIATE_TEST_SUITE_P(Depths, ProjectNearZ,
                         ::testing::Values(NearZ{0, 1}, NearZ{1023, 1}, NearZ{1024, 1},
                                           NearZ{-1, -1}, NearZ{2048, 2}));

// 1024 << 6 is 65536, whose low 16 bits are all zero. The term with X / Z then vanishes and just
// the origin of the screen mapping is left.
TEST_F(LadybugAxisScene, TheFocalLengthWrapsToSixteenBitsAfterTheShift) {
  // 1024 << 6 keeps none of its bits: every point lands on the origin.
  ASSERT_EQ(I3D_SetFocalLength(app->i3d, 1024), SUCCESS);
  ScreenPoint at{};
  ASSERT_TRUE(ProjectPoint(app, &app->axisEndX, &app->axisMatrix, &app->axisTranslation, &at));
  EXPECT_EQ(at.x, handset.screenWidth() / 2);
  EXPECT_EQ(at.y, handset.screenHeight() / 2);
}

// Runs once for each engine call named in the table below, with the scene already set up.
class ProjectFailure : public LadybugAxisScene,
                       public ::testing::WithParamInterface<const char*> {};

TEST_P(ProjectFailure, AFailingCallLeavesTheScreenPointUnwritten) {
  // The fault is armed after SetUp, so the setup calls cannot use it up and it hits the
  // projection.
  handset.faults().failNext(GetParam());
  // -7 in each field makes even a partial write visible, so a caller can rely on the old values
  // after a failure.
  ScreenPoint at{-7, -7, -7};
  EXPECT_FALSE(ProjectPoint(app, &app->axisEndX, &app->axisMatrix, &app->axisTranslation, &at));
  EXPECT_EQ(at.x, -7);
  EXPECT_EQ(at.y, -7);
  EXPECT_EQ(at.zero, -7);
}

INSTANTIATE_TEST_SUITE_P(Calls, ProjectFailure,
                         ::testing::Values("I3DUtil_MatrixMultiply", "I3D_GetModelViewTransform",
                                           "I3D_SetModelViewTransform", "I3D_TransformVertices",
                                           "I3D_GetFocalLength", "I3D_GetScreenMapping"));

// Passes null for one argument at a time with the others valid, so each check is reached on its
// own.
TEST_F(StartedApplet, ProjectPointNeedsEveryArgument) {
  const Matrix one = identity();
  const Vector v{};
  ScreenPoint at{};
  EXPECT_FALSE(ProjectPoint(nullptr, &v, &one, &v, &at));
  EXPECT_FALSE(ProjectPoint(app, nullptr, &one, &v, &at));
  EXPECT_FALSE(ProjectPoint(app, &v, nullptr, &v, &at));
  EXPECT_FALSE(ProjectPoint(app, &v, &one, nullptr, &at));
  EXPECT_FALSE(ProjectPoint(app, &v, &one, &v, nullptr));
}

// Labels drawn on a cleared screen: where the ink is.
class AxisLabelInk : public LadybugAxisScene {
 protected:
  static constexpr int BOX_W = 14;  // a bold capital and some room
  static constexpr int BOX_H = 18;

  // The tips are projected once here, before a test arms a fault or changes the view, so the boxes
  // tell where the labels belong whatever happens later.
  void SetUp() override {
    LadybugAxisScene::SetUp();
    for (const Vector* tip : {&app->axisEndX, &app->axisEndY, &app->axisEndZ}) {
      ScreenPoint at{};
      ASSERT_TRUE(ProjectPoint(app, tip, &app->axisMatrix, &app->axisTranslation, &at));
      tips.push_back(at);
      // The text starts at x + 2, so the box begins one pixel to its left and has the same top.
      boxes.push_back(AEERect{static_cast<int16>(at.x + 1), static_cast<int16>(at.y - 2),
                              BOX_W, BOX_H});
    }
  }

  // Clears the whole screen, notes the colour it then shows, and draws the labels with the given
  // view.
  void drawLabels(const AEERect& view) {
    IDisplay* display = AppDisplay(app);
    // The clip is lifted first, because a fill limited by an old clip would leave earlier ink
    // standing.
    IDISPLAY_SetClipRect(display, nullptr);
    IDISPLAY_DrawRect(display, nullptr, RGB_NONE, RGB_NONE, IDF_RECT_FILL);
    IDISPLAY_UpdateEx(display, false);
    // The colour is read back from the screen, in the same form the ink counts compare with. This
    // has to happen after the update that shows the cleared screen and before the labels are
    // drawn.
    background = handset.screenPixelRgb(0, 0);
    app->viewRect = view;
    DrawAxisLabels(app);
    IDISPLAY_UpdateEx(display, false);
  }

  static bool Inside(const AEERect& r, int x, int y) {
    return x >= r.x && x < r.x + r.dx && y >= r.y && y < r.y + r.dy;
  }
  // Counts the pixels in the rectangle that differ from the background. Parts of it that lie off
  // the screen are skipped, so a box near the edge is no error.
  int inkIn(const AEERect& r) const {
    int n = 0;
    for (int y = r.y; y < r.y + r.dy; ++y) {
      for (int x = r.x; x < r.x + r.dx; ++x) {
        if (x >= 0 && y >= 0 && x < handset.screenWidth() && y < handset.screenHeight() &&
            handset.screenPixelRgb(x, y) != background) {
          ++n;
        }
      }
    }
    return n;
  }
  // Scans the whole screen, so it finds stray ink wherever it is.
  int inkOutside(const AEERect& allowed) const {
    int n = 0;
    for (int y = 0; y < handset.screenHeight(); ++y) {
      for (int x = 0; x < handset.screenWidth(); ++x) {
        if (handset.screenPixelRgb(x, y) != background && !Inside(allowed, x, y)) ++n;
      }
    }
    return n;
  }
  // Copies the screen row by row, so two copies can be compared as plain vectors.
  std::vector<std::uint32_t> shownPixels() const {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < handset.screenHeight(); ++y) {
      for (int x = 0; x < handset.screenWidth(); ++x) pixels.push_back(handset.screenPixelRgb(x, y));
    }
    return pixels;
  }

  // The three labels written by hand at (x + 2, y - 2) of their tips.
  std::vector<std::uint32_t> referenceLabels() {
    IDisplay* display = AppDisplay(app);
    IDISPLAY_SetClipRect(display, nullptr);
    IDISPLAY_DrawRect(display, nullptr, RGB_NONE, RGB_NONE, IDF_RECT_FILL);
    const char* texts[] = {"X", "Y", "Z"};
    for (std::size_t i = 0; i < tips.size(); ++i) {
      // One character and a terminating zero; the length of -1 passed below makes the call measure
      // the string itself.
      AECHAR wide[2] = {static_cast<AECHAR>(texts[i][0]), 0};
      IDISPLAY_DrawText(display, AEE_FONT_BOLD, wide, -1, tips[i].x + 2, tips[i].y - 2, nullptr,
                        IDF_TEXT_TRANSPARENT);
    }
    IDISPLAY_UpdateEx(display, false);
    return shownPixels();
  }

  std::vector<ScreenPoint> tips;  // X, Y, Z
  // Where each label's ink lies: right of and below (x + 2, y - 2), with a
  // pixel to the left for the glyph's bearing.
  std::vector<AEERect> boxes;
  std::uint32_t background = 0;
};

TEST_F(AxisLabelInk, EachLabelStartsTwoRightAndTwoAboveItsTip) {
  const AEERect screen{0, 0, static_cast<int16>(handset.screenWidth()),
                       static_cast<int16>(handset.screenHeight())};
  drawLabels(screen);
  // Each box needs some ink, so a label that is missing altogether is reported by its letter.
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_GT(inkIn(boxes[i]), 0) << "label " << "XYZ"[i];
  }
  EXPECT_TRUE(shownPixels() == referenceLabels()) << "labels elsewhere than at (x + 2, y - 2)";
}

TEST_F(AxisLabelInk, LabelsAreClippedToTheViewAndTheClipIsPutBack) {
  // A view that ends left of the X label's box: X goes, Y and Z stay.
  const AEERect& x = boxes[0];
  // The right edge is exclusive, so the view stops a pixel short of the box and no part of the X
  // label can show.
  const AEERect view{0, 0, static_cast<int16>(x.x - 1), static_cast<int16>(handset.screenHeight())};
  // A precondition of the test: if the Y tip moved out of the view, the missing ink below would
  // say nothing about clipping.
  ASSERT_TRUE(Inside(view, boxes[1].x, boxes[1].y)) << "the Y label must lie in the view";

  // Differs from both the view and the full screen, so either of those left behind as the clip
  // would be noticed.
  const AEERect clip{3, 4, 50, 60};
  drawLabels(view);
  EXPECT_EQ(inkIn(boxes[0]), 0);
  EXPECT_GT(inkIn(boxes[1]), 0);
  EXPECT_GT(inkIn(boxes[2]), 0);
  // Covers all three labels at once: nothing may spill over the edge of the view.
  EXPECT_EQ(inkOutside(view), 0);

  // Set only now because drawLabels() lifts the clip itself. The labels are then drawn directly,
  // and the clip must read back the same.
  IDISPLAY_SetClipRect(AppDisplay(app), &clip);
  DrawAxisLabels(app);
  AEERect now{};
  IDISPLAY_GetClipRect(AppDisplay(app), &now);
  EXPECT_EQ(now.x, clip.x);
  EXPECT_EQ(now.y, clip.y);
  EXPECT_EQ(now.dx, clip.dx);
  EXPECT_EQ(now.dy, clip.dy);
}

TEST_F(AxisLabelInk, ALabelThatCannotBeProjectedIsSkipped) {
  const AEERect screen{0, 0, static_cast<int16>(handset.screenWidth()),
                       static_cast<int16>(handset.screenHeight())};
  // Just one call fails, and the labels are drawn in the order X, Y, Z. Clearing the screen
  // transforms no vertices, so the fault is still waiting when the X tip is projected.
  handset.faults().failNext("I3D_TransformVertices");  // the X tip
  drawLabels(screen);
  EXPECT_EQ(inkIn(boxes[0]), 0);
  // The other two labels must still appear, so one failed projection does not end the drawing.
  EXPECT_GT(inkIn(boxes[1]), 0);
  EXPECT_GT(inkIn(boxes[2]), 0);
}

}  // namespace
