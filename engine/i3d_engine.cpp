#include "i3d_engine.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

#include "vertex_kernels.h"
#include "rasterizer.h"
#include "shown_faces.h"
#include "transform.h"

namespace engine {
namespace {

constexpr const char* kKind = "I3D";

// Names of the set and get operations by property id, for fault injection.
const char* setName(std::int32_t id) {
  switch (id) {
    case I3D_PROP_DESTINATION: return "I3D_SetDestination";
    case I3D_PROP_RENDER_MODE: return "I3D_SetRenderMode";
    case I3D_PROP_CULLING_MODE: return "I3D_SetCullingMode";
    case I3D_PROP_MODELVIEW: return "I3D_SetModelViewTransform";
    case I3D_PROP_FOCAL_LENGTH: return "I3D_SetFocalLength";
    case I3D_PROP_VIEW_DEPTH: return "I3D_SetViewDepth";
    case I3D_PROP_CLIP_RECT: return "I3D_SetClipRect";
    case I3D_PROP_SCREEN_MAPPING: return "I3D_SetScreenMapping";
    case I3D_PROP_TEXTURE: return "I3D_SetTexture";
    case I3D_PROP_MATERIAL: return "I3D_SetMaterial";
    case I3D_PROP_LIGHT: return "I3D_SetLight";
    case I3D_PROP_LIGHTING_MODE: return "I3D_SetLightingMode";
    default: return "I3D_SetProperty";
  }
}

const char* getName(std::int32_t id) {
  switch (id) {
    case I3D_PROP_RENDER_MODE: return "I3D_GetRenderMode";
    case I3D_PROP_CULLING_MODE: return "I3D_GetCullingMode";
    case I3D_PROP_MODELVIEW: return "I3D_GetModelViewTransform";
    case I3D_PROP_FOCAL_LENGTH: return "I3D_GetFocalLength";
    case I3D_PROP_VIEW_DEPTH: return "I3D_GetViewDepth";
    case I3D_PROP_CLIP_RECT: return "I3D_GetClipRect";
    case I3D_PROP_SCREEN_MAPPING: return "I3D_GetScreenMapping";
    case I3D_PROP_TEXTURE: return "I3D_GetTexture";
    case I3D_PROP_MATERIAL: return "I3D_GetMaterial";
    case I3D_PROP_LIGHT: return "I3D_GetLight";
    case I3D_PROP_LIGHTING_MODE: return "I3D_GetLightingMode";
    default: return "I3D_GetProperty";
  }
}

// Eight indices a step in a 16-byte vector (GCC and Clang vector types, so
// every target, WebAssembly included, gets its own vector or scalar code).
std::uint32_t largestIndex(const std::uint16_t* indices, std::uint64_t count) {
  typedef std::uint16_t Lanes __attribute__((vector_size(16)));
  Lanes top = {};
  std::uint64_t i = 0;
  for (; i + 8 <= count; i += 8) {
    Lanes v;
    std::memcpy(&v, indices + i, sizeof v);
    const Lanes larger = (Lanes)(v > top);  // all ones where v is larger
    top = (v & larger) | (top & ~larger);
  }
  std::uint16_t best = 0;
  for (int k = 0; k < 8; ++k) best = top[k] > best ? top[k] : best;
  for (; i < count; ++i) best = indices[i] > best ? indices[i] : best;
  return best;
}

// One vertex's colour; always inline, so the loops over vertices keep the
// lighting state in registers.
[[gnu::always_inline]] inline void lightVertex(const LightingStage& lighting, const NormalTransform& normals,
                                               const std::uint32_t* diffuse, const VertexNormal& normal,
                                               Vertex* v) {
  std::int32_t n[3];
  const LightingStage::LightKey k = lighting.key(normals.apply(normal, n) ? n : nullptr);
  LightingStage::store(lighting.shadePacked(diffuse, k), &v->r, &v->g, &v->b);
}

template <typename T>
T* arg(intptr_t v) {
  return reinterpret_cast<T*>(v);
}

}  // namespace

I3DEngine::I3DEngine(EngineHost& host) : host_(host) {
  eventCb_.pfnNotify = &I3DEngine::deliverEvents;
  eventCb_.pNotifyData = this;
  animationCb_.pfnNotify = &I3DEngine::animationTick;
  animationCb_.pNotifyData = this;
}

I3DEngine::~I3DEngine() {
  CALLBACK_Cancel(&eventCb_);
  CALLBACK_Cancel(&animationCb_);
  texture_.clear();
  if (destination_ != nullptr) IBITMAP_Release(destination_);
}

AEERect I3DEngine::effectiveClip() const {
  if (state_.clipSet) return state_.clip;
  return AEERect{0, 0, static_cast<int16>(destWidth_ > 32767 ? 32767 : destWidth_),
                 static_cast<int16>(destHeight_ > 32767 ? 32767 : destHeight_)};
}

int I3DEngine::setDestination(IBitmap* bitmap) {
  if (bitmap == nullptr) {
    if (destination_ != nullptr) IBITMAP_Release(destination_);
    destination_ = nullptr;
    destWidth_ = destHeight_ = 0;
    return SUCCESS;
  }
  BitmapInfo info{};
  if (IBITMAP_GetInfo(bitmap, &info) != SUCCESS) return EFAILED;
  if (info.format != BITMAP_FORMAT_RGB565 || info.width <= 0 || info.height <= 0 ||
      info.pitch < info.width * 2 || info.pixels == nullptr) {
    return EUNSUPPORTED;
  }
  // Everything a frame needs is sized here, never while frames are drawn.
  if (!frame_.allocate(host_) || !depth_.resize(info.width, info.height) || !prepareScratch(4096)) {
    return ENOMEMORY;
  }
  IBITMAP_AddRef(bitmap);
  if (destination_ != nullptr) IBITMAP_Release(destination_);
  destination_ = bitmap;
  destWidth_ = info.width;
  destHeight_ = info.height;
  if (!state_.mappingSet) {
    state_.sfx = info.width / 2;
    state_.sfy = info.height / 2;
  }
  return SUCCESS;
}

int I3DEngine::setProperty(std::int32_t id, std::int32_t count, const intptr_t* v) {
  int status = EFAILED;
  if (host_.injectFault(setName(id), &status)) return status;
  const std::int32_t want = id == I3D_PROP_VIEW_DEPTH ? 2 : (id == I3D_PROP_SCREEN_MAPPING ? 4 : 1);
  if (v == nullptr || count != want) return EBADPARM;
  switch (id) {
    case I3D_PROP_DESTINATION:
      return setDestination(arg<IBitmap>(v[0]));
    case I3D_PROP_RENDER_MODE:
      if (v[0] < FLAT_SHADING || v[0] > TEXTURE_REPLACE) return EBADPARM;
      state_.renderMode = static_cast<std::int32_t>(v[0]);
      return SUCCESS;
    case I3D_PROP_CULLING_MODE:
      if (v[0] != -1 && v[0] != 1) return EBADPARM;
      state_.cullingMode = static_cast<std::int32_t>(v[0]);
      return SUCCESS;
    case I3D_PROP_MODELVIEW:
      if (v[0] == 0) return EBADPARM;
      state_.modelView = *arg<const Matrix>(v[0]);
      return SUCCESS;
    case I3D_PROP_FOCAL_LENGTH:
      if (v[0] < 0 || v[0] > 0xFFFF) return EBADPARM;
      state_.focalLength = static_cast<std::uint16_t>(v[0]);
      return SUCCESS;
    case I3D_PROP_VIEW_DEPTH:
      if (v[0] < 0 || v[0] > 0xFFFF || v[1] < 0 || v[1] > 0xFFFF) return EBADPARM;
      state_.nearZ = static_cast<std::uint16_t>(v[0]);
      state_.farZ = static_cast<std::uint16_t>(v[1]);
      return SUCCESS;
    case I3D_PROP_CLIP_RECT:
      if (v[0] == 0) return EBADPARM;
      state_.clip = *arg<const AEERect>(v[0]);
      state_.clipSet = true;
      return SUCCESS;
    case I3D_PROP_SCREEN_MAPPING:
      state_.sx = static_cast<std::int32_t>(v[0]);
      state_.sy = static_cast<std::int32_t>(v[1]);
      state_.sfx = static_cast<std::int32_t>(v[2]);
      state_.sfy = static_cast<std::int32_t>(v[3]);
      state_.mappingSet = true;
      return SUCCESS;
    case I3D_PROP_TEXTURE:
      if (v[0] == 0) return EBADPARM;
      return texture_.set(*arg<const Texture>(v[0]));
    case I3D_PROP_MATERIAL:
      if (v[0] == 0) return EBADPARM;
      state_.material = *arg<const Material>(v[0]);
      return SUCCESS;
    case I3D_PROP_LIGHT: {
      if (v[0] == 0) return EBADPARM;
      const Light& light = *arg<const Light>(v[0]);
      if (light.which != LIGHT_DIFFUSED && light.which != LIGHT_SPECULAR) return EBADPARM;
      state_.lights[light.which] = light;
      return SUCCESS;
    }
    case I3D_PROP_LIGHTING_MODE:
      if (v[0] < DIFFUSED || v[0] > COLOR_DIFFUSED_COLOR_SPECULAR) return EBADPARM;
      state_.lightingMode = static_cast<std::int32_t>(v[0]);
      return SUCCESS;
    default:
      return EUNSUPPORTED;
  }
}

int I3DEngine::getProperty(std::int32_t id, std::int32_t count, const intptr_t* a) {
  int status = EFAILED;
  if (host_.injectFault(getName(id), &status)) return status;
  const std::int32_t want =
      id == I3D_PROP_VIEW_DEPTH || id == I3D_PROP_LIGHT ? 2 : (id == I3D_PROP_SCREEN_MAPPING ? 4 : 1);
  if (a == nullptr || count != want) return EBADPARM;
  const int firstOut = id == I3D_PROP_LIGHT ? 1 : 0;
  for (int i = firstOut; i < want; ++i) {
    if (a[i] == 0) return EBADPARM;
  }
  switch (id) {
    case I3D_PROP_RENDER_MODE: *arg<int32>(a[0]) = state_.renderMode; return SUCCESS;
    case I3D_PROP_CULLING_MODE: *arg<int32>(a[0]) = state_.cullingMode; return SUCCESS;
    case I3D_PROP_MODELVIEW: *arg<Matrix>(a[0]) = state_.modelView; return SUCCESS;
    case I3D_PROP_FOCAL_LENGTH: *arg<uint16>(a[0]) = state_.focalLength; return SUCCESS;
    case I3D_PROP_VIEW_DEPTH:
      *arg<uint16>(a[0]) = state_.nearZ;
      *arg<uint16>(a[1]) = state_.farZ;
      return SUCCESS;
    case I3D_PROP_CLIP_RECT: *arg<AEERect>(a[0]) = effectiveClip(); return SUCCESS;
    case I3D_PROP_SCREEN_MAPPING:
      *arg<int32>(a[0]) = state_.sx;
      *arg<int32>(a[1]) = state_.sy;
      *arg<int32>(a[2]) = state_.sfx;
      *arg<int32>(a[3]) = state_.sfy;
      return SUCCESS;
    case I3D_PROP_TEXTURE: *arg<Texture>(a[0]) = texture_.record(); return SUCCESS;
    case I3D_PROP_MATERIAL: *arg<Material>(a[0]) = state_.material; return SUCCESS;
    case I3D_PROP_LIGHT:
      if (a[0] != LIGHT_DIFFUSED && a[0] != LIGHT_SPECULAR) return EBADPARM;
      *arg<Light>(a[1]) = state_.lights[a[0]];
      arg<Light>(a[1])->which = static_cast<std::int32_t>(a[0]);
      return SUCCESS;
    case I3D_PROP_LIGHTING_MODE: *arg<int32>(a[0]) = state_.lightingMode; return SUCCESS;
    default: return EUNSUPPORTED;
  }
}

int I3DEngine::setFrameCallback(PFNFRAMECALLBACK callback, void* context) {
  int status = EFAILED;
  if (host_.injectFault("I3D_SetFrameCallback", &status)) return status;
  callback_ = callback;
  callbackContext_ = context;
  return SUCCESS;
}

int I3DEngine::resetFrame() {
  int status = EFAILED;
  if (host_.injectFault("I3D_ResetFrame", &status)) return status;
  frame_.reset();
  return SUCCESS;
}

int I3DEngine::transformVertices(Vertex* out, const Vector* in, std::uint32_t count) {
  int status = EFAILED;
  if (host_.injectFault("I3D_TransformVertices", &status)) return status;
  if (count == 0) return SUCCESS;
  if (out == nullptr || in == nullptr) return EBADPARM;
  const PointTransform transform(state_.modelView);
  // Whole SIMD steps where the matrix needs no clamps; the rest here.
  const std::uint32_t done =
      transform.unclamped() ? transformPointRun(transform.matrix(), in, count, out, sizeof(Vertex)) : 0;
  for (std::uint32_t i = done; i < count; ++i) {
    transform.apply(in[i].x, in[i].y, in[i].z, &out[i].x, &out[i].y, &out[i].z);
  }
  return SUCCESS;
}

int I3DEngine::computeNormals(VertexNormal* out, const std::uint16_t* indices,
                              std::uint32_t triangleCount, const Vector* positions,
                              std::int32_t primType) {
  int status = EFAILED;
  if (host_.injectFault("I3D_ComputeNormals", &status)) return status;
  const int result = computeListNormals(out, indices, triangleCount, positions, primType);
  if (result != SUCCESS || indices == nullptr) return result;  // no list to remember
  return submittedLists_.record(indices, triangleCount, primType) ? SUCCESS : ENOMEMORY;
}

int I3DEngine::lightVertices(Vertex* vertices, const std::uint16_t* indices, std::uint32_t vertexCount,
                             const VertexNormal* normals, std::int32_t primType) {
  int status = EFAILED;
  if (host_.injectFault("I3D_LightVertices", &status)) return status;
  if (primType < PRIM_TRIANGLE_LIST || primType > PRIM_TRIANGLE_STRIP) return EBADPARM;
  if (vertexCount == 0) return SUCCESS;
  if (vertices == nullptr || normals == nullptr) return EBADPARM;
  lighting_.begin(state_);
  const NormalTransform normalTransform(state_.modelView);
  const std::uint32_t* diffuse = lighting_.diffuseTable(lighting_.material());

  // The call does not say how long the list is; its submission did. A list
  // never submitted may use any vertex below the count.
  const SubmittedList* list = indices != nullptr ? submittedLists_.find(indices, primType) : nullptr;
  if (list == nullptr || list->dense) {
    const std::uint32_t end =
        list == nullptr ? vertexCount : std::min<std::uint32_t>(vertexCount, static_cast<std::uint32_t>(list->used.size()));
    std::uint32_t i = 0;
    // Keys in lanes, a block at a time, where the normal matrix allows; the
    // colours from the tables here.
    LightKeyInputs inputs;
    if (normalTransform.scaledRows(inputs.rows)) {
      lighting_.keyDirections(inputs.diffuse, inputs.half);
      const ShadeTables tables{diffuse, lighting_.specularTable(), LightingStage::unsetSpecular(),
                               lighting_.emissivePacked()};
      constexpr std::uint32_t kBlock = 256;
      std::uint32_t keys[2 * kBlock];
      while (i < end) {
        const std::uint32_t n = std::min(kBlock, end - i);
        const std::uint32_t done = lightKeyRun(inputs, normals + i, n, keys);
        // Colours in lanes too; a step with a specular entry not yet worked
        // out (the first frames of a material) is made here, 32 vertices (at
        // least a step on any processor), then lanes again.
        for (std::uint32_t k = 0; k < done;) {
          k += shadeRun(tables, keys + 2 * k, done - k, vertices + i + k);
          for (const std::uint32_t stop = std::min(done, k + 32); k < stop; ++k) {
            Vertex& v = vertices[i + k];
            LightingStage::store(lighting_.shadePacked(diffuse, {keys[2 * k], keys[2 * k + 1]}), &v.r, &v.g, &v.b);
          }
        }
        i += done;
        if (done == n) continue;
        if (end - i < 64) break;  // the call's tail (a step is at most 32 normals)
        // A normal the lanes cannot take: one vertex here, then lanes again.
        lightVertex(lighting_, normalTransform, diffuse, normals[i], &vertices[i]);
        ++i;
      }
    }
    for (; i < end; ++i) lightVertex(lighting_, normalTransform, diffuse, normals[i], &vertices[i]);
    return SUCCESS;
  }
  for (const std::uint16_t i : list->used) {
    if (i >= vertexCount) break;  // ascending: the rest are beyond the count too
    lightVertex(lighting_, normalTransform, diffuse, normals[i], &vertices[i]);
  }
  return SUCCESS;
}

bool I3DEngine::prepareScratch(std::size_t vertices) {
  if (prepared_.size() >= vertices && lightKeys_.size() >= vertices && coarse_.size() >= vertices &&
      centreKeys_.size() >= vertices) {
    return true;
  }
  try {
    if (coarse_.size() < vertices) coarse_.resize(vertices);
    if (centreKeys_.size() < vertices) centreKeys_.resize(vertices);
    if (prepared_.size() < vertices) prepared_.resize(vertices);
    if (lightKeys_.size() < vertices) lightKeys_.resize(vertices);
    if (litColour_.size() < vertices) litColour_.assign(vertices, LitColour{});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool I3DEngine::beginDraw() {
  if (destination_ == nullptr) return false;
  clip_.begin(state_, 0, 0, destWidth_, destHeight_);
  return !clip_.empty();
}

TriangleStyle I3DEngine::meshStyle() const {
  TriangleStyle s{};
  const std::int32_t m = state_.renderMode;
  s.shading = (m == FLAT_SHADING || m == FLAT_TEXTURE_FAST_SHADING || m == FLAT_TEXTURE_SHADING)
                  ? Shading::kFlat
                  : Shading::kSmooth;
  switch (m) {
    case FLAT_TEXTURE_FAST_SHADING:
    case SMOOTH_TEXTURE_FAST_SHADING: s.texturing = Texturing::kModulateFast; break;
    case FLAT_TEXTURE_SHADING:
    case SMOOTH_TEXTURE_SHADING: s.texturing = Texturing::kModulate; break;
    case TEXTURE_REPLACE: s.texturing = Texturing::kReplace; break;
    default: s.texturing = Texturing::kNone; break;
  }
  s.texture = texture_.hasImage() ? &texture_ : nullptr;
  if (s.texture == nullptr) s.texturing = Texturing::kNone;
  s.blend = state_.blending;
  s.perspective = state_.perspectiveCorrection;
  return s;
}

int I3DEngine::draw(const Vertex* vertices, const std::uint16_t* indices,
                    std::uint32_t triangleCount, std::uint32_t vertexCount, std::int32_t primType) {
  const char* op = primType == PRIM_TRIANGLE_FAN     ? "I3D_DrawTriangleFan"
                   : primType == PRIM_TRIANGLE_STRIP ? "I3D_DrawTriangleStrip"
                                                     : "I3D_DrawTriangles";
  int status = EFAILED;
  if (host_.injectFault(op, &status)) return status;
  std::uint64_t indexCount = 0;
  if (!listIndexCount(primType, triangleCount, &indexCount)) return EBADPARM;
  if (triangleCount == 0) return SUCCESS;
  if (vertices == nullptr || indices == nullptr) return EBADPARM;
  const std::uint32_t top = largestIndex(indices, indexCount);
  if (top >= vertexCount) return EBADPARM;  // some index is
  if (!beginDraw()) return SUCCESS;  // nothing can show; the frame stays valid
  if (!prepareScratch(std::size_t{top} + 1)) return ENOMEMORY;
  const bool cull = state_.cullingMode == 1;
  for (std::uint32_t i = 0; i <= top; ++i) {
    const Vertex& v = vertices[i];
    clip_.prepare(v.x, v.y, v.z, &prepared_[i]);
    centreKeys_[i] = vertexCentreKey(prepared_[i], i);
    if (cull) {
      coarse_[i] = CoarsePoint{coarseCoordinate(v.x), coarseCoordinate(v.y), coarseCoordinate(v.z), 0};
    }
  }
  TriangleStyle style = meshStyle();
  // Cull by the list's own outside: lists come wound either way round.
  if (cull) {
    const SubmittedList* known = submittedLists_.find(indices, primType);
    const bool closed = known != nullptr && known->closed && known->matches(indices, triangleCount);
    const CoarsePoint* q = coarse_.data();
    style.clockwiseFront = (closed ? closedListOrientation(primType, indices, triangleCount, q)
                                   : coarseListOrientation(primType, indices, triangleCount, q)) < 0;
  }
  const PreparedVertex* prepared = prepared_.data();
  const std::uint64_t* keys = centreKeys_.data();
  auto addList = [&](auto corners) {
    for (std::uint32_t t = 0; t < triangleCount; ++t) {
      std::uint16_t c[3];
      corners(t, c);
      // Most of a dense mesh holds no pixel centre: that test first, from
      // the corners' keys alone.
      if (!coversPixelCentre(keys[c[0]], keys[c[1]], keys[c[2]])) continue;
      const PreparedVertex* p[3] = {&prepared[c[0]], &prepared[c[1]], &prepared[c[2]]};
      if ((p[0]->outcode | p[1]->outcode | p[2]->outcode) == 0) {
        // Inside every plane (most triangles): tested and stored here, the
        // corners' attributes written straight into the frame.
        const std::int64_t area2 = clip_.shownArea(p, style.clockwiseFront);
        if (area2 == 0) continue;
        const bool stored = clip_.storeInside(p, area2, style, style.shading, frame_, [&](int k, ScreenVertex& out) {
          const Vertex& v = vertices[c[k]];
          out.u = std::int32_t{v.u} << 16;
          out.v = std::int32_t{v.v} << 16;
          static_assert(offsetof(Vertex, a) == offsetof(Vertex, r) + 3);
          std::memcpy(&out.r, &v.r, 4);  // r, g, b, a in both
        });
        if (!stored) return false;
        continue;
      }
      if ((p[0]->outcode & p[1]->outcode & p[2]->outcode) != 0) continue;  // wholly outside a plane
      CornerAttributes attr[3];
      const CornerAttributes* a[3];
#pragma GCC unroll 3  // the corners in registers, not a loop
      for (int k = 0; k < 3; ++k) {
        const Vertex& v = vertices[c[k]];
        attr[k] = CornerAttributes{std::int32_t{v.u} << 16, std::int32_t{v.v} << 16, v.r, v.g, v.b, v.a};
        a[k] = &attr[k];
      }
      const PreparedVertex* clipped[3] = {p[0], p[1], p[2]};  // see drawModel
      if (!clip_.add(clipped, a, style, frame_)) return false;
    }
    return true;
  };
  // The corner rule of the type chosen once, not per triangle.
  bool stored = true;
  if (primType == PRIM_TRIANGLE_FAN) {
    stored = addList([indices](std::uint32_t t, std::uint16_t c[3]) { triangleCorners(PRIM_TRIANGLE_FAN, indices, t, c); });
  } else if (primType == PRIM_TRIANGLE_STRIP) {
    stored = addList([indices](std::uint32_t t, std::uint16_t c[3]) { triangleCorners(PRIM_TRIANGLE_STRIP, indices, t, c); });
  } else {
    stored = addList([indices](std::uint32_t t, std::uint16_t c[3]) { triangleCorners(PRIM_TRIANGLE_LIST, indices, t, c); });
  }
  return stored ? SUCCESS : ENOMEMORY;
}

I3DEngine::BackFaces I3DEngine::examineClosedFaces(const ModelView& model, bool inside) {
  // Only where every pixel ends as the nearest triangle's: opaque, and no
  // culling (which leaves out the back faces anyway).
  const ClosedParts* closed = model.closedParts;
  const ModelData& d = *model.data;
  if (closed == nullptr || closed->partCount() == 0 || state_.blending || !leavesOutBackFaces_ ||
      clip_.cullsBack() || !closed->describes(d)) {
    return BackFaces::kDrawn;
  }
  // A part's winding in eye space: its model-space winding, turned by a
  // mirroring transform.
  const Matrix& m = *model.transform;
  auto entry = [&m](int r, int c) { return __int128{m.m[r * 4 + c]}; };
  const __int128 det = entry(0, 0) * (entry(1, 1) * entry(2, 2) - entry(1, 2) * entry(2, 1)) -
                       entry(0, 1) * (entry(1, 0) * entry(2, 2) - entry(1, 2) * entry(2, 0)) +
                       entry(0, 2) * (entry(1, 0) * entry(2, 1) - entry(1, 1) * entry(2, 0));
  if (det == 0) return BackFaces::kDrawn;
  const std::uint32_t parts = closed->partCount();
  try {
    if (hiddenBelow_.size() < parts + 1) {
      hiddenBelow_.resize(parts + 1);
      partFrontSign_.resize(parts + 1);
    }
    if (examined_.size() < d.faceCount) {
      examined_.resize(d.faceCount);
      shownFaces_.resize(d.faceCount);
      faceAreas_.resize(d.faceCount);
    }
  } catch (const std::bad_alloc&) {
    return BackFaces::kDrawn;
  }
  // hiddenBelow_ holds each part's farthest front corner while it is found;
  // INT64_MIN: nothing of the part is left out. A part's front faces turn
  // negative on screen or positive, by its winding and the transform's.
  for (std::uint32_t p = 0; p < parts; ++p) {
    const bool clockwise = (closed->winding[p] < 0) != (det < 0);
    partFrontSign_[p] = clip_.facesViewer(-1, clockwise) ? -1 : 1;
    hiddenBelow_[p] = closed->winding[p] != 0 ? INT64_MAX : INT64_MIN;
  }
  partFrontSign_[parts] = 0;  // faces in no closed part: either way
  hiddenBelow_[parts] = INT64_MIN;
  const std::uint64_t* corners = closed->corners.data();
  const std::uint16_t* partOfFace = closed->partOfFace.data();
  const ModelFace* faces = d.faces;
  const PreparedVertex* prepared = prepared_.data();
  const std::int32_t* frontSign = partFrontSign_.data();
  // Convex parts wholly inside every plane: each back face is known by its
  // sign. The faces that show (with area, front faces of parts or faces in
  // none) are listed, once the faces are found to be still those the parts
  // were found from: whole SIMD steps, then the rest.
  if (inside && closed->allConvex()) {
    std::uint32_t* shown = shownFaces_.data();
    std::int64_t* areas = faceAreas_.data();
    const ShownFaceRun run = shownFaceRun(
        ShownFaceInputs{faces, d.faceCount, partOfFace, parts, corners, frontSign, prepared, d.vertexCount}, shown,
        areas);
    if (run.changed) return BackFaces::kDrawn;
    std::uint32_t count = run.shown;
    for (std::uint32_t f = run.examined; f < d.faceCount; ++f) {
      const ModelFace& face = faces[f];
      const std::uint32_t part = partOfFace[f];
      if (part != parts) {
        if (cornersOf(face) != corners[f]) return BackFaces::kDrawn;
      } else if (face.vertex[0] >= d.vertexCount || face.vertex[1] >= d.vertexCount ||
                 face.vertex[2] >= d.vertexCount) {
        continue;  // a face the applet broke is skipped, never read out of range
      }
      const std::int64_t area2 =
          doubledArea(prepared[face.vertex[0]], prepared[face.vertex[1]], prepared[face.vertex[2]]);
      areas[f] = area2;
      // The faces in no part have sign 0: shown either way.
      if (area2 == 0 || area2 * frontSign[part] < 0) continue;
      shown[count++] = f;
    }
    shownCount_ = count;
    return BackFaces::kBySign;
  }
  // Every face of a closed part, walked as the draw walks them: its area,
  // which way it faces, and each part's farthest front corner. Plain
  // pointers, so that the stores do not make the compiler load them again.
  std::int64_t* hiddenBelow = hiddenBelow_.data();
  ExaminedFace* examinedFaces = examined_.data();
  for (std::uint32_t g = 0; g < d.groupCount; ++g) {
    const ModelFaceGroup& group = d.groups[g];
    const std::uint32_t first = group.firstFace;
    const std::uint32_t end = first + group.faceCount > d.faceCount ? d.faceCount : first + group.faceCount;
    for (std::uint32_t f = first; f < end; ++f) {
      const std::uint32_t part = partOfFace[f];
      if (part == parts) continue;
      const ModelFace& face = faces[f];
      if (cornersOf(face) != corners[f]) {
        return BackFaces::kDrawn;  // the applet moved a corner: the parts may no longer be closed
      }
      const PreparedVertex* p[3] = {&prepared[face.vertex[0]], &prepared[face.vertex[1]], &prepared[face.vertex[2]]};
      ExaminedFace& out = examinedFaces[f];
      out.nearest = INT64_MAX;  // drawn
      if ((p[0]->outcode | p[1]->outcode | p[2]->outcode) != 0) {
        out.area = kCrossesPlane;
        hiddenBelow[part] = INT64_MIN;  // clipped: its front faces may not cover its back ones
        continue;
      }
      // shownArea()'s, as nothing is culled here.
      const std::int64_t area2 = doubledArea(*p[0], *p[1], *p[2]);
      out.area = area2;
      if (area2 == 0) continue;
      if (area2 * frontSign[part] > 0) {
        const std::int64_t farthest = std::min(p[0]->w, std::min(p[1]->w, p[2]->w));
        if (farthest < hiddenBelow[part]) hiddenBelow[part] = farthest;
      } else {
        out.nearest = std::max(p[0]->w, std::max(p[1]->w, p[2]->w));
      }
    }
  }
  // A closed surface drawn whole and unclipped covers every pixel centre
  // one of its back faces covers with as many front faces (each edge is
  // walked alike from both its faces); a back face wholly farther than all
  // of them, by more than the depth rounding, loses every pixel it draws.
  // A convex part seen from outside (it is wholly in front of the near
  // plane) has a front face nearer than each of its back faces at every
  // such pixel centre: every back face is left out.
  const std::int64_t margin = clip_.depthMargin();
  for (std::uint32_t p = 0; p < parts; ++p) {
    // No front face at all: nothing to prove a back face hidden by.
    const bool hides = hiddenBelow_[p] != INT64_MIN && hiddenBelow_[p] != INT64_MAX;
    hiddenBelow_[p] = !hides ? INT64_MIN : (closed->convex[p] != 0 ? INT64_MAX : hiddenBelow_[p] - margin);
  }
  return BackFaces::kExamined;
}

int I3DEngine::drawModel(const ModelView& model) {
  if (model.data == nullptr || model.positions == nullptr || model.transform == nullptr) {
    return EBADPARM;
  }
  const ModelData& d = *model.data;
  if (d.vertexCount > 65536) return EBADPARM;
  if (d.faceCount > 0 && (d.faces == nullptr || model.normals == nullptr)) return EBADPARM;
  if (d.groupCount > 0 && d.groups == nullptr) return EBADPARM;
  if (d.texCoordCount > 0 && model.texCoords == nullptr) return EBADPARM;
  if (!beginDraw()) return SUCCESS;
  if (!prepareScratch(d.vertexCount)) return ENOMEMORY;
  const Matrix& m = *model.transform;
  lighting_.begin(state_);
  const NormalTransform normalTransform(m);
  const PointTransform transform(m);
  // Eye-space positions first, whole SIMD steps where the matrix needs no
  // clamps, into the prepared vertices' own x, y, z.
  static_assert(offsetof(PreparedVertex, x) == 0 && offsetof(PreparedVertex, z) == 8);
  PreparedVertex* prepared = prepared_.data();
  const std::uint32_t done = transform.unclamped() ? transformPointRun(m, model.positions, d.vertexCount, prepared,
                                                                       sizeof(PreparedVertex))
                                                   : 0;
  for (std::uint32_t i = done; i < d.vertexCount; ++i) {
    transform.apply(model.positions[i].x, model.positions[i].y, model.positions[i].z, &prepared[i].x,
                    &prepared[i].y, &prepared[i].z);
  }
  // Light keys likewise, into lightKeys_ (two words a vertex).
  static_assert(sizeof(LightingStage::LightKey) == 8 && offsetof(LightingStage::LightKey, ks) == 4);
  LightKeyInputs inputs;
  std::uint32_t keyed = 0;
  if (normalTransform.scaledRows(inputs.rows)) {
    lighting_.keyDirections(inputs.diffuse, inputs.half);
    keyed = lightKeyRun(inputs, model.normals, d.vertexCount, reinterpret_cast<std::uint32_t*>(lightKeys_.data()));
  }
  // The projection's divisions leave this loop room for the specular
  // table's loads: each key's n . h becomes its vertex's lightPacked() word
  // here, so that the face loop reads no table but the group's diffuse one.
  std::uint32_t outside = 0;  // every plane some vertex lies outside
  // A seam copy of an earlier vertex takes that one's projection; the
  // copies in order, ended by a vertex index no draw reaches.
  const ClosedParts::SeamCopy* copy = model.closedParts != nullptr ? model.closedParts->seamCopies.data() : nullptr;
  std::uint32_t nextCopy = copy != nullptr ? copy->vertex : UINT32_MAX;
  for (std::uint32_t i = 0; i < d.vertexCount; ++i) {
    if (i == nextCopy) {
      prepared[i] = prepared[copy->first];
      nextCopy = (++copy)->vertex;
    } else {
      clip_.prepare(prepared[i].x, prepared[i].y, prepared[i].z, &prepared[i]);
    }
    outside |= prepared[i].outcode;
    if (i >= keyed) {
      std::int32_t n[3];
      lightKeys_[i] = lighting_.key(normalTransform.apply(model.normals[i], n) ? n : nullptr);
    }
    lightKeys_[i].ks = lighting_.lightPacked(lightKeys_[i].ks);
  }
  // Faces of closed parts, once examined, are stored from what the
  // examination found, and the rest tested here; of convex parts drawn by
  // sign only the listed faces are visited.
  const BackFaces backFaces = examineClosedFaces(model, outside == 0);
  const bool bySign = backFaces == BackFaces::kBySign;
  // kExamined: the examination's results for each face of a part.
  const std::uint16_t* partOfFace = backFaces == BackFaces::kExamined ? model.closedParts->partOfFace.data() : nullptr;
  const std::uint32_t noPart = backFaces == BackFaces::kExamined ? model.closedParts->partCount() : 0;
  const std::uint32_t* shownFaces = shownFaces_.data();
  const std::uint32_t shownCount = shownCount_;
  const std::int64_t* areas = faceAreas_.data();
  // Plain pointers, so that the stores into the frame do not make the
  // compiler load them again for every face.
  const ExaminedFace* examinedFaces = examined_.data();
  const std::int64_t* hiddenBelow = hiddenBelow_.data();
  const LightingStage::LightKey* lightKeys = lightKeys_.data();
  LitColour* litColour = litColour_.data();
  const ModelFace* faces = d.faces;
  const std::uint32_t vertexCount = d.vertexCount;
  for (std::uint32_t g = 0; g < d.groupCount; ++g) {
    const ModelFaceGroup& group = d.groups[g];
    if (++stamp_ == 0) {  // wrapped: forget every cached colour
      for (LitColour& lit : litColour_) lit.stamp = 0;
      stamp_ = 1;
    }
    const std::uint32_t stamp = stamp_;
    const Color base = (group.flags & MODEL_GROUP_OWN_COLOR) ? group.color : lighting_.material();
    const std::uint32_t* diffuse = lighting_.diffuseTable(base);
    // A word, not a byte: the face loop keeps it on the stack, and a word
    // read back from a byte's store would wait for the store to complete.
    const std::uint32_t alphaByte = std::uint32_t{base.a} << 24;
    const TextureImage* tex = (model.partTextures != nullptr && group.part < model.partCount)
                                  ? model.partTextures[group.part]
                                  : nullptr;
    if (tex != nullptr && !tex->hasImage()) tex = nullptr;
    const bool texCoords = tex != nullptr && d.texCoordCount > 0;  // untextured faces never read them
    TriangleStyle style{};
    style.texturing = tex != nullptr ? Texturing::kModulate : Texturing::kNone;
    style.texture = tex;
    style.blend = state_.blending;
    style.perspective = state_.perspectiveCorrection;
    const std::uint32_t first = group.firstFace;
    const std::uint32_t end = first + group.faceCount > d.faceCount ? d.faceCount : first + group.faceCount;
    // Textured and untextured groups each get a face loop of their own.
    auto drawFaces = [&](auto textured) __attribute__((always_inline)) {
      // Corner k of a face (its vertices vi): texture coordinates (16.16
      // texels) and lit colour.
      auto corner = [&](const ModelFace& face, const std::uint32_t vi[3], int k, std::int32_t* u, std::int32_t* v,
                        std::uint8_t rgba[4]) __attribute__((always_inline)) {
        *u = *v = 0;
        if constexpr (textured) {
          const std::uint32_t ti = face.texCoord[k] < d.texCoordCount ? face.texCoord[k] : 0;
          *u = std::int32_t{model.texCoords[ti].u} * 65536;
          *v = std::int32_t{model.texCoords[ti].v} * 65536;
        }
        const std::uint32_t i = vi[k];
        LitColour& lit = litColour[i];
        if (lit.stamp != stamp) {
          const std::uint32_t shaded = LightingStage::shadeLit(diffuse, lightKeys[i].kd256, lightKeys[i].ks);
          const std::uint32_t bytes = LightingStage::rgbaBytes(shaded, alphaByte);
          std::memcpy(lit.rgba, &bytes, 4);
          lit.stamp = stamp;
        }
        std::memcpy(rgba, lit.rgba, 4);
      };
      if (bySign) {
        // The group's faces that show, from the first at or after its own.
        const std::uint32_t* const shownEnd = shownFaces + shownCount;
        for (const std::uint32_t* at = std::lower_bound(shownFaces, shownEnd, first); at != shownEnd && *at < end;
             ++at) {
          const ModelFace& face = faces[*at];
          const std::uint32_t vi[3] = {face.vertex[0], face.vertex[1], face.vertex[2]};
          const PreparedVertex* p[3] = {&prepared[vi[0]], &prepared[vi[1]], &prepared[vi[2]]};
          const Shading shading = (face.flags & MODEL_FACE_SMOOTH) ? Shading::kSmooth : Shading::kFlat;
          const bool stored = clip_.storeInside(p, areas[*at], style, shading, frame_, [&](int k, ScreenVertex& out) {
            corner(face, vi, k, &out.u, &out.v, &out.r);
          });
          if (!stored) return false;
        }
        return true;
      }
      for (std::uint32_t f = first; f < end; ++f) {
        const ModelFace& face = faces[f];
        const std::uint32_t vi[3] = {face.vertex[0], face.vertex[1], face.vertex[2]};
        std::int64_t known = kCrossesPlane;  // the examined area of a face inside every plane
        if (partOfFace != nullptr && partOfFace[f] != noPart) {
          // Its corners were checked when the draw began.
          if (examinedFaces[f].nearest < hiddenBelow[partOfFace[f]]) continue;  // hidden
          known = examinedFaces[f].area;
          if (known == 0) continue;
        } else if (vi[0] >= vertexCount || vi[1] >= vertexCount || vi[2] >= vertexCount) {
          continue;  // a face the applet broke is skipped, never read out of range
        }
        const PreparedVertex* p[3] = {&prepared[vi[0]], &prepared[vi[1]], &prepared[vi[2]]};
        const Shading shading = (face.flags & MODEL_FACE_SMOOTH) ? Shading::kSmooth : Shading::kFlat;
        if (known != kCrossesPlane || (p[0]->outcode | p[1]->outcode | p[2]->outcode) == 0) {
          // Inside every plane (most faces): tested and stored here.
          const std::int64_t area2 = known != kCrossesPlane ? known : clip_.shownArea(p, style.clockwiseFront);
          if (area2 == 0) continue;
          const bool stored = clip_.storeInside(p, area2, style, shading, frame_, [&](int k, ScreenVertex& out) {
            corner(face, vi, k, &out.u, &out.v, &out.r);
          });
          if (!stored) return false;
          continue;
        }
        CornerAttributes attr[3];
        const CornerAttributes* a[3] = {&attr[0], &attr[1], &attr[2]};
#pragma GCC unroll 3  // the corners in registers, not a loop
        for (int k = 0; k < 3; ++k) corner(face, vi, k, &attr[k].u, &attr[k].v, &attr[k].r);
        // A copy of the corners for the clipper, which takes their address:
        // the faces inside every plane keep theirs in registers.
        const PreparedVertex* clipped[3] = {p[0], p[1], p[2]};
        TriangleStyle faceStyle = style;
        faceStyle.shading = shading;
        if (!clip_.add(clipped, a, faceStyle, frame_)) return false;
      }
      return true;
    };
    const bool stored = texCoords ? drawFaces(std::true_type{}) : drawFaces(std::false_type{});
    if (!stored) return ENOMEMORY;
  }
  return SUCCESS;
}

int I3DEngine::startFrame() {
  int status = EFAILED;
  if (host_.injectFault("I3D_StartFrame", &status)) return status;
  host_.frameStarted();
  lastFrameMs_ = host_.uptimeMs();
  armAnimation();
  if (destination_ == nullptr) {
    queueEvent(FRAME_EVENT_ERROR, kFrameErrorNoDestination);
    return SUCCESS;
  }
  BitmapInfo info{};
  if (IBITMAP_GetInfo(destination_, &info) != SUCCESS || info.format != BITMAP_FORMAT_RGB565 ||
      info.pixels == nullptr || info.width <= 0 || info.height <= 0 || info.pitch < info.width * 2) {
    queueEvent(FRAME_EVENT_ERROR, kFrameErrorBadDestination);
    return SUCCESS;
  }
  if (info.width != depth_.width() || info.height != depth_.height()) {
    // The destination changed size under us: resize once, outside the steady state.
    if (!depth_.resize(info.width, info.height)) {
      queueEvent(FRAME_EVENT_ERROR, kFrameErrorNoMemory);
      return SUCCESS;
    }
    destWidth_ = info.width;
    destHeight_ = info.height;
  }
  const AEERect c = effectiveClip();
  RenderTarget target{};
  target.pixels = static_cast<std::uint8_t*>(info.pixels);
  target.pitch = info.pitch;
  target.depth = &depth_;
  target.path = rasterPath_;
  const std::int32_t cx1 = std::int32_t{c.x} + (c.dx > 0 ? c.dx : 0);
  const std::int32_t cy1 = std::int32_t{c.y} + (c.dy > 0 ? c.dy : 0);
  target.x0 = c.x < 0 ? 0 : c.x;
  target.y0 = c.y < 0 ? 0 : c.y;
  target.x1 = cx1 > info.width ? info.width : cx1;
  target.y1 = cy1 > info.height ? info.height : cy1;
  if (target.x0 < target.x1 && target.y0 < target.y1) {
    depth_.clearDrawn();
    rasterizeTriangles(frame_.data(), frame_.count(), target);
  }
  if (frame_.overflowed()) {
    queueEvent(FRAME_EVENT_ERROR, kFrameErrorOverflow);
  } else {
    queueEvent(FRAME_EVENT_DONE, 0);
  }
  return SUCCESS;
}

int I3DEngine::enable(std::int32_t capability, bool on) {
  int status = EFAILED;
  if (host_.injectFault("I3D_Enable", &status)) return status;
  if (capability == Perspective_Correction) {
    state_.perspectiveCorrection = on;
  } else if (capability == Blending) {
    state_.blending = on;
  } else {
    return EBADPARM;
  }
  return SUCCESS;
}

int I3DEngine::isEnabled(std::int32_t capability, boolean* on) {
  int status = EFAILED;
  if (host_.injectFault("I3D_IsEnabled", &status)) return status;
  if (on == nullptr) return EBADPARM;
  if (capability == Perspective_Correction) {
    *on = state_.perspectiveCorrection ? 1 : 0;
  } else if (capability == Blending) {
    *on = state_.blending ? 1 : 0;
  } else {
    return EBADPARM;
  }
  return SUCCESS;
}

void I3DEngine::queueEvent(std::int16_t type, std::int16_t errorCode) {
  if (eventCount_ == kEventQueue) {  // the oldest outcome gives way
    eventHead_ = (eventHead_ + 1) % kEventQueue;
    --eventCount_;
  }
  FrameEvent& e = events_[(eventHead_ + eventCount_) % kEventQueue];
  e = FrameEvent{0, type, errorCode};
  ++eventCount_;
  if (!eventPosted_) {
    eventPosted_ = true;
    host_.post(&eventCb_);
  }
}

// One frame outcome per turn of the host's loop.
void I3DEngine::deliverEvents(void* p) {
  auto* self = static_cast<I3DEngine*>(p);
  self->eventPosted_ = false;
  if (self->eventCount_ == 0) return;
  const FrameEvent e = self->events_[self->eventHead_];
  self->eventHead_ = (self->eventHead_ + 1) % kEventQueue;
  --self->eventCount_;
  if (self->eventCount_ > 0) {
    self->eventPosted_ = true;
    self->host_.post(&self->eventCb_);
  }
  if (self->callback_ != nullptr) self->callback_(self->callbackContext_, &e);
}

void I3DEngine::armAnimation() {
  if (animationArmed_) return;
  if (host_.setTimer(kAnimationPeriodMs, &animationCb_) == SUCCESS) animationArmed_ = true;
}

void I3DEngine::animationTick(void* p) {
  auto* self = static_cast<I3DEngine*>(p);
  self->animationArmed_ = false;
  // Keep ticking while frames come; stop once they have stopped.
  if (self->host_.uptimeMs() - self->lastFrameMs_ <= kAnimationIdleMs) self->armAnimation();
  if (self->callback_ != nullptr) {
    const FrameEvent e{0, FRAME_EVENT_ANIMATE, 0};
    self->callback_(self->callbackContext_, &e);
  }
}

// ---- the operation table ---------------------------------------------------

namespace {

struct I3DObject {
  I3D iface;
  std::uint32_t references;
  I3DEngine* engine;
};
static_assert(std::is_standard_layout_v<I3DObject>);

I3DObject* objectOf(I3D* p) { return reinterpret_cast<I3DObject*>(p); }
I3DEngine& e(I3D* p) { return *objectOf(p)->engine; }

uint32 addRef(I3D* p) { return ++objectOf(p)->references; }
uint32 release(I3D* p) {
  I3DObject* o = objectOf(p);
  if (o->references == 0) return 0;
  if (--o->references > 0) return o->references;
  EngineHost& host = o->engine->host();
  delete o->engine;
  delete o;
  host.objectReleased(kKind);
  return 0;
}
int setProperty(I3D* p, int32 id, int32 count, const intptr_t* v) { return e(p).setProperty(id, count, v); }
int getProperty(I3D* p, int32 id, int32 count, const intptr_t* a) { return e(p).getProperty(id, count, a); }
int setFrameCallback(I3D* p, PFNFRAMECALLBACK cb, void* ctx) { return e(p).setFrameCallback(cb, ctx); }
int resetFrame(I3D* p) { return e(p).resetFrame(); }
int transformVertices(I3D* p, Vertex* out, const Vector* in, uint32 count) {
  return e(p).transformVertices(out, in, count);
}
int computeNormals(I3D* p, VertexNormal* out, const uint16* indices, uint32 n, const Vector* pos,
                   int32 type) {
  return e(p).computeNormals(out, indices, n, pos, type);
}
int lightVertices(I3D* p, Vertex* v, const uint16* indices, uint32 n, const VertexNormal* normals,
                  int32 type) {
  return e(p).lightVertices(v, indices, n, normals, type);
}
int drawTriangles(I3D* p, const Vertex* v, const uint16* i, uint32 t, uint32 n) {
  return e(p).draw(v, i, t, n, PRIM_TRIANGLE_LIST);
}
int drawStrip(I3D* p, const Vertex* v, const uint16* i, uint32 t, uint32 n) {
  return e(p).draw(v, i, t, n, PRIM_TRIANGLE_STRIP);
}
int drawFan(I3D* p, const Vertex* v, const uint16* i, uint32 t, uint32 n) {
  return e(p).draw(v, i, t, n, PRIM_TRIANGLE_FAN);
}
int startFrame(I3D* p) { return e(p).startFrame(); }
int enableOp(I3D* p, int32 capability, boolean on) { return e(p).enable(capability, on != 0); }
int isEnabledOp(I3D* p, int32 capability, boolean* on) { return e(p).isEnabled(capability, on); }

constexpr I3DVtbl kVtbl = {addRef,        release,          setProperty,   getProperty,
                           setFrameCallback, resetFrame,    transformVertices, computeNormals,
                           lightVertices, drawTriangles,    drawStrip,     drawFan,
                           startFrame,    enableOp,         isEnabledOp};

}  // namespace

I3DEngine* engineOf(I3D* i3d) {
  if (i3d == nullptr || i3d->pvt != &kVtbl) return nullptr;
  return objectOf(i3d)->engine;
}

int CreateI3D(EngineHost& host, void** out) {
  if (out == nullptr) return EBADPARM;
  *out = nullptr;
  auto* engine = new (std::nothrow) I3DEngine(host);
  auto* object = engine ? new (std::nothrow) I3DObject{{&kVtbl}, 1, engine} : nullptr;
  if (object == nullptr) {
    delete engine;
    return ENOMEMORY;
  }
  host.objectCreated(kKind);
  *out = object;
  return SUCCESS;
}

int drawModel(I3D* i3d, const ModelView& model) {
  I3DEngine* engine = engineOf(i3d);
  if (engine == nullptr) return EBADPARM;
  return engine->drawModel(model);
}

}  // namespace engine
