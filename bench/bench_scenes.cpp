/*
 * Runs the engine on a test host and draws either a demo scene or a full-screen fill into an
 * RGB565 bitmap. The constructor makes the engine, the bitmaps, the built-in meshes and the common
 * settings; setup or setupFill then adds the state of one scene or fill, and must come before the
 * matching render call. setup stores the finished transform in base_, and turn derives matrix_
 * from it for the next frame. Each render call starts a frame and runs the host's due work, which
 * leads to onFrame counting the finished ones.
 */
#include "bench_scenes.h"

#include "engine/i3d_engine.h"
#include "engine/i3d_model.h"
#include "engine/i3d_util.h"

namespace enginebench {

SceneRig::SceneRig(int width, int height) {
  void* p = nullptr;
  engine::CreateI3D(host, &p);
  i3d = static_cast<I3D*>(p);
  engine::CreateI3DUtil(host, &p);
  util = static_cast<I3DUtil*>(p);
  dest = enginetest::TestBitmap::rgb565(width, height);
  I3D_SetDestination(i3d, dest->bitmap());
  I3D_SetFrameCallback(i3d, &SceneRig::onFrame, this);
  // A 64x64 texture of coloured squares.
  texture_ = enginetest::TestBitmap::rgb565(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Odd squares are one flat colour. The others have full blue with x in the green field,
      // whose six bits just hold the largest x, 63.
      texture_->at(x, y) = ((x / 8 + y / 8) & 1) ? 0xFFE0 : static_cast<std::uint16_t>(0x001F | (x << 5));
    }
  }
  cube_ = enginetest::buildCube();
  ball_ = enginetest::buildBall(util);
  enginetest::submitMesh(i3d, cube_);
  enginetest::submitMesh(i3d, ball_);
  // The applet's engine defaults.
  I3D_SetScreenMapping(i3d, 4096, 4096, width / 2, height / 2);
  I3D_SetViewDepth(i3d, 1, 3072);
  I3D_SetFocalLength(i3d, 256);
  // Scenes draw only into the top seven tenths: 208 rows give 145. setup does not touch this
  // rectangle, the screen mapping or the focal length, whereas setupFill replaces the first two.
  const AEERect scene{0, 0, static_cast<int16>(width), static_cast<int16>(height * 7 / 10)};
  I3D_SetClipRect(i3d, &scene);
  const Texture t{0, 0, WRAP_REPEAT, WRAP_REPEAT, 255, texture_->bitmap()};
  I3D_SetTexture(i3d, &t);
}

SceneRig::~SceneRig() {
  // model_ is null for the cube and the ball, and after a failed load.
  if (model_ != nullptr) I3DModel_Release(model_);
  I3D_Release(i3d);
  I3DUtil_Release(util);
  IBITMAP_Release(dest->bitmap());
  IBITMAP_Release(texture_->bitmap());
}

I3DModel* SceneRig::loadModel(const char* name, std::string* why) {
  void* p = nullptr;
  if (engine::CreateI3DModel(host, &p) != SUCCESS) {
    *why = "cannot create a model";
    return nullptr;
  }
  auto* m = static_cast<I3DModel*>(p);
  if (I3DModel_Load(m, name) != SUCCESS) {
    *why = std::string(name) + " not loaded (build the data first)";
    // The failed object is released here, so the caller gets either a loaded model that it must
    // release or null with the reason in why.
    I3DModel_Release(m);
    return nullptr;
  }
  return m;
}

bool SceneRig::setup(Scene scene, std::string* why) {
  scene_ = scene;
  // Lets one rig go through several scenes: the model of the scene before is released first, and
  // the cube and ball leave the pointer null.
  if (model_ != nullptr) {
    I3DModel_Release(model_);
    model_ = nullptr;
  }
  Vector unit{};
  const Vector dir{2000, 3000, 65536};
  // This direction is the default. The light is handed to the engine only after the switch, so a
  // case can still replace it, as kCube does.
  I3DUtil_GetUnitVector(util, &dir, &unit);
  Light light{LIGHT_DIFFUSED, {255, 127, 100, 0}, {unit.x * 4, unit.y * 4, unit.z * 4}};
  const Material material{{248, 191, 36, 255}, 50, 5};
  I3DUtil_SetIdentityMatrix(util, &matrix_);
  I3D_SetLightingMode(i3d, DIFFUSED_COLOR_SPECULAR);
  I3D_Enable(i3d, Perspective_Correction, 0);
  I3D_Enable(i3d, Blending, 0);
  Matrix r;
  switch (scene) {
    case Scene::kCube:
      light.direction = Vector{0, 0, 16384};
      I3D_SetRenderMode(i3d, TEXTURE_REPLACE);
      I3D_SetCullingMode(i3d, 1);
      // Offsets are whole numbers times 65536: -0xA0000 is -10 and 0xC80000 is 200.
      translation_ = Vector{0, -0xA0000, 0xC80000};
      break;
    case Scene::kBall:
      I3D_SetMaterial(i3d, &material);
      I3D_SetRenderMode(i3d, SMOOTH_SHADING);
      I3D_SetCullingMode(i3d, 1);
      // Entries 0, 5 and 10 are the matrix diagonal, so this shrinks the ball evenly to nine
      // tenths.
      for (int i : {0, 5, 10}) matrix_.m[i] = matrix_.m[i] * 9 / 10;
      translation_ = Vector{0, -0xF0000, 0xC80000};
      break;
    case Scene::kSphere:
      I3D_SetMaterial(i3d, &material);
      I3D_SetRenderMode(i3d, SMOOTH_SHADING);
      I3D_SetCullingMode(i3d, -1);
      translation_ = Vector{0, -0x280000, 0x2000000};
      for (int i : {0, 5, 10}) matrix_.m[i] /= 6;
      model_ = loadModel("sphere.vxm", why);
      break;
    case Scene::kField:
      I3D_SetCullingMode(i3d, -1);
      I3D_Enable(i3d, Perspective_Correction, 1);
      translation_ = Vector{0, -0x640000, 0x800000};
      I3DUtil_GetRotateMatrix(util, 341, &r, 0);
      I3DUtil_MatrixMultiply(util, &matrix_, &r);
      model_ = loadModel("field2.vxm", why);
      if (model_ != nullptr) {
        const Texture t{0, 0, WRAP_REPEAT, WRAP_REPEAT, 255, texture_->bitmap()};
        I3DModel_SetTexture(model_, &t, 0);
      }
      break;
    case Scene::kLadybug:
      I3D_SetRenderMode(i3d, SMOOTH_SHADING);
      translation_ = Vector{0, -0x280000, 0x2580000};
      model_ = loadModel("ladybug.vxm", why);
      if (model_ != nullptr) {
        ModelData* data = nullptr;
        I3DModel_GetData(model_, &data);
        // Adds the smooth flag with OR, so the other flags stay. It alters the loaded model's own
        // data and is therefore done again after each load.
        for (std::uint32_t f = 0; f < data->faceCount; ++f) data->faces[f].flags |= MODEL_FACE_SMOOTH;
      }
      break;
  }
  I3D_SetLight(i3d, &light);
  // The same colour and direction are sent twice, once as the diffuse and once as the specular
  // light.
  light.which = LIGHT_SPECULAR;
  I3D_SetLight(i3d, &light);
  I3DUtil_SetTranslationMatrix(util, &translation_, &matrix_);
  // Saved with the translation in place, as the starting point for turn.
  base_ = matrix_;
  // A failed load does not cut the setup short. The caller must heed the false result, since
  // renderFrame uses model_ for these three scenes.
  const bool needsModel = scene == Scene::kSphere || scene == Scene::kField || scene == Scene::kLadybug;
  return !needsModel || model_ != nullptr;
}

void SceneRig::turn(std::int32_t angle) {
  // Starting from base_ makes the angle absolute: turn(10) after turn(5) gives 10, not 15, and
  // rounding errors do not build up from frame to frame.
  matrix_ = base_;
  Matrix r;
  for (int axis = 0; axis < 3; ++axis) {
    I3DUtil_GetRotateMatrix(util, angle, &r, axis);
    I3DUtil_MatrixMultiply(util, &matrix_, &r);
  }
  // Set again after the rotations so that the object turns in place at translation_.
  I3DUtil_SetTranslationMatrix(util, &translation_, &matrix_);
}

void SceneRig::setupFill(Fill fill) {
  const int w = dest->width(), h = dest->height();
  const AEERect all{0, 0, static_cast<int16>(w), static_cast<int16>(h)};
  I3D_SetClipRect(i3d, &all);
  I3D_SetScreenMapping(i3d, 4096, 4096, w / 2, -200);
  I3D_SetFocalLength(i3d, 256);
  I3D_SetCullingMode(i3d, -1);
  I3D_SetRenderMode(i3d, fill == Fill::kSmooth ? SMOOTH_SHADING : SMOOTH_TEXTURE_SHADING);
  I3D_Enable(i3d, Perspective_Correction, fill != Fill::kSmooth);
  I3D_Enable(i3d, Blending, fill == Fill::kTexturedPerspectiveBlended);
  // Takes whole units and scales them by 65536. The alpha of 160 is the same at each corner, while
  // red differs to give a gradient.
  auto v = [](std::int32_t x, std::int32_t y, std::int32_t z, std::uint8_t r, std::uint8_t u, std::uint8_t t) {
    Vertex out{};
    out.x = x * 65536; out.y = y * 65536; out.z = z * 65536;
    out.r = r; out.g = 220; out.b = 200; out.a = 160; out.u = u; out.v = t;
    return out;
  };
  // Wide enough to cover every row and column after clipping.
  fillQuad_ = {v(-4000, 100, 20, 255, 0, 0), v(4000, 100, 20, 40, 255, 0), v(4000, 100, 400, 90, 255, 255),
               v(-4000, 100, 400, 200, 0, 255)};
}

void SceneRig::renderFill() {
  // Two triangles that share the diagonal from corner 0 to corner 2.
  static constexpr std::uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
  // Unlike renderFrame, this does not clear the bitmap first, so a blended fill mixes with what
  // the previous frame left.
  I3D_ResetFrame(i3d);
  I3D_DrawTriangles(i3d, fillQuad_.data(), kIndices, 2, 4);
  I3D_StartFrame(i3d);
  host.runDue();
}

void SceneRig::renderFrame() {
  dest->fill(0xFFFF);
  I3D_ResetFrame(i3d);
  switch (scene_) {
    case Scene::kCube: enginetest::drawMesh(i3d, cube_, matrix_, false); break;
    case Scene::kBall: enginetest::drawMesh(i3d, ball_, matrix_, true); break;
    default:
      I3DModel_SetModelViewTransform(model_, &matrix_, -1);
      I3DModel_Draw(model_, i3d);
      break;
  }
  I3D_StartFrame(i3d);
  // Delivers the frame event within this call, so framesDone is up to date when it returns.
  host.runDue();
}

void SceneRig::onFrame(void* context, const FrameEvent* event) {
  // context is the rig passed in the constructor. Events of another type are not counted, so a
  // failed frame shows as a shortfall in framesDone.
  if (event->type == FRAME_EVENT_DONE) ++static_cast<SceneRig*>(context)->framesDone;
}

}  // namespace enginebench
