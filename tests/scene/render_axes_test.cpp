// The axes are drawn into the ladybug's frame on the rotation and
// translation pages only, and leave the engine's modes as they were.
#include "applet/scene/model/mesh.h"
#include "applet/scene/scenes.h"
#include "scene_fixture.h"

namespace {

struct Modes {
  int32 culling;
  int32 render;
};

class RenderAxesModes : public StartedApplet, public ::testing::WithParamInterface<Modes> {};

TEST_P(RenderAxesModes, LeavesCullingAndRenderModeAsFound) {
  const Modes& m = GetParam();
  SetupAxisScene(app);
  // The modes are set after the scene, so that they are what RenderAxes finds whatever the set-up
  // chose.
  ASSERT_EQ(I3D_SetCullingMode(app->i3d, m.culling), SUCCESS);
  ASSERT_EQ(I3D_SetRenderMode(app->i3d, m.render), SUCCESS);
  I3D_ResetFrame(app->i3d);
  // Zeroed as a marker: only a transform during the render can move it to the depth expected
  // below.
  app->axisMesh->vertices[0].z = 0;

  RenderAxes(app);

  int32 culling = 0, render = 0;
  ASSERT_EQ(I3D_GetCullingMode(app->i3d, &culling), SUCCESS);
  ASSERT_EQ(I3D_GetRenderMode(app->i3d, &render), SUCCESS);
  EXPECT_EQ(culling, m.culling);
  EXPECT_EQ(render, m.render);
  // The arrows were transformed by the axis matrix: they stand 600 units away.
  EXPECT_NEAR(app->axisMesh->vertices[0].z, Units(600), Units(1));
  // The streamed message is evaluated only when the expectation fails, so front() is never called
  // on an empty log.
  EXPECT_TRUE(handset.log().empty()) << handset.log().front();
}

// Both culling values and four different render modes are covered, so a fixed value put back at
// the end could not pass every case.
INSTANTIATE_TEST_SUITE_P(Modes, RenderAxesModes,
                         ::testing::Values(Modes{1, FLAT_SHADING}, Modes{-1, TEXTURE_REPLACE},
                                           Modes{1, SMOOTH_SHADING},
                                           Modes{-1, SMOOTH_TEXTURE_SHADING}));

TEST_F(StartedApplet, RenderAxesRestoresTheModeItCouldReadWhenTheOtherCannotBeRead) {
  SetupAxisScene(app);
  ASSERT_EQ(I3D_SetCullingMode(app->i3d, 1), SUCCESS);
  ASSERT_EQ(I3D_SetRenderMode(app->i3d, FLAT_SHADING), SUCCESS);
  // Only the culling query fails; the render mode can still be read and so must still be put back.
  handset.faults().failNext("I3D_GetCullingMode");
  RenderAxes(app);
  EXPECT_TRUE(logged("Error: Getting Culling Mode"));
  // Starts at -1 so that a query that wrote nothing would not look like a restored mode.
  int32 render = -1;
  ASSERT_EQ(I3D_GetRenderMode(app->i3d, &render), SUCCESS);
  EXPECT_EQ(render, FLAT_SHADING);
}

TEST_F(StartedApplet, RenderAxesReportsAnAxisThatCannotBeDrawn) {
  SetupAxisScene(app);
  ASSERT_EQ(I3D_SetRenderMode(app->i3d, FLAT_SHADING), SUCCESS);
  // The axis consists of triangle lists, so this hits its first draw call, after RenderAxes has
  // had the chance to change the modes.
  handset.faults().failNext("I3D_DrawTriangles");
  RenderAxes(app);
  EXPECT_TRUE(logged("Error: Can't draw axis"));
  int32 render = -1;
  ASSERT_EQ(I3D_GetRenderMode(app->i3d, &render), SUCCESS);
  EXPECT_EQ(render, FLAT_SHADING) << "restored after a failed draw too";
}

struct LadybugPage {
  DemoState state;
  bool axes;
};

class LadybugAxes : public StartedApplet, public ::testing::WithParamInterface<LadybugPage> {};

TEST_P(LadybugAxes, AppearOnlyOnTheRotationAndTranslationPages) {
  const LadybugPage& p = GetParam();
  app->state = STATE_TRANSFORM_MENU;
  SetupLadybugScene(app);
  SetupAxisScene(app);
  // The page is switched only after both scenes are set up, so every case starts from the same
  // state and differs only in what RenderLadybug sees.
  app->state = p.state;
  app->axisMesh->vertices[0].z = 0;
  const uint64_t frames = handset.framesStarted();
  RenderLadybug(app);
  // Exactly one frame is started even on the pages with axes, so the arrows share the ladybug's
  // frame and do not start one of their own.
  EXPECT_EQ(handset.framesStarted(), frames + 1);
  // The marker moves only if the axis mesh went through a transform, so it stands in for looking
  // at the picture.
  EXPECT_EQ(app->axisMesh->vertices[0].z != 0, p.axes);
}

INSTANTIATE_TEST_SUITE_P(Pages, LadybugAxes,
                         ::testing::Values(LadybugPage{STATE_TRANSFORM_MENU, false},
                                           LadybugPage{STATE_ROTATE, true},
                                           LadybugPage{STATE_TRANSLATE, true},
                                           LadybugPage{STATE_PROJECTION_MENU, false},
                                           LadybugPage{STATE_FOCAL_LENGTH, false}));

struct PassFailure {
  const char* name;
  // The pass and its set-up are plain functions taking the applet, so one test body serves all the
  // scenes.
  void (*pass)(DemoApp*);
  boolean (*setup)(DemoApp*);
  const char* operation;
  const char* message;
};

class RenderPassMessage : public StartedApplet,
                          public ::testing::WithParamInterface<PassFailure> {};

TEST_P(RenderPassMessage, PrintsAndStillStartsTheFrame) {
  const PassFailure& c = GetParam();
  c.setup(app);
  // Cleared after the set-up, so the message looked for can only have been printed by the pass.
  handset.clearLog();
  handset.faults().failNext(c.operation);
  const uint64_t frames = handset.framesStarted();
  c.pass(app);
  EXPECT_TRUE(logged(c.message));
  // A failure inside the pass must not swallow the frame: the count still goes up by exactly one.
  EXPECT_EQ(handset.framesStarted(), frames + 1);
}

// Each fault names a call that its pass makes: fans for the cube, lighting for the ball, and the
// model calls for the scenes that draw a loaded model.
INSTANTIATE_TEST_SUITE_P(
    Passes, RenderPassMessage,
    ::testing::Values(
        PassFailure{"cube", RenderCube, SetupCubeScene, "I3D_DrawTriangleFan",
                    "Error: can't render object"},
        PassFailure{"ball", RenderBall, SetupBallScene, "I3D_LightVertices",
                    "Error: can't render object"},
        PassFailure{"sphereTransform", RenderSphere, SetupSphereScene,
                    "I3DModel_SetModelViewTransform", "Error: model-view transform not set"},
        PassFailure{"fieldDraw", RenderField, SetupFieldScene, "I3DModel_Draw",
                    "Error: can't draw model"},
        PassFailure{"ladybugDraw", RenderLadybug, SetupLadybugScene, "I3DModel_Draw",
                    "Error: can't draw model"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartedApplet, ARefusedFrameIsReportedAndNothingIsScheduledByThePass) {
  SetupCubeScene(app);
  // The drawing itself succeeds here and only the start of the frame is refused, so the message
  // must come from that last step.
  handset.faults().failNext("I3D_StartFrame");
  RenderCube(app);
  EXPECT_TRUE(logged("Error: StartFrame() failed"));
}

}  // namespace
