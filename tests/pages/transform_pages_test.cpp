// The rotation and translation pages: steps, limits and panel lines.
#include <cstring>
#include <ostream>
#include <string>

#include "page_fixture.h"

namespace pages_test {
namespace {

// Checks how keys on the rotation and translation pages change the angles, the translation vectors
// and the model and axis matrices, and how the panel prints them. An axis key selects, and the
// presses that follow act on that axis, so the order of the two matters. Values are compared in
// the applet's state right after a press, while panel lines need frames first. The parameterised
// tests push one axis to its limit and then one step back, to show that a held value can still
// move.
class TransformPageTest : public PageTest {
 protected:
  // Panel line n in the normal font, as pieces.
  Band panelLine(int n) { return capture(panelLineY(n, app->lineHeight), app->lineHeight); }
  Band expectedLine(int n, const std::vector<Piece>& pieces) {
    return reference(panelLineY(n, app->lineHeight), app->lineHeight, app->panelRect.x + 3,
                     pieces);
  }
};

// axisKey and axis must name the same axis: the key selects it and the index reads its angle back.
struct LimitCase {
  const char* name;
  uint16 axisKey;
  int axis;
  uint16 direction;
  int32 limit;
};

class RotationLimit : public TransformPageTest, public ::testing::WithParamInterface<LimitCase> {};

// A press turns by 32 units, so 64 presses give 2048, half a turn, and 128 give 4096, a full one.
// The half-way check matters: without it, presses that changed the angle but not the matrix would
// pass the full-turn comparison.
TEST_P(RotationLimit, AFullTurnStopsAtTheLimitAndTheNextPressChangesNothing) {
  const LimitCase c = GetParam();
  openPage(ROTATE);
  ASSERT_TRUE(key(c.axisKey));
  const Matrix model0 = app->modelMatrix;
  const Matrix axes0 = app->axisMatrix;
  for (int i = 0; i < 64; ++i) ASSERT_TRUE(press(c.direction));
  EXPECT_EQ(app->angles[c.axis], c.limit / 2);
  // Half a turn away the model is not where it started.
  EXPECT_FALSE(NearMatrix(app->modelMatrix, model0, 0.05));
  for (int i = 0; i < 64; ++i) ASSERT_TRUE(press(c.direction));
  EXPECT_EQ(app->angles[c.axis], c.limit);
  // A tolerance is needed because the full turn is reached in 128 steps, whose rounding may leave
  // the matrix slightly off its start.
  EXPECT_TRUE(NearMatrix(app->modelMatrix, model0, 0.05));
  EXPECT_TRUE(NearMatrix(app->axisMatrix, axes0, 0.05));
  for (int other = 0; other < 3; ++other) {
    if (other != c.axis) {
      EXPECT_EQ(app->angles[other], 0);
    }
  }
  const Matrix model128 = app->modelMatrix;
  const Matrix axes128 = app->axisMatrix;
  ASSERT_TRUE(press(c.direction));
  EXPECT_EQ(app->angles[c.axis], c.limit);
  // Byte equality is asked for here, unlike above, since a press at the limit must not touch the
  // matrices at all; even one rounding step would show.
  EXPECT_EQ(std::memcmp(&model128, &app->modelMatrix, sizeof(Matrix)), 0);
  EXPECT_EQ(std::memcmp(&axes128, &app->axisMatrix, sizeof(Matrix)), 0);
  // Back the other way the step applies again.
  ASSERT_TRUE(press(c.direction == AVK_UP ? AVK_DOWN : AVK_UP));
  EXPECT_EQ(app->angles[c.axis], c.limit > 0 ? c.limit - 32 : c.limit + 32);
}

INSTANTIATE_TEST_SUITE_P(
    Rotate, RotationLimit,
    ::testing::Values(LimitCase{"xUp", AVK_1, 0, AVK_UP, 4096},
                      LimitCase{"yDown", AVK_2, 1, AVK_DOWN, -4096},
                      LimitCase{"zUp", AVK_3, 2, AVK_UP, 4096}),
    [](const auto& info) { return std::string(info.param.name); });

// The first press comes before any axis key and must turn x, the axis selected on entry. Two
// presses down on y give -64, and switching to z must leave the earlier angles alone.
TEST_F(TransformPageTest, EachPressTurnsAboutTheAxisSelectedAtThatMoment) {
  openPage(ROTATE);
  ASSERT_TRUE(press(AVK_UP));       // x
  ASSERT_TRUE(key(AVK_2));
  ASSERT_TRUE(press(AVK_DOWN));     // y
  ASSERT_TRUE(press(AVK_DOWN));
  ASSERT_TRUE(key(AVK_3));
  ASSERT_TRUE(press(AVK_UP));       // z
  EXPECT_EQ(app->angles[0], 32);
  EXPECT_EQ(app->angles[1], -64);
  EXPECT_EQ(app->angles[2], 32);
  EXPECT_EQ(app->rotateAxis, 2u);
}

struct AngleLineCase {
  int32 angle;
  const char* text;
};

// Degrees are angle * 360 / 4096 cut toward zero: 1000 gives 87.89 and shows 87, and -32 gives
// -2.81 and shows -2. The angle is written directly, so only the printing is under test here, not
// the keys or the matrices.
TEST_F(TransformPageTest, AngleLinesShowEngineUnitsAndWholeDegreesTowardZero) {
  openPage(ROTATE);
  const AngleLineCase cases[] = {{-32, "x angle:  -32 = -2 deg"},
                                 {2048, "x angle:  2048 = 180 deg"},
                                 {1000, "x angle:  1000 = 87 deg"},
                                 {-1000, "x angle:  -1000 = -87 deg"},
                                 {4096, "x angle:  4096 = 360 deg"}};
  for (const AngleLineCase& c : cases) {
    app->angles[0] = c.angle;
    frames();
    EXPECT_TRUE(panelLine(0) == expectedLine(0, {{c.text, PAGE_SELECTED}})) << c.text;
  }
  // The unselected lines are black.
  EXPECT_TRUE(panelLine(1) == expectedLine(1, {{"y angle:  0 = 0 deg", PAGE_TEXT}}));
}

TEST_F(TransformPageTest, OneDownFromZeroShowsMinus32InMagenta) {
  openPage(ROTATE);
  ASSERT_TRUE(press(AVK_DOWN));
  frames();
  EXPECT_TRUE(panelLine(0) == expectedLine(0, {{"x angle:  -32 = -2 deg", PAGE_SELECTED}}));
}

TEST_F(TransformPageTest, TranslationPanelAfterTheSetUpWithYSelected) {
  openPage(TRANSLATE);
  ASSERT_TRUE(key(AVK_2));
  frames();
  EXPECT_TRUE(panelLine(0) == expectedLine(0, {{"vect.x = 0 << 16", PAGE_TEXT}}));
  EXPECT_TRUE(panelLine(1) == expectedLine(1, {{"vect.y = -40 << 16", PAGE_SELECTED}}));
  EXPECT_TRUE(panelLine(2) == expectedLine(2, {{"vect.z = 600 << 16", PAGE_TEXT}}));
}

// A press moves by 2.0, so 20 presses take z from 600 to 560. The axes start from their own
// position, hence the check on the difference. Elements 3 and 11 of the matrices hold the x and z
// translation and must follow the vectors.
TEST_F(TransformPageTest, TranslationHasNoBoundAndMovesModelAndAxesTogether) {
  openPage(TRANSLATE);
  ASSERT_TRUE(key(AVK_3));
  const Vector axes0 = app->axisTranslation;
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(press(AVK_DOWN));
  EXPECT_EQ(app->translation.z, 560 << 16);
  EXPECT_EQ(app->axisTranslation.z, axes0.z - (40 << 16));
  EXPECT_EQ(app->axisTranslation.x, axes0.x);
  EXPECT_EQ(app->modelMatrix.m[11], app->translation.z);
  EXPECT_EQ(app->axisMatrix.m[11], app->axisTranslation.z);
  ASSERT_TRUE(key(AVK_1));
  ASSERT_TRUE(press(AVK_UP));
  EXPECT_EQ(app->translation.x, 2 << 16);
  EXPECT_EQ(app->modelMatrix.m[3], 2 << 16);
  frames();
  EXPECT_TRUE(panelLine(2) == expectedLine(2, {{"vect.z = 560 << 16", PAGE_TEXT}}));
  EXPECT_TRUE(panelLine(0) == expectedLine(0, {{"vect.x = 2 << 16", PAGE_SELECTED}}));
}

// The whole part is rounded down here, while the degrees on the rotation page are cut toward zero;
// cutting this value the same way would show -2.
TEST_F(TransformPageTest, NegativeTranslationShowsTheWholePartRoundedDown) {
  openPage(TRANSLATE);
  app->translation.x = -(3 << 16) + 1;  // -2.99998: the whole part is -3
  frames();
  EXPECT_TRUE(panelLine(0) == expectedLine(0, {{"vect.x = -3 << 16", PAGE_SELECTED}}));
}

TEST_F(TransformPageTest, LeavingAndComingBackKeepsAnglesTranslationAndMatrices) {
  openPage(ROTATE);
  ASSERT_TRUE(key(AVK_2));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(press(AVK_UP));
  const Matrix model = app->modelMatrix;
  ASSERT_TRUE(key(AVK_CLR));
  frames();
  ASSERT_EQ(app->state, STATE_TRANSFORM_MENU);
  ASSERT_TRUE(command(TRANSLATE.item));
  // No axis key was pressed on this page, so the press must move x although the rotation page was
  // left with y selected: the two selections are separate.
  ASSERT_TRUE(press(AVK_UP));  // x by 2.0
  ASSERT_TRUE(key(AVK_CLR));
  frames();
  ASSERT_TRUE(command(ROTATE.item));
  EXPECT_EQ(app->angles[1], 160);
  EXPECT_EQ(app->rotateAxis, 1u);
  EXPECT_EQ(app->translation.x, 2 << 16);
  // Element 3 is the x translation, which the other page changed on purpose; the remaining
  // elements must match exactly what the five turns left.
  for (int i = 0; i < 12; ++i) {
    if (i != 3) {
      EXPECT_EQ(app->modelMatrix.m[i], model.m[i]) << i;
    }
  }
}

TEST_F(TransformPageTest, RotationNoteStandsAtTheRightEdge) {
  openPage(ROTATE);
  const int y = app->panelRect.y + app->panelRect.dy - 2 * app->lineHeight;
  const int sw = handset().screenWidth();
  // Its last characters, right of where any panel line reaches.
  ASSERT_LT(app->panelRect.x + 3 + textWidth("z angle:  0 = 0 deg"), sw - 30);
  // The strip is the last 30 columns of the second text row from the bottom, so black pixels there
  // can only come from the note if the width check above holds.
  EXPECT_GT(countInk(sw - 30, y, sw, y + app->lineHeight, RGB_BLACK), 20);
}

// The translation is held at the ends of the 32-bit range, on the model
// and on the axes alike.
struct TranslationEndCase {
  const char* name;
  uint16 axisKey;
  int axis;
  uint16 direction;
  int32 end;
};

// GoogleTest finds this by its name and namespace and prints the case's name in place of a dump of
// the struct's bytes.
void PrintTo(const TranslationEndCase& c, std::ostream* os) { *os << c.name; }

class TranslationEnd : public TransformPageTest,
                       public ::testing::WithParamInterface<TranslationEndCase> {};

int32 Component(const Vector& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// y starts at -40.0 and reaches -32768.0 after 16364 presses of 2.0; z starts at 600.0 and reaches
// the top within 16084. The presses left over must hold the value, since plain 32-bit addition
// would wrap to the other sign.
TEST_P(TranslationEnd, PressesPastTheEndAreHeldThere) {
  const TranslationEndCase& c = GetParam();
  openPage(TRANSLATE);
  ASSERT_TRUE(key(c.axisKey));
  // 2.0 a press: 16,384 presses span the whole range from any start.
  for (int i = 0; i < 16400; ++i) ASSERT_TRUE(press(c.direction));
  EXPECT_EQ(Component(app->translation, c.axis), c.end);
  EXPECT_EQ(Component(app->axisTranslation, c.axis), c.end);
  // The translation is the fourth element of each row of four, so axis 1 reads element 7 and axis
  // 2 element 11.
  EXPECT_EQ(app->modelMatrix.m[c.axis * 4 + 3], c.end);
  EXPECT_EQ(app->axisMatrix.m[c.axis * 4 + 3], c.end);
  ASSERT_TRUE(press(c.direction == AVK_UP ? AVK_DOWN : AVK_UP));
  // The step back is a full 2.0 from the held end: 0x7FFFFFFF becomes 0x7FFDFFFF. The upper end is
  // not a multiple of the step, so the press that reached it was cut short.
  const int32 back = c.end > 0 ? c.end - 0x20000 : c.end + 0x20000;
  EXPECT_EQ(Component(app->translation, c.axis), back);
  EXPECT_EQ(app->modelMatrix.m[c.axis * 4 + 3], back);
  frames();
  EXPECT_EQ(app->state, STATE_TRANSLATE);
}

// The lowest value is written as a subtraction because 2147483648 does not fit a 32-bit int, so
// the negated literal would not have that type.
INSTANTIATE_TEST_SUITE_P(
    Translate, TranslationEnd,
    ::testing::Values(TranslationEndCase{"zUp", AVK_3, 2, AVK_UP, 0x7FFFFFFF},
                      TranslationEndCase{"yDown", AVK_2, 1, AVK_DOWN, -0x7FFFFFFF - 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Every entry of the Transform topic gives the axes the same stretched
// matrix, also when the engine refuses the identity.
TEST_F(TransformPageTest, EachTransformEntryStretchesTheAxesOnceEvenWithoutAnIdentity) {
  start();
  ASSERT_TRUE(command(TOPIC_TRANSFORM));
  frames();
  const Matrix first = app->axisMatrix;
  // The product is taken before the division: 4096 * 9 / 4 is 9216, whereas 9 / 4 on its own would
  // be cut to 2.
  EXPECT_EQ(first.m[0], 4096 * 9 / 4);
  EXPECT_EQ(first.m[5], 4096 * 9 / 4);
  EXPECT_EQ(first.m[10], 4096 * 3);
  // The fault is armed only after the first entry, so the matrix to compare with comes from a
  // normal visit. If a later entry stretched what was already there, element 0 would grow from
  // 9216 to 20736.
  handset().faults().failAlways("I3DUtil_SetIdentityMatrix");
  for (int visit = 0; visit < 3; ++visit) {
    ASSERT_TRUE(key(AVK_CLR));
    frames();
    ASSERT_EQ(app->state, STATE_MAIN_MENU);
    ASSERT_TRUE(command(TOPIC_TRANSFORM));
    frames();
    EXPECT_EQ(std::memcmp(&first, &app->axisMatrix, sizeof(Matrix)), 0) << "visit " << visit;
  }
  EXPECT_GE(timesLogged("Error: can't set identity"), 3);
  handset().faults().clear();
}

}  // namespace
}  // namespace pages_test
