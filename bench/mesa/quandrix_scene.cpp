/*
 * Sets up one scene in the engine, turns and draws it, and can describe the same scene in floating
 * point for another renderer. setup must succeed first: it fills the rig, the screen mapping and,
 * for the large mesh, the torus that the other methods read. Most scenes are drawn by the rig
 * itself, while the torus borrows the ball's settings and rotation but has its own mesh, matrix
 * and draw path. describe reads camera, lights, material and texture back from the engine, then
 * converts the geometry to batches, so both renderers work from the same settings.
 */
#include "quandrix_scene.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "engine/model_file.h"
#include "torus_mesh.h"

namespace meshcompare {
namespace {

// In 16.16 fixed point, the scale floatVertexOf divides by for positions: 0, -16 and 200. With +Y
// down the screen, this puts the torus a little above the centre.
constexpr Vector kTorusPlace{0, -0x100000, 0xC80000};

enginebench::Scene rigScene(SceneId id) {
  switch (id) {
    case SceneId::kLadybug: return enginebench::Scene::kLadybug;
    case SceneId::kSphere: return enginebench::Scene::kSphere;
    case SceneId::kCube: return enginebench::Scene::kCube;
    case SceneId::kField: return enginebench::Scene::kField;
    case SceneId::kBall:
    case SceneId::kMesh100k: break;  // the torus is lit and culled as the ball is
  }
  return enginebench::Scene::kBall;
}

// Undoes the engine's fixed point: 65536 is 1.0 in a position and 16384 is 1.0 in a normal. Texel
// coordinates become fractions of the texture, so u = 32 in a 64-wide texture gives 0.5. Neither
// texture size may be 0.
FloatVertex floatVertexOf(const Vector& p, const VertexNormal& n, const Vertex& v, float texW, float texH) {
  FloatVertex f{};
  f.position[0] = static_cast<float>(p.x) / 65536.0f;
  f.position[1] = static_cast<float>(p.y) / 65536.0f;
  f.position[2] = static_cast<float>(p.z) / 65536.0f;
  f.normal[0] = static_cast<float>(n.x) / 16384.0f;
  f.normal[1] = static_cast<float>(n.y) / 16384.0f;
  f.normal[2] = static_cast<float>(n.z) / 16384.0f;
  f.colour[0] = v.r; f.colour[1] = v.g; f.colour[2] = v.b; f.colour[3] = v.a;
  f.texCoord[0] = static_cast<float>(v.u) / texW;
  f.texCoord[1] = static_cast<float>(v.v) / texH;
  return f;
}

// Makes one batch per index list. out must already hold the material and the texture size, which
// are read here.
void addMesh(const enginetest::DemoMesh& mesh, bool lit, TextureUse texture, SceneContent* out) {
  // At least 1, so that an untextured scene does not divide by zero.
  const float tw = static_cast<float>(std::max(out->textureWidth, 1));
  const float th = static_cast<float>(std::max(out->textureHeight, 1));
  for (const enginetest::DemoList& list : mesh.lists) {
    DrawBatch b;
    b.primitive = list.type == PRIM_TRIANGLE_FAN ? Primitive::kFan
                  : list.type == PRIM_TRIANGLE_STRIP ? Primitive::kStrip : Primitive::kTriangles;
    // Each batch gets a copy of all the mesh's vertices, which lets the list's indices be used
    // unchanged.
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
      b.vertices.push_back(floatVertexOf(mesh.positions[i], mesh.normals[i], mesh.vertices[i], tw, th));
    }
    b.indices.assign(list.indices.begin(), list.indices.end());
    b.lit = lit;
    b.material = out->material.color;
    b.texture = texture;
    // Comes after the vertices and indices are in place, because the winding is worked out from
    // the batch itself.
    b.outwardAnticlockwise = windsOutwardAnticlockwise(b);
    out->batches.push_back(std::move(b));
  }
}

// Returns false with a reason if the file is missing or cannot be parsed. It is opened in binary
// mode so that no bytes are translated on reading.
bool readModel(const char* name, engine::ModelContent* content, std::string* why) {
  const std::string path = std::string(QUANDRIX_TEST_DATA_DIR) + "/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = path + " not found (build the data first)";
    return false;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return engine::parseModelFile(bytes, content, why);
}

// The model's faces as the engine draws them: per group, one batch of
// smooth and one of flat faces, vertices shared by (position, texcoord).
void addModel(const engine::ModelContent& content, const ModelData& data, bool textured, SceneContent* out) {
  // Face indices from data are used on the arrays in content, so both must come from the same
  // model. As in addMesh, the texture size is kept at 1 or more for the divisions.
  const float tw = static_cast<float>(std::max(out->textureWidth, 1));
  const float th = static_cast<float>(std::max(out->textureHeight, 1));
  for (std::uint32_t g = 0; g < data.groupCount; ++g) {
    const ModelFaceGroup& group = data.groups[g];
    for (const bool smooth : {true, false}) {
      DrawBatch b;
      b.smooth = smooth;
      b.lit = true;
      b.material = (group.flags & MODEL_GROUP_OWN_COLOR) ? group.color : out->material.color;
      // Only faces of part 0 take the texture, and only in a scene that asks for it; the rest show
      // their lit material colour.
      b.texture = textured && group.part == 0 ? TextureUse::kModulate : TextureUse::kNone;
      std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> shared;
      // Cuts off a group that runs past the face table: with 100 faces, a group of 20 starting at
      // 90 yields faces 90 to 99.
      const std::uint32_t end = std::min<std::uint32_t>(data.faceCount, group.firstFace + group.faceCount);
      for (std::uint32_t f = group.firstFace; f < end; ++f) {
        const ModelFace& face = data.faces[f];
        // Each group is walked twice, and each pass takes only the faces of its own shading kind,
        // because shading is set per batch.
        if (((face.flags & MODEL_FACE_SMOOTH) != 0) != smooth) continue;
        for (int k = 0; k < 3; ++k) {
          const std::uint32_t vi = face.vertex[k];
          // An index outside the table falls back to 0. With no texture coordinates at all every
          // corner gets 0, so vertices are then shared by position alone.
          const std::uint32_t ti = face.texCoord[k] < content.texCoords.size() ? face.texCoord[k] : 0;
          // The current vertex count is the index the new vertex will get. Position 5 with
          // texcoords 2 and 7 becomes two vertices, while a second (5, 2) reuses the first.
          auto [it, added] = shared.try_emplace({vi, ti}, static_cast<std::uint32_t>(b.vertices.size()));
          if (added) {
            Vertex v{};
            v.a = b.material.a;
            FloatVertex fv = floatVertexOf(content.positions[vi], content.normals[vi], v, tw, th);
            // These coordinates are not in the fixed-point Vertex, so they replace the zeros that
            // floatVertexOf produced from it.
            if (!content.texCoords.empty()) {
              fv.texCoord[0] = content.texCoords[ti].u / tw;
              fv.texCoord[1] = content.texCoords[ti].v / th;
            }
            b.vertices.push_back(fv);
          }
          b.indices.push_back(it->second);
        }
      }
      // A group whose faces are all smooth or all flat leaves the other batch empty, and that one
      // is dropped.
      if (!b.indices.empty()) out->batches.push_back(std::move(b));
    }
  }
}

}  // namespace

QuandrixScene::QuandrixScene(SceneId id, int width, int height)
    : id_(id), width_(width), height_(height), rig_(width, height) {}

// Must succeed before any other method is used.
bool QuandrixScene::setup(std::string* why) {
  if (!rig_.setup(rigScene(id_), why)) return false;
  // The demo is laid out for 176 x 208: larger screens show the same view, scaled.
  const std::int32_t scale = std::min(4096 * width_ / 176, 4096 * height_ / 208);
  // 4096 is a scale of 1.0. At 640 x 480 the candidates are 14894 and 9452; the smaller is used on
  // both axes, so the whole view fits without being stretched.
  I3D_SetScreenMapping(rig_.i3d, scale, scale, width_ / 2, height_ / 2);
  if (id_ == SceneId::kMesh100k) {
    torus_ = buildTorus();
    if (enginetest::submitMesh(rig_.i3d, torus_) != SUCCESS) {
      *why = "torus normals failed";
      return false;
    }
  }
  // A fixed starting angle gives each new scene the same sequence of poses. As advance runs before
  // drawing, the first frame of a turning scene is at 305.
  angle_ = 300;
  turnTo(angle_);
  return true;
}

void QuandrixScene::advance() { turnTo(angle_ += 5); }

// The rig is turned first because the torus matrix is copied from its new transform. The copy is
// taken again on each turn, which also restores the rotation part.
void QuandrixScene::turnTo(std::int32_t angle) {
  rig_.turn(angle);
  if (id_ == SceneId::kMesh100k) {
    // The ball's transform, moved to where the torus fills the scene.
    torusMatrix_ = rig_.transform();
    I3DUtil_SetTranslationMatrix(rig_.util, &kTorusPlace, &torusMatrix_);
  }
}

// Returns a reference to a matrix that the next turn may change, so callers should fetch it for
// each frame.
const Matrix& QuandrixScene::transform() const {
  return id_ == SceneId::kMesh100k ? torusMatrix_ : rig_.transform();
}

void QuandrixScene::render() {
  if (id_ != SceneId::kMesh100k) {
    rig_.renderFrame();
    return;
  }
  renderTorus();
}

// Clears to white, as the Mesa renderer does, then resets the engine's frame before the mesh is
// drawn. runDue comes last so that host work due after I3D_StartFrame is done within the timed
// call.
void QuandrixScene::renderTorus() {
  rig_.dest->fill(0xFFFF);
  I3D_ResetFrame(rig_.i3d);
  enginetest::drawMesh(rig_.i3d, torus_, torusMatrix_, true);
  I3D_StartFrame(rig_.i3d);
  rig_.host.runDue();
}

// Replaces all of out. The settings are read before any geometry is added, since addMesh and
// addModel take the material and texture size from out.
bool QuandrixScene::describe(SceneContent* out, std::string* why) const {
  I3D* i3d = rig_.i3d;
  *out = SceneContent{};
  out->width = width_;
  out->height = height_;
  std::int32_t sx, sy, sfx, sfy, cull, mode;
  std::uint16_t focal, nearZ, farZ;
  I3D_GetScreenMapping(i3d, &sx, &sy, &sfx, &sfy);
  I3D_GetFocalLength(i3d, &focal);
  I3D_GetViewDepth(i3d, &nearZ, &farZ);
  I3D_GetClipRect(i3d, &out->clip);
  I3D_GetCullingMode(i3d, &cull);
  I3D_GetRenderMode(i3d, &mode);
  I3D_GetLightingMode(i3d, &out->lightingMode);
  I3D_GetLight(i3d, LIGHT_DIFFUSED, &out->diffuseLight);
  I3D_GetLight(i3d, LIGHT_SPECULAR, &out->specularLight);
  I3D_GetMaterial(i3d, &out->material);
  // The mapping's scales are converted from 4096 = 1.0 to plain factors; the origin stays in
  // pixels.
  out->projection = Projection{static_cast<float>(focal), sx / 4096.0f, sy / 4096.0f,
                               static_cast<float>(sfx), static_cast<float>(sfy),
                               static_cast<float>(nearZ), static_cast<float>(farZ)};
  out->cullBackFaces = cull == 1;
  Texture texture{};
  BitmapInfo info{};
  // Only an RGB565 image is copied. Without one the texel list stays empty, and the Mesa renderer
  // then draws untextured.
  if (I3D_GetTexture(i3d, &texture) == SUCCESS && texture.image != nullptr &&
      IBITMAP_GetInfo(texture.image, &info) == SUCCESS && info.format == BITMAP_FORMAT_RGB565) {
    out->textureWidth = info.width;
    out->textureHeight = info.height;
    for (int y = 0; y < info.height; ++y) {
      // pitch is the distance between rows in bytes and may exceed the visible width, so rows are
      // copied one by one into a packed array.
      const auto* row = reinterpret_cast<const std::uint16_t*>(static_cast<const std::uint8_t*>(info.pixels) +
                                                              static_cast<std::ptrdiff_t>(y) * info.pitch);
      out->texturePixels.insert(out->texturePixels.end(), row, row + info.width);
    }
  }
  switch (id_) {
    case SceneId::kCube: {
      enginetest::DemoMesh cube = enginetest::buildCube();
      addMesh(cube, false, mode == TEXTURE_REPLACE ? TextureUse::kReplace : TextureUse::kNone, out);
      return true;
    }
    case SceneId::kBall: {
      enginetest::DemoMesh ball = enginetest::buildBall(rig_.util);
      // The ball is built anew here, so it goes through submitMesh, as the torus does in setup,
      // before addMesh reads its normals.
      enginetest::submitMesh(i3d, ball);
      addMesh(ball, true, TextureUse::kNone, out);
      return true;
    }
    case SceneId::kMesh100k:
      addMesh(torus_, true, TextureUse::kNone, out);
      return true;
    default: break;
  }
  // Only the three model-file scenes get this far, so the last choice is the field.
  const char* file = id_ == SceneId::kLadybug ? "ladybug.vxm" : id_ == SceneId::kSphere ? "sphere.vxm" : "field2.vxm";
  engine::ModelContent content;
  ModelData* data = nullptr;
  if (!readModel(file, &content, why)) return false;
  // Faces and groups come from the model the rig has loaded, while positions, normals and texture
  // coordinates come from the file just parsed.
  if (rig_.model() == nullptr || I3DModel_GetData(rig_.model(), &data) != SUCCESS || data == nullptr) {
    *why = "model data unavailable";
    return false;
  }
  addModel(content, *data, id_ == SceneId::kField, out);
  return true;
}

}  // namespace meshcompare
