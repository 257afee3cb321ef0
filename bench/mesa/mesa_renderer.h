// The same scene through Mesa's off-screen renderer (OSMesa: llvmpipe or,
// with GALLIUM_DRIVER=softpipe, softpipe) with fixed-function OpenGL:
// vertex buffers, per-vertex lighting, nearest 64x64 texturing, depth test,
// scissor to the clip rectangle, into an RGB565 client buffer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scene_content.h"

namespace meshcompare {

class MesaRenderer {
 public:
  MesaRenderer();
  ~MesaRenderer();
  MesaRenderer(const MesaRenderer&) = delete;
  MesaRenderer& operator=(const MesaRenderer&) = delete;

  // Uploads the scene and binds a frame of its size; false with why.
  bool load(const SceneContent& scene, std::string* why);
  // One whole frame with the given model-view transform, finished.
  void render(const Matrix& transform);
  const std::uint16_t* pixels() const { return frame_.data(); }
  // GL_RENDERER of the context, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
  static std::string rendererName();

 private:
  struct Batch;
  void release();

  void* context_ = nullptr;  // OSMesaContext
  std::vector<std::uint16_t> frame_;
  std::vector<Batch> batches_;
  SceneContent scene_;
  unsigned texture_ = 0;
  float projection_[16] = {};
};

}  // namespace meshcompare
