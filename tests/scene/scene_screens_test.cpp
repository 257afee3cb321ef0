// The scenes as the user sees them: reached with keys, looked at on the
// screen.
#include <vector>

#include "applet/scene/axis_labels.h"
#include "scene_fixture.h"

namespace {

using Keys = std::vector<uint16>;

class SceneScreen : public StartedApplet {
 protected:
  void press(const Keys& keys) {
    for (uint16 key : keys) {
      handset.pressKey(key);
      handset.advance(50);
    }
    handset.advance(300);
  }

  // The scene rectangle's pixels, as last shown.
  std::vector<std::uint32_t> scenePixels() const {
    std::vector<std::uint32_t> pixels;
    const AEERect& r = app->sceneRect;
    for (int y = r.y; y < r.y + r.dy; ++y) {
      for (int x = r.x; x < r.x + r.dx; ++x) pixels.push_back(handset.screenPixelRgb(x, y));
    }
    return pixels;
  }
};

struct SceneCase {
  const char* name;
  Keys keys;
  DemoState state;
  const char* hideModel;  // the engine call without which the model is not drawn
  Vector centre;          // where the model stands, eye space
};

class TopicScene : public SceneScreen, public ::testing::WithParamInterface<SceneCase> {};

// The model covers a good part of the scene around its projected centre:
// neither empty nor misplaced.
TEST_P(TopicScene, TheModelStandsWhereItsTranslationPutsIt) {
  const SceneCase& c = GetParam();
  press(c.keys);
  ASSERT_EQ(app->state, c.state);
  const std::vector<std::uint32_t> withModel = scenePixels();

  handset.faults().failAlways(c.hideModel);
  handset.advance(300);
  const std::vector<std::uint32_t> without = scenePixels();
  handset.faults().clear();

  const AEERect& r = app->sceneRect;
  int changed = 0;
  long sumX = 0, sumY = 0;
  for (int y = 0; y < r.dy; ++y) {
    for (int x = 0; x < r.dx; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * r.dx + x;
      if (withModel[i] != without[i]) {
        ++changed;
        sumX += x;
        sumY += y;
      }
    }
  }
  ASSERT_GT(changed, r.dx * r.dy / 20) << "the model is hardly visible";
  const double cx = handset.screenWidth() / 2 + 256.0 * c.centre.x / c.centre.z;
  const double cy = handset.screenHeight() / 2 + 256.0 * c.centre.y / c.centre.z;
  EXPECT_NEAR(static_cast<double>(sumX) / changed + r.x, cx, 12);
  EXPECT_NEAR(static_cast<double>(sumY) / changed + r.y, cy, 12);
}

INSTANTIATE_TEST_SUITE_P(
    Topics, TopicScene,
    ::testing::Values(
        SceneCase{"transform", {AVK_SELECT}, STATE_TRANSFORM_MENU, "I3DModel_Draw",
                  {0, -40, 600}},
        SceneCase{"projection", {AVK_DOWN, AVK_SELECT}, STATE_PROJECTION_MENU, "I3DModel_Draw",
                  {0, -40, 600}},
        SceneCase{"lighting", {AVK_DOWN, AVK_DOWN, AVK_SELECT}, STATE_LIGHTING_MENU,
                  "I3DModel_Draw", {0, -40, 512}},
        SceneCase{"material", {AVK_DOWN, AVK_DOWN, AVK_SELECT, AVK_RIGHT, AVK_SELECT},
                  STATE_MATERIAL, "I3D_DrawTriangles", {0, -15, 200}},
        SceneCase{"textures", {AVK_DOWN, AVK_DOWN, AVK_DOWN, AVK_SELECT}, STATE_TEXTURE_MENU,
                  "I3D_DrawTriangleFan", {0, -10, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

// Culling removes only faces turned away: the closed meshes look the same
// with culling off.
TEST_P(TopicScene, CullingRemovesOnlyHiddenFaces) {
  const SceneCase& c = GetParam();
  press(c.keys);
  const std::vector<std::uint32_t> culled = scenePixels();
  ASSERT_EQ(I3D_SetCullingMode(app->i3d, -1), SUCCESS);
  handset.advance(300);
  EXPECT_TRUE(scenePixels() == culled);
}

TEST_F(SceneScreen, OnTheRotationPageTheXLabelSitsBesideItsBlueTip) {
  press({AVK_SELECT, AVK_SELECT});
  ASSERT_EQ(app->state, STATE_ROTATE);
  ScreenPoint tip{};
  ASSERT_TRUE(ProjectPoint(app, &app->axisEndX, &app->axisMatrix, &app->axisTranslation, &tip));

  // The arrow's apex is blue; it lies within a pixel or two of the point.
  bool blue = false;
  for (int y = tip.y - 2; y <= tip.y + 2; ++y) {
    for (int x = tip.x - 2; x <= tip.x + 1; ++x) {
      const std::uint32_t p = handset.screenPixelRgb(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      blue = blue || (b > 96 && b > r + 32 && b > g + 32);
    }
  }
  EXPECT_TRUE(blue) << "no arrow tip near (" << tip.x << ", " << tip.y << ")";

  // The label's ink starts right of the tip and from two pixels above it.
  int inkLeft = 1000, inkTop = 1000;
  for (int y = tip.y - 6; y <= tip.y + 16; ++y) {
    for (int x = tip.x + 1; x <= tip.x + 16; ++x) {
      const std::uint32_t p = handset.screenPixelRgb(x, y);
      if (((p >> 16) & 0xFF) < 64 && ((p >> 8) & 0xFF) < 64 && (p & 0xFF) < 64) {
        inkLeft = std::min(inkLeft, x);
        inkTop = std::min(inkTop, y);
      }
    }
  }
  ASSERT_LT(inkLeft, 1000) << "no label beside the tip";
  EXPECT_GE(inkLeft, tip.x + 1);
  EXPECT_LE(inkLeft, tip.x + 4);
  EXPECT_GE(inkTop, tip.y - 2);
  EXPECT_LE(inkTop, tip.y + 4);
}

TEST_F(SceneScreen, HelpHidesTheLabels) {
  press({AVK_SELECT, AVK_SELECT});
  ScreenPoint tip{};
  ASSERT_TRUE(ProjectPoint(app, &app->axisEndX, &app->axisMatrix, &app->axisTranslation, &tip));
  auto labelInk = [&] {
    int ink = 0;
    for (int y = tip.y - 2; y <= tip.y + 12; ++y) {
      for (int x = tip.x + 3; x <= tip.x + 12; ++x) {
        const std::uint32_t p = handset.screenPixelRgb(x, y);
        if (((p >> 16) & 0xFF) < 64 && ((p >> 8) & 0xFF) < 64 && (p & 0xFF) < 64) ++ink;
      }
    }
    return ink;
  };
  ASSERT_GT(labelInk(), 0);
  press({AVK_POUND});
  ASSERT_NE(app->helpShown, 0);
  EXPECT_EQ(labelInk(), 0);
}

}  // namespace
