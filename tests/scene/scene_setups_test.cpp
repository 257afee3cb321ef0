// Each scene set-up leaves the engine and the record as its scene needs:
// lights, material, modes, model kind and the placing matrix.
#include <cmath>
#include <cstring>

#include "applet/scene/scenes.h"
#include "scene_fixture.h"

namespace {

// Runs each scene set-up on an engine first filled with marker values, then reads back what it
// left: a value the scene needs must be there, and one it leaves alone must still be the marker. A
// second table makes one engine call fail per row and counts the message the set-up prints. The
// axis arrows have tests of their own, since they use a matrix apart from the model's.
enum class Lights { Untouched, StraightAhead, Aimed };

struct SetupCase {
  const char* name;
  boolean (*setup)(DemoApp*);
  DemoState state;  // the state the set-up runs in
  ModelKind kind;
  int32 renderMode;  // -1: left as found
  // -1 is a culling mode in its own right (the sphere and field rows expect it), so 0 has to mean
  // unchanged here.
  int32 culling;     // 0: left as found
  Lights lights;
  bool material;
  Vector translation;
  // Diagonal of the linear part, as a fraction of the identity's.
  double diagonal[3];
};

constexpr int32 SENTINEL_RENDER = FLAT_TEXTURE_SHADING;
constexpr int32 SENTINEL_CULLING = 1;
constexpr Color SENTINEL_COLOUR = {1, 2, 3, 4};

class SceneSetup : public StartedApplet, public ::testing::WithParamInterface<SetupCase> {
 protected:
  void SetUp() override {
    // Must come first: app and its engine pointer are not there until the applet has started.
    StartedApplet::SetUp();
    // Values no set-up uses, to see what each leaves alone.
    ASSERT_EQ(I3D_SetRenderMode(app->i3d, SENTINEL_RENDER), SUCCESS);
    ASSERT_EQ(I3D_SetCullingMode(app->i3d, SENTINEL_CULLING), SUCCESS);
    for (int32 which : {LIGHT_DIFFUSED, LIGHT_SPECULAR}) {
      // A unit vector along y. Lit scenes end with y at 0 or about 749, so a y still at 16384
      // means the light was not set.
      const Light light{which, SENTINEL_COLOUR, {0, 16384, 0}};
      ASSERT_EQ(I3D_SetLight(app->i3d, &light), SUCCESS);
    }
    const Material material{SENTINEL_COLOUR, 7, 9};
    ASSERT_EQ(I3D_SetMaterial(app->i3d, &material), SUCCESS);
  }
};

TEST_P(SceneSetup, LeavesTheEngineAndTheRecordAsTheSceneNeeds) {
  const SetupCase& c = GetParam();
  // Written straight into the record, without keys, because a set-up may choose by it: the ladybug
  // is upright in STATE_TRANSFORM_MENU and turned in STATE_PROJECTION_MENU.
  app->state = c.state;
  c.setup(app);

  EXPECT_EQ(app->modelKind, c.kind);
  // No row expects -2, so a getter that reported success but wrote nothing would be caught.
  int32 render = -2, culling = -2;
  ASSERT_EQ(I3D_GetRenderMode(app->i3d, &render), SUCCESS);
  ASSERT_EQ(I3D_GetCullingMode(app->i3d, &culling), SUCCESS);
  EXPECT_EQ(render, c.renderMode < 0 ? SENTINEL_RENDER : c.renderMode);
  EXPECT_EQ(culling, c.culling == 0 ? SENTINEL_CULLING : c.culling);

  // The aimed light: the unit vector of (2000, 3000, 65536), 16384 = 1.0.
  const double length = std::sqrt(2000.0 * 2000 + 3000.0 * 3000 + 65536.0 * 65536);
  for (int32 which : {LIGHT_DIFFUSED, LIGHT_SPECULAR}) {
    Light light{};
    ASSERT_EQ(I3D_GetLight(app->i3d, which, &light), SUCCESS);
    EXPECT_EQ(light.which, which);
    if (c.lights == Lights::Untouched) {
      EXPECT_EQ(light.color.r, SENTINEL_COLOUR.r);
      EXPECT_EQ(light.direction.y, 16384);
      continue;
    }
    EXPECT_EQ(light.color.r, 255);
    EXPECT_EQ(light.color.g, 127);
    EXPECT_EQ(light.color.b, 100);
    EXPECT_EQ(light.color.a, 0);
    if (c.lights == Lights::StraightAhead) {
      EXPECT_EQ(light.direction.x, 0);
      EXPECT_EQ(light.direction.y, 0);
      EXPECT_EQ(light.direction.z, 16384);
    } else {
      // The length is about 65635, so the three words should be near 499, 749 and 16359.
      EXPECT_NEAR(light.direction.x, 16384 * 2000 / length, 8);
      EXPECT_NEAR(light.direction.y, 16384 * 3000 / length, 8);
      EXPECT_NEAR(light.direction.z, 16384 * 65536 / length, 8);
      // The unit vector has 4096 for 1.0. Its x is about 124.8, so four times the whole number is
      // 496 or 500, which is also why the checks above allow a difference of 8.
      EXPECT_EQ(light.direction.x % 4, 0) << "four times the unit vector";
    }
  }

  Material material{};
  ASSERT_EQ(I3D_GetMaterial(app->i3d, &material), SUCCESS);
  if (c.material) {
    EXPECT_EQ(material.color.r, 248);
    EXPECT_EQ(material.color.g, 191);
    EXPECT_EQ(material.color.b, 36);
    EXPECT_EQ(material.color.a, 255);
    EXPECT_EQ(material.shininess, 50);
    EXPECT_EQ(material.emissive, 5);
  } else {
    // One call replaces the whole material, so the shininess alone tells whether it was made.
    EXPECT_EQ(material.shininess, 7);
  }

  EXPECT_EQ(app->translation.x, c.translation.x);
  EXPECT_EQ(app->translation.y, c.translation.y);
  EXPECT_EQ(app->translation.z, c.translation.z);
  // Scaling touches only the diagonal: the translation words keep their values.
  EXPECT_EQ(app->modelMatrix.m[3], c.translation.x);
  EXPECT_EQ(app->modelMatrix.m[7], c.translation.y);
  EXPECT_EQ(app->modelMatrix.m[11], c.translation.z);
  // The expected diagonal is a fraction of the engine's own identity, so the table does not depend
  // on its number format. Off-diagonal words are not compared.
  const Matrix one = identity();
  for (int axis = 0; axis < 3; ++axis) {
    // Rows are four words long, so the diagonal is at 0, 5 and 10 and the translation at 3, 7 and
    // 11.
    const int word = axis * 5;
    EXPECT_NEAR(app->modelMatrix.m[word], one.m[word] * c.diagonal[axis],
                std::abs(one.m[word]) * 0.002 + 1)
        << "diagonal word " << word;
  }
  // Compared over the whole matrix, so the base copy has to be taken after the last scaling or
  // turning; a copy made earlier would differ for the ball.
  EXPECT_EQ(std::memcmp(&app->baseModelMatrix, &app->modelMatrix, sizeof(Matrix)), 0);
}

// 341 steps of 4096 to the turn are about 29.97 degrees, with a cosine near 0.8663. Turning about
// X leaves the first diagonal word at 1 and puts the cosine in the other two.
const double COS_TILT = std::cos(341 * 2 * M_PI / 4096);

// Half a turn has a cosine of -1, hence the turned ladybug's diagonal. The names become part of
// the test names, so they must be unique.
INSTANTIATE_TEST_SUITE_P(
    Scenes, SceneSetup,
    ::testing::Values(
        SetupCase{"cube", SetupCubeScene, STATE_TEXTURE_MENU, MODEL_CUBE, TEXTURE_REPLACE, 1,
                  Lights::StraightAhead, false, {0, Units(-10), Units(200)}, {1, 1, 1}},
        SetupCase{"ball", SetupBallScene, STATE_LIGHTING_MENU, MODEL_BALL, SMOOTH_SHADING, 1,
                  Lights::Aimed, true, {0, Units(-15), Units(200)}, {0.9, 0.9, 0.9}},
        SetupCase{"sphere", SetupSphereScene, STATE_LIGHTING_MENU, MODEL_SPHERE, SMOOTH_SHADING,
                  -1, Lights::Aimed, true, {0, Units(-40), Units(512)},
                  {1.0 / 6, 1.0 / 6, 1.0 / 6}},
        SetupCase{"field", SetupFieldScene, STATE_BLENDING, MODEL_FIELD, -1, -1,
                  Lights::Untouched, false, {0, Units(-100), Units(128)},
                  {1, COS_TILT, COS_TILT}},
        // Upright in the Transform topic, turned half a turn about X elsewhere.
        SetupCase{"ladybugUpright", SetupLadybugScene, STATE_TRANSFORM_MENU, MODEL_LADYBUG, -1,
                  0, Lights::Untouched, false, {0, Units(-40), Units(600)}, {1, 1, 1}},
        SetupCase{"ladybugTurned", SetupLadybugScene, STATE_PROJECTION_MENU, MODEL_LADYBUG, -1,
                  0, Lights::Untouched, false, {0, Units(-40), Units(600)}, {1, -1, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartedApplet, AxisSceneStretchesTheArrowsAndPlacesThemOnTheLadybug) {
  const Matrix model = app->modelMatrix;
  SetupAxisScene(app);
  const Matrix one = identity();
  // Multiplied before dividing, so the factor is 2.25; 9 / 4 on its own would be 2 in integers. An
  // identity word of 4096 would give 9216.
  EXPECT_EQ(app->axisMatrix.m[0], one.m[0] * 9 / 4);
  EXPECT_EQ(app->axisMatrix.m[5], one.m[5] * 9 / 4);
  EXPECT_EQ(app->axisMatrix.m[10], one.m[10] * 3);
  EXPECT_EQ(app->axisTranslation.x, 0);
  EXPECT_EQ(app->axisTranslation.y, Units(-40));
  EXPECT_EQ(app->axisTranslation.z, Units(600));
  // The position is kept twice, in axisTranslation and in the matrix's translation words, and both
  // must agree.
  EXPECT_EQ(app->axisMatrix.m[3], 0);
  EXPECT_EQ(app->axisMatrix.m[7], Units(-40));
  EXPECT_EQ(app->axisMatrix.m[11], Units(600));
  EXPECT_EQ(std::memcmp(&model, &app->modelMatrix, sizeof(Matrix)), 0) << "the model stays";
}

// A refused engine call prints the set-up's message and the set-up goes on.
struct MessageCase {
  const char* name;
  boolean (*setup)(DemoApp*);
  DemoState state;
  const char* operation;
  const char* message;
  // 2 where a set-up uses one text for both lights, as the cube's does; the sphere has a text for
  // each, so each is expected once.
  int times;
};

class SceneSetupMessage : public StartedApplet,
                          public ::testing::WithParamInterface<MessageCase> {};

TEST_P(SceneSetupMessage, PrintsAndGoesOn) {
  const MessageCase& c = GetParam();
  app->state = c.state;
  app->modelKind = MODEL_NONE;
  handset.faults().failAlways(c.operation);
  c.setup(app);
  handset.faults().clear();
  // The count is exact and the whole line must match, so a message printed too often fails as much
  // as a missing one.
  EXPECT_EQ(timesLogged(c.message), c.times);
  // It ran to its last step: the base matrix is the model matrix.
  EXPECT_EQ(std::memcmp(&app->baseModelMatrix, &app->modelMatrix, sizeof(Matrix)), 0);
}

// Texts are matched letter for letter, so a row must follow the set-up's own spelling, as in
// "gettings". The rotation and multiply rows run in STATE_PROJECTION_MENU because the ladybug is
// turned there and stays upright in STATE_TRANSFORM_MENU.
INSTANTIATE_TEST_SUITE_P(
    Messages, SceneSetupMessage,
    ::testing::Values(
        MessageCase{"cubeLight", SetupCubeScene, STATE_TEXTURE, "I3D_SetLight",
                    "Error: setting light", 2},
        MessageCase{"cubeRender", SetupCubeScene, STATE_TEXTURE, "I3D_SetRenderMode",
                    "Error: setting render mode", 1},
        MessageCase{"cubeCulling", SetupCubeScene, STATE_TEXTURE, "I3D_SetCullingMode",
                    "Error: setting culling mode", 1},
        MessageCase{"cubeTranslation", SetupCubeScene, STATE_TEXTURE,
                    "I3DUtil_SetTranslationMatrix", "Error: setting translation matrix", 1},
        MessageCase{"ballUnitVector", SetupBallScene, STATE_MATERIAL, "I3DUtil_GetUnitVector",
                    "Error: gettings unit vector", 1},
        MessageCase{"ballMaterial", SetupBallScene, STATE_MATERIAL, "I3D_SetMaterial",
                    "Error: setting material", 1},
        MessageCase{"ballIdentity", SetupBallScene, STATE_MATERIAL, "I3DUtil_SetIdentityMatrix",
                    "Error: can't set identity", 1},
        MessageCase{"sphereDiffuse", SetupSphereScene, STATE_LIGHT, "I3D_SetLight",
                    "Error: Diffused light not set", 1},
        MessageCase{"sphereSpecular", SetupSphereScene, STATE_LIGHT, "I3D_SetLight",
                    "Error: Specular light not set", 1},
        MessageCase{"sphereRender", SetupSphereScene, STATE_LIGHT, "I3D_SetRenderMode",
                    "Error: Problem setting render mode", 1},
        MessageCase{"sphereCulling", SetupSphereScene, STATE_LIGHT, "I3D_SetCullingMode",
                    "Error: Problem setting culling mode", 1},
        MessageCase{"sphereTranslation", SetupSphereScene, STATE_LIGHT,
                    "I3DUtil_SetTranslationMatrix", "Error: can't set translation mtx", 1},
        MessageCase{"fieldCulling", SetupFieldScene, STATE_PERSPECTIVE, "I3D_SetCullingMode",
                    "Error: setting culling mode", 1},
        MessageCase{"fieldTranslation", SetupFieldScene, STATE_PERSPECTIVE,
                    "I3DUtil_SetTranslationMatrix", "Error: can't set translation", 1},
        MessageCase{"ladybugRotation", SetupLadybugScene, STATE_PROJECTION_MENU,
                    "I3DUtil_GetRotateMatrix", "Error: rotation matrix", 1},
        MessageCase{"ladybugMultiply", SetupLadybugScene, STATE_PROJECTION_MENU,
                    "I3DUtil_MatrixMultiply", "Error: matrix multiply", 1},
        MessageCase{"ladybugIdentity", SetupLadybugScene, STATE_TRANSFORM_MENU,
                    "I3DUtil_SetIdentityMatrix", "Error: can't set identity", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Stands apart from the table because this set-up leaves the model matrix alone, so the table's
// last check would say nothing about it.
TEST_F(StartedApplet, AxisSceneReportsARefusedTranslation) {
  handset.faults().failAlways("I3DUtil_SetTranslationMatrix");
  SetupAxisScene(app);
  handset.faults().clear();
  EXPECT_EQ(timesLogged("Error: setting translation matrix"), 1);
}

}  // namespace
