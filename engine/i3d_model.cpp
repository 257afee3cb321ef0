/*
 * Loads a model through the host, keeps its content with part textures and a transform, and hands
 * them as one view to the frame drawing. A call enters through the operation table, passes
 * guarded() for fault injection and exception handling, and reaches the ModelState behind the
 * object. Loading comes first: until it has succeeded once, textures, data access and drawing are
 * refused, though a transform can be set. The applet shares the ModelData with the renderer, so
 * its arrays and counts are checked again at each draw.
 */
#include "i3d_model.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "../applet/platform/i3dmodel.h"
#include "closed_parts.h"
#include "matrix_ops.h"
#include "model_draw.h"
#include "model_file.h"
#include "texture.h"

namespace engine {
namespace {

constexpr const char* kKind = "I3DModel";

// The state behind one I3DModel: the loaded content, the ModelData the
// applet edits in place, part textures and the transform.
class ModelState {
 public:
  explicit ModelState(EngineHost& host) : host_(host) {
    setIdentity(&transform_);  // until the applet sets one
  }

  EngineHost& host() { return host_; }

  // Parses into locals and commits at the end, so a file that cannot be read or parsed leaves the
  // previous model drawable. A successful load also drops the previous part textures, while the
  // transform stays as it was.
  int load(const char* fileName) {
    if (fileName == nullptr || fileName[0] == '\0') {
      // A null name must be stopped here, because logLoad() appends the name to a std::string.
      logLoad("(none)", "no file name");
      return EBADPARM;
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!host_.readDataFile(fileName, &bytes, &error)) {
      logLoad(fileName, error.empty() ? "cannot be read" : error);
      return ENOTFOUND;
    }
    ModelContent content;
    if (!parseModelFile(bytes, &content, &error)) {
      logLoad(fileName, error);
      return EFAILED;
    }
    // Replace the previous model only once the new one is sound and its
    // texture slots exist; the moves below cannot fail.
    std::vector<std::unique_ptr<TextureImage>> textures(content.partCount());
    for (auto& t : textures) t = std::make_unique<TextureImage>();
    std::vector<const TextureImage*> texturePointers(textures.size(), nullptr);
    // Has to run before content is moved from, since it reads the faces, groups and positions
    // there. If it throws, the old model is still whole.
    ClosedParts closedParts =
        findClosedParts(content.faces.data(), static_cast<std::uint32_t>(content.faces.size()), content.groups.data(),
                        static_cast<std::uint32_t>(content.groups.size()), content.positions.data(),
                        static_cast<std::uint32_t>(content.positions.size()));
    closedParts_ = std::move(closedParts);
    content_ = std::move(content);
    textures_ = std::move(textures);
    texturePointers_ = std::move(texturePointers);
    data_.version = static_cast<std::uint8_t>(kVxmVersion);
    data_.groupCount = static_cast<std::uint8_t>(content_.groups.size());
    data_.vertexCount = static_cast<std::uint32_t>(content_.positions.size());
    data_.faceCount = static_cast<std::uint32_t>(content_.faces.size());
    data_.texCoordCount = static_cast<std::uint32_t>(content_.texCoords.size());
    // These pointers are taken after the move so that they refer to the arrays content_ now owns;
    // liveDataSound() compares against the same addresses. A later successful load replaces the
    // arrays, so array pointers the applet copied out of ModelData end with the old model.
    data_.faces = content_.faces.data();
    data_.groups = content_.groups.data();
    loaded_ = true;
    return SUCCESS;
  }

  // Part numbers start at 0: a model with three parts takes 0 to 2, and part 3 is logged and
  // refused with EBADPARM.
  int setTexture(const Texture* texture, std::uint16_t part) {
    if (texture == nullptr) return EBADPARM;
    if (!loaded_ || part >= textures_.size()) {
      char line[96];
      std::snprintf(line, sizeof line, "I3DModel_SetTexture: no part %u in the model",
                    static_cast<unsigned>(part));
      host_.log(line);
      return EBADPARM;
    }
    TextureImage& slot = *textures_[part];
    const int status = slot.set(*texture);
    // The pointer follows what the slot holds after set(), not the status, so a slot without an
    // image is passed to the renderer as null.
    texturePointers_[part] = slot.hasImage() ? &slot : nullptr;
    return status;
  }

  // The matrix is copied, so the caller may reuse its own afterwards. The one index accepted is
  // -1.
  int setTransform(const Matrix* m, std::int32_t index) {
    if (m == nullptr || index != -1) return EBADPARM;
    transform_ = *m;
    return SUCCESS;
  }

  int draw(I3D* i3d) {
    if (i3d == nullptr) return EBADPARM;
    if (!loaded_) return EFAILED;
    if (!liveDataSound()) {
      host_.log("I3DModel_Draw: ModelData counts or arrays changed beyond the model; not drawn");
      return EFAILED;
    }
    // The view borrows pointers into this state and lives for this call alone; positions, normals
    // and texture coordinates come straight from content_, out of reach of edits to ModelData.
    ModelView view{};
    view.data = &data_;
    view.positions = content_.positions.data();
    view.normals = content_.normals.data();
    view.texCoords = content_.texCoords.data();
    view.transform = &transform_;
    view.partTextures = texturePointers_.data();
    view.partCount = static_cast<std::uint32_t>(texturePointers_.size());
    view.closedParts = &closedParts_;
    return drawModel(i3d, view);
  }

  // Gives out the address of data_ itself, not a copy, which is how the applet's edits reach the
  // next draw. The address holds until the object is deleted.
  int getData(ModelData** out) {
    if (out == nullptr) return EBADPARM;
    if (!loaded_) return EFAILED;
    *out = &data_;
    return SUCCESS;
  }

 private:
  // The applet may edit ModelData in place (the shading bits). The renderer
  // bounds group ranges and face indices itself but trusts the arrays and
  // counts, so those must still describe the model's own arrays.
  bool liveDataSound() const {
    // Counts may shrink but not grow: with four groups loaded, a groupCount of 2 passes and 5
    // stops the draw. The pointers must match exactly, as a count proves nothing about another
    // array.
    return data_.faces == content_.faces.data() && data_.groups == content_.groups.data() &&
           data_.groupCount <= content_.groups.size() &&
           data_.faceCount <= content_.faces.size() &&
           data_.vertexCount <= content_.positions.size() &&
           data_.texCoordCount <= content_.texCoords.size();
  }

  void logLoad(const char* fileName, const std::string& problem) {
    const std::string line = std::string("I3DModel_Load: \"") + fileName + "\": " + problem;
    host_.log(line.c_str());
  }

  EngineHost& host_;
  ModelContent content_;
  ClosedParts closedParts_;
  ModelData data_{};
  Matrix transform_{};
  // Indexed by part, in step with texturePointers_. The images sit on the heap, so the addresses
  // held in texturePointers_ do not depend on where this vector keeps its elements.
  std::vector<std::unique_ptr<TextureImage>> textures_;
  std::vector<const TextureImage*> texturePointers_;
  bool loaded_ = false;
};

// What the applet holds: the operation table first, then the state.
struct ModelObject {
  I3DModel iface;
  std::uint32_t references;
  ModelState* state;
};
// self() casts the interface pointer to the whole object, which holds only while the type is
// standard layout and iface is its first member.
static_assert(std::is_standard_layout_v<ModelObject>);

ModelObject* self(I3DModel* p) { return reinterpret_cast<ModelObject*>(p); }

bool faulted(ModelObject* o, const char* operation, int* status) {
  return o->state->host().injectFault(operation, status);
}

uint32 addRef(I3DModel* p) { return ++self(p)->references; }

uint32 release(I3DModel* p) {
  ModelObject* o = self(p);
  if (o->references == 0) return 0;
  if (--o->references > 0) return o->references;
  // Taken before the deletes, because the host is reached through the state; the host is told once
  // both are gone.
  EngineHost& host = o->state->host();
  delete o->state;
  delete o;
  host.objectReleased(kKind);
  return 0;
}

// Runs one operation: the host's fault injection first, and nothing thrown
// crosses the operation table.
template <typename Operation>
int guarded(I3DModel* p, const char* name, Operation operation) {
  ModelObject* o = self(p);
  try {
    // Preset so that a fault injected without a status of its own still reports failure.
    int status = EFAILED;
    if (faulted(o, name, &status)) return status;
    return operation(*o->state);
  } catch (const std::bad_alloc&) {
    o->state->host().log((std::string(name) + ": out of memory").c_str());
    return ENOMEMORY;
  } catch (...) {
    return EFAILED;
  }
}

int load(I3DModel* p, const char* fileName) {
  return guarded(p, "I3DModel_Load", [&](ModelState& s) { return s.load(fileName); });
}

int setTexture(I3DModel* p, const Texture* texture, uint16 part) {
  return guarded(p, "I3DModel_SetTexture",
                 [&](ModelState& s) { return s.setTexture(texture, part); });
}

int setModelViewTransform(I3DModel* p, const Matrix* m, int32 index) {
  return guarded(p, "I3DModel_SetModelViewTransform",
                 [&](ModelState& s) { return s.setTransform(m, index); });
}

int draw(I3DModel* p, I3D* i3d) {
  return guarded(p, "I3DModel_Draw", [&](ModelState& s) { return s.draw(i3d); });
}

int getData(I3DModel* p, ModelData** out) {
  return guarded(p, "I3DModel_GetData", [&](ModelState& s) { return s.getData(out); });
}

// Filled by position, so the order must match the fields of I3DModelVtbl.
constexpr I3DModelVtbl kVtbl = {addRef, release, load, setTexture, setModelViewTransform, draw,
                                getData};

}  // namespace

int CreateI3DModel(EngineHost& host, void** out) {
  if (out == nullptr) return EBADPARM;
  *out = nullptr;
  auto* state = new (std::nothrow) ModelState(host);
  auto* object = new (std::nothrow) ModelObject{{&kVtbl}, 1, state};
  // Both allocations are tried before the test; deleting a null pointer does nothing, so this one
  // branch cleans up whichever succeeded. The host counts the creation only past this point,
  // pairing it with objectReleased() in release().
  if (state == nullptr || object == nullptr) {
    delete state;
    delete object;
    return ENOMEMORY;
  }
  host.objectCreated(kKind);
  *out = object;
  return SUCCESS;
}

}  // namespace engine
