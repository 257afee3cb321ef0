// One comparison scene on our engine: the demo scene rig (or the torus on
// the same rig), scaled to the screen size, and its content for the other
// renderers.
#pragma once

#include <memory>
#include <string>

#include "bench/bench_scenes.h"
#include "bench_scene_set.h"
#include "scene_content.h"

namespace meshcompare {

class QuandrixScene {
 public:
  QuandrixScene(SceneId id, int width, int height);
  // Sets the scene up; false (with why) when a model file is missing.
  bool setup(std::string* why);
  // Moves the animation on one step (turning scenes only).
  void advance();
  // One whole frame: clear, reset, draw, StartFrame, frame event.
  void render();
  const Matrix& transform() const;
  // The scene as another renderer draws it (geometry, state, projection).
  bool describe(SceneContent* out, std::string* why) const;
  enginetest::TestBitmap& frame() { return *rig_.dest; }
  int framesDone() const { return rig_.framesDone; }

 private:
  void renderTorus();
  void turnTo(std::int32_t angle);

  SceneId id_;
  int width_, height_;
  enginebench::SceneRig rig_;
  enginetest::DemoMesh torus_;
  Matrix torusMatrix_{};
  std::int32_t angle_ = 300;
};

}  // namespace meshcompare
