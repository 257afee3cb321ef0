// The five demo scenes as the applet sets them up and renders them, on the
// engine alone: a test host, a 176x208 RGB565 destination, the built-in
// cube and ball, and the generated models.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "applet/platform/i3d.h"
#include "applet/platform/i3dmodel.h"
#include "applet/platform/i3dutil.h"
#include "tests/engine/demo_meshes.h"
#include "tests/engine/engine_test_host.h"
#include "tests/engine/test_bitmap.h"

namespace enginebench {

enum class Scene { kLadybug, kSphere, kCube, kBall, kField };

// Full-screen fills for measuring spans: a floor tilted away from the viewer,
// covering every pixel of the destination.
enum class Fill { kSmooth, kTexturedPerspective, kTexturedPerspectiveBlended };

class SceneRig {
 public:
  SceneRig(int width, int height);
  ~SceneRig();
  // Puts the scene's state in place; false (with why) when a model is missing.
  bool setup(Scene scene, std::string* why);
  // One frame: erase, reset, draw, StartFrame, deliver the frame event.
  void renderFrame();
  // Puts a fill's state in place (instead of a scene); renderFill draws one
  // frame of it.
  void setupFill(Fill fill);
  void renderFill();
  // Turns the cube and ball as the texture page's animation does.
  void turn(std::int32_t angle);
  // The model-view transform the next frame draws with, and the scene's
  // model (none for the cube and ball): for rendering the same scene elsewhere.
  const Matrix& transform() const { return matrix_; }
  I3DModel* model() const { return model_; }

  enginetest::EngineTestHost host;
  I3D* i3d = nullptr;
  I3DUtil* util = nullptr;
  enginetest::TestBitmap* dest = nullptr;
  int framesDone = 0;

 private:
  I3DModel* loadModel(const char* name, std::string* why);
  static void onFrame(void* context, const FrameEvent* event);

  Scene scene_ = Scene::kCube;
  std::vector<Vertex> fillQuad_;
  enginetest::DemoMesh cube_, ball_;
  I3DModel* model_ = nullptr;
  enginetest::TestBitmap* texture_ = nullptr;
  Matrix base_{}, matrix_{};
  Vector translation_{};
};

}  // namespace enginebench
