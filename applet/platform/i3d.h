// The 3-D engine object (CLASS_I3D): render state, vertex work,
// triangle drawing and frames.
#pragma once

#include "i3d_types.h"
#include "ibase.h"

// Property ids of the set and get operations.
constexpr int32 I3D_PROP_DESTINATION = 2;
// Each id fixes how many words travel in the value array and what they mean; the set and get
// wrappers below share the ids. The engine receives these numbers, so they cannot be renumbered on
// this side alone.
constexpr int32 I3D_PROP_RENDER_MODE = 3;
constexpr int32 I3D_PROP_CULLING_MODE = 4;
constexpr int32 I3D_PROP_MODELVIEW = 5;
constexpr int32 I3D_PROP_FOCAL_LENGTH = 6;
constexpr int32 I3D_PROP_VIEW_DEPTH = 7;
constexpr int32 I3D_PROP_CLIP_RECT = 8;
constexpr int32 I3D_PROP_SCREEN_MAPPING = 9;
constexpr int32 I3D_PROP_TEXTURE = 11;
constexpr int32 I3D_PROP_MATERIAL = 12;
constexpr int32 I3D_PROP_LIGHT = 13;
constexpr int32 I3D_PROP_LIGHTING_MODE = 14;

// Render modes.
constexpr int32 FLAT_SHADING = 0;
// The smooth modes are the flat ones plus 3: 0, 1, 2 become 3, 4, 5. TEXTURE_REPLACE stands
// outside that pattern.
constexpr int32 FLAT_TEXTURE_FAST_SHADING = 1;
constexpr int32 FLAT_TEXTURE_SHADING = 2;
constexpr int32 SMOOTH_SHADING = 3;
constexpr int32 SMOOTH_TEXTURE_FAST_SHADING = 4;
constexpr int32 SMOOTH_TEXTURE_SHADING = 5;
constexpr int32 TEXTURE_REPLACE = 6;

// Lighting modes.
constexpr int32 DIFFUSED = 0;
constexpr int32 COLOR_DIFFUSED = 1;
constexpr int32 DIFFUSED_COLOR_SPECULAR = 2;
constexpr int32 COLOR_DIFFUSED_COLOR_SPECULAR = 3;

// Capabilities of I3D_Enable.
constexpr int32 Perspective_Correction = 0;
// Plain int32 numbers that overlap the render and lighting modes, so the compiler does not catch
// one passed in place of another.
constexpr int32 Blending = 1;

struct I3D;
// Calls go by slot position in this table, which the engine shares, so adding, removing or
// reordering a member breaks them unless the engine changes with it. Each slot takes the object
// itself as its first argument.
struct I3DVtbl {
  uint32 (*AddRef)(I3D* self);
  uint32 (*Release)(I3D* self);
  // set(id, count, values): values by value (int32, uint16 zero-extended) or
  // the address of a record.
  int (*SetProperty)(I3D* self, int32 id, int32 count, const intptr_t* values);
  // get(id, count, args): out pointers; the light's get passes its number
  // by value ahead of the out record.
  int (*GetProperty)(I3D* self, int32 id, int32 count, const intptr_t* args);
  // The context comes back as the callback's first argument, so what it points to must outlive the
  // registration.
  int (*SetFrameCallback)(I3D* self, PFNFRAMECALLBACK callback, void* context);
  int (*ResetFrame)(I3D* self);
  int (*TransformVertices)(I3D* self, Vertex* out, const Vector* in, uint32 count);
  // The normals written here are what LightVertices reads, so this call comes first, with the same
  // primType.
  int (*ComputeNormals)(I3D* self, VertexNormal* out, const uint16* indices,
                        uint32 triangleCount, const Vector* positions, int32 primType);
  // Lights vertices 0 to vertexCount - 1 (the list's vertices lie among them).
  int (*LightVertices)(I3D* self, Vertex* vertices, const uint16* indices, uint32 vertexCount,
                       const VertexNormal* normals, int32 primType);
  // The three draw calls differ in how indices are grouped: four triangles take 12 indices as a
  // list but 6 as a strip or fan. The vertices are const here, so transforming and lighting have
  // to be done beforehand.
  int (*DrawTriangles)(I3D* self, const Vertex* vertices, const uint16* indices,
                       uint32 triangleCount, uint32 vertexCount);
  int (*DrawTriangleStrip)(I3D* self, const Vertex* vertices, const uint16* indices,
                           uint32 triangleCount, uint32 vertexCount);
  int (*DrawTriangleFan)(I3D* self, const Vertex* vertices, const uint16* indices,
                         uint32 triangleCount, uint32 vertexCount);
  int (*StartFrame)(I3D* self);
  int (*Enable)(I3D* self, int32 capability, boolean on);
  int (*IsEnabled)(I3D* self, int32 capability, boolean* on);
};
struct I3D {
  const I3DVtbl* pvt;
};

// The wrappers from here on dereference p without a check, so it must be a live object; each
// AddRef needs its own Release.
inline uint32 I3D_AddRef(I3D* p) { return p->pvt->AddRef(p); }
inline uint32 I3D_Release(I3D* p) { return p->pvt->Release(p); }
// The count must equal the number of words in values. The status comes back unchanged, and SUCCESS
// is 0, so a non-zero result means failure.
inline int I3D_Set(I3D* p, int32 id, int32 count, const intptr_t* values) {
  return p->pvt->SetProperty(p, id, count, values);
}
inline int I3D_Get(I3D* p, int32 id, int32 count, const intptr_t* args) {
  return p->pvt->GetProperty(p, id, count, args);
}
// Packs an address into the word type of the property arrays. The cast also drops const, which
// lets setters of const records and getters share this helper, although the get side writes
// through the address.
inline intptr_t I3D_Arg(const void* address) { return reinterpret_cast<intptr_t>(address); }

// The array v lives on the stack, here and in the other property wrappers, so the engine has to
// read the words before the call returns.
inline int I3D_SetDestination(I3D* p, IBitmap* bitmap) {
  const intptr_t v[] = {I3D_Arg(bitmap)};
  return I3D_Set(p, I3D_PROP_DESTINATION, 1, v);
}
inline int I3D_SetRenderMode(I3D* p, int32 mode) {
  const intptr_t v[] = {mode};
  return I3D_Set(p, I3D_PROP_RENDER_MODE, 1, v);
}
inline int I3D_GetRenderMode(I3D* p, int32* mode) {
  const intptr_t a[] = {I3D_Arg(mode)};
  return I3D_Get(p, I3D_PROP_RENDER_MODE, 1, a);
}
inline int I3D_SetCullingMode(I3D* p, int32 mode) {
  const intptr_t v[] = {mode};
  return I3D_Set(p, I3D_PROP_CULLING_MODE, 1, v);
}
inline int I3D_GetCullingMode(I3D* p, int32* mode) {
  const intptr_t a[] = {I3D_Arg(mode)};
  return I3D_Get(p, I3D_PROP_CULLING_MODE, 1, a);
}
inline int I3D_SetModelViewTransform(I3D* p, const Matrix* m) {
  const intptr_t v[] = {I3D_Arg(m)};
  return I3D_Set(p, I3D_PROP_MODELVIEW, 1, v);
}
inline int I3D_GetModelViewTransform(I3D* p, Matrix* m) {
  const intptr_t a[] = {I3D_Arg(m)};
  return I3D_Get(p, I3D_PROP_MODELVIEW, 1, a);
}
// The widening is unsigned: 65535 arrives as 65535, not as -1.
inline int I3D_SetFocalLength(I3D* p, uint16 focal) {
  const intptr_t v[] = {static_cast<intptr_t>(focal)};
  return I3D_Set(p, I3D_PROP_FOCAL_LENGTH, 1, v);
}
// The out variable is 16 bits wide, unlike the int32 of the mode getters, so the engine must write
// just two bytes.
inline int I3D_GetFocalLength(I3D* p, uint16* focal) {
  const intptr_t a[] = {I3D_Arg(focal)};
  return I3D_Get(p, I3D_PROP_FOCAL_LENGTH, 1, a);
}
inline int I3D_SetViewDepth(I3D* p, uint16 nearZ, uint16 farZ) {
  const intptr_t v[] = {static_cast<intptr_t>(nearZ), static_cast<intptr_t>(farZ)};
  return I3D_Set(p, I3D_PROP_VIEW_DEPTH, 2, v);
}
inline int I3D_GetViewDepth(I3D* p, uint16* nearZ, uint16* farZ) {
  const intptr_t a[] = {I3D_Arg(nearZ), I3D_Arg(farZ)};
  return I3D_Get(p, I3D_PROP_VIEW_DEPTH, 2, a);
}
inline int I3D_SetClipRect(I3D* p, const AEERect* rc) {
  const intptr_t v[] = {I3D_Arg(rc)};
  return I3D_Set(p, I3D_PROP_CLIP_RECT, 1, v);
}
inline int I3D_GetClipRect(I3D* p, AEERect* rc) {
  const intptr_t a[] = {I3D_Arg(rc)};
  return I3D_Get(p, I3D_PROP_CLIP_RECT, 1, a);
}
// Four plain values make up one property; the getter lists its four addresses in the same order.
inline int I3D_SetScreenMapping(I3D* p, int32 sx, int32 sy, int32 sfx, int32 sfy) {
  const intptr_t v[] = {sx, sy, sfx, sfy};
  return I3D_Set(p, I3D_PROP_SCREEN_MAPPING, 4, v);
}
inline int I3D_GetScreenMapping(I3D* p, int32* sx, int32* sy, int32* sfx, int32* sfy) {
  const intptr_t a[] = {I3D_Arg(sx), I3D_Arg(sy), I3D_Arg(sfx), I3D_Arg(sfy)};
  return I3D_Get(p, I3D_PROP_SCREEN_MAPPING, 4, a);
}
inline int I3D_SetTexture(I3D* p, const Texture* t) {
  const intptr_t v[] = {I3D_Arg(t)};
  return I3D_Set(p, I3D_PROP_TEXTURE, 1, v);
}
// The image in the record stays the engine's; it is usable until the next
// I3D_SetTexture.
inline int I3D_GetTexture(I3D* p, Texture* t) {
  const intptr_t a[] = {I3D_Arg(t)};
  return I3D_Get(p, I3D_PROP_TEXTURE, 1, a);
}
inline int I3D_SetMaterial(I3D* p, const Material* m) {
  const intptr_t v[] = {I3D_Arg(m)};
  return I3D_Set(p, I3D_PROP_MATERIAL, 1, v);
}
inline int I3D_GetMaterial(I3D* p, Material* m) {
  const intptr_t a[] = {I3D_Arg(m)};
  return I3D_Get(p, I3D_PROP_MATERIAL, 1, a);
}
// The light's number is inside the record, so one word is enough; the getter has to pass it
// separately, which makes its count 2.
inline int I3D_SetLight(I3D* p, const Light* light) {
  const intptr_t v[] = {I3D_Arg(light)};
  return I3D_Set(p, I3D_PROP_LIGHT, 1, v);
}
inline int I3D_GetLight(I3D* p, int32 which, Light* light) {
  const intptr_t a[] = {which, I3D_Arg(light)};
  return I3D_Get(p, I3D_PROP_LIGHT, 2, a);
}
inline int I3D_SetLightingMode(I3D* p, int32 mode) {
  const intptr_t v[] = {mode};
  return I3D_Set(p, I3D_PROP_LIGHTING_MODE, 1, v);
}
inline int I3D_GetLightingMode(I3D* p, int32* mode) {
  const intptr_t a[] = {I3D_Arg(mode)};
  return I3D_Get(p, I3D_PROP_LIGHTING_MODE, 1, a);
}

inline int I3D_SetFrameCallback(I3D* p, PFNFRAMECALLBACK callback, void* context) {
  return p->pvt->SetFrameCallback(p, callback, context);
}
inline int I3D_ResetFrame(I3D* p) { return p->pvt->ResetFrame(p); }
// The arrays have different element sizes, 12 bytes in and 20 bytes out, and out needs room for
// count vertices.
inline int I3D_TransformVertices(I3D* p, Vertex* out, const Vector* in, uint32 count) {
  return p->pvt->TransformVertices(p, out, in, count);
}
inline int I3D_ComputeNormals(I3D* p, VertexNormal* out, const uint16* indices,
                              uint32 triangleCount, const Vector* positions, int32 primType) {
  return p->pvt->ComputeNormals(p, out, indices, triangleCount, positions, primType);
}
// Takes a vertex count, not a triangle count: for a cube of 8 shared vertices and 12 triangles
// pass 8, where I3D_ComputeNormals takes 12.
inline int I3D_LightVertices(I3D* p, Vertex* vertices, const uint16* indices, uint32 vertexCount,
                             const VertexNormal* normals, int32 primType) {
  return p->pvt->LightVertices(p, vertices, indices, vertexCount, normals, primType);
}
inline int I3D_DrawTriangles(I3D* p, const Vertex* vertices, const uint16* indices,
                             uint32 triangleCount, uint32 vertexCount) {
  return p->pvt->DrawTriangles(p, vertices, indices, triangleCount, vertexCount);
}
inline int I3D_DrawTriangleStrip(I3D* p, const Vertex* vertices, const uint16* indices,
                                 uint32 triangleCount, uint32 vertexCount) {
  return p->pvt->DrawTriangleStrip(p, vertices, indices, triangleCount, vertexCount);
}
inline int I3D_DrawTriangleFan(I3D* p, const Vertex* vertices, const uint16* indices,
                               uint32 triangleCount, uint32 vertexCount) {
  return p->pvt->DrawTriangleFan(p, vertices, indices, triangleCount, vertexCount);
}
inline int I3D_StartFrame(I3D* p) { return p->pvt->StartFrame(p); }
inline int I3D_Enable(I3D* p, int32 capability, boolean on) {
  return p->pvt->Enable(p, capability, on);
}
// A boolean is one byte, so the out pointer must not be an int's address cast to fit.
inline int I3D_IsEnabled(I3D* p, int32 capability, boolean* on) {
  return p->pvt->IsEnabled(p, capability, on);
}
