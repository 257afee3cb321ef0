// Records exchanged with the 3-D engine. Layouts are fixed: the applet and
// the engine share them.
#pragma once

#include "aee_types.h"
#include "ibitmap.h"

// 16.16 fixed point (65536 = 1.0 unit).
struct Vector {
  int32 x;
  int32 y;
  int32 z;
};

// Three rows of four words: the 3 x 3 part in words 0-2, 4-6, 8-10 (the
// diagonal is 0, 5, 10), the translation (16.16) in words 3, 7, 11. The scale
// of the 3 x 3 part is the engine's (see docs/engine.md).
struct Matrix {
  int32 m[12];
};

struct Color {
  uint8 r;
  uint8 g;
  uint8 b;
  uint8 a;
};

constexpr int32 LIGHT_DIFFUSED = 0;
constexpr int32 LIGHT_SPECULAR = 1;

struct Light {
  int32 which;       // LIGHT_DIFFUSED or LIGHT_SPECULAR
  Color color;
  Vector direction;  // 16384 = 1.0
};

struct Material {
  Color color;
  uint8 shininess;
  uint8 emissive;
};

// Wrap modes.
constexpr int32 WRAP_REPEAT = 0;
constexpr int32 WRAP_CLAMP = 1;
constexpr int32 WRAP_MIRROR = 2;
constexpr int32 WRAP_BORDER = 3;

struct Texture {
  int32 type;    // 0: diffuse
  int32 sample;  // 0: nearest
  int32 Wrap_s;
  int32 Wrap_t;
  int32 BorderColorIndex;
  IBitmap* image;
};

// One vertex, 20 bytes, shared with the engine.
struct Vertex {
  int32 x;  // eye space after I3D_TransformVertices, 16.16
  int32 y;
  int32 z;
  uint16 reserved;
  uint8 r;
  uint8 g;
  uint8 b;
  uint8 a;
  uint8 u;  // texture coordinates, in texels
  uint8 v;
};
static_assert(sizeof(Vertex) == 20);
static_assert(offsetof(Vertex, reserved) == 12 && offsetof(Vertex, r) == 14 &&
              offsetof(Vertex, a) == 17 && offsetof(Vertex, u) == 18 && offsetof(Vertex, v) == 19);

// Written by I3D_ComputeNormals, read by I3D_LightVertices; the engine's
// content (a unit normal, 16384 = 1.0).
struct VertexNormal {
  int16 x;
  int16 y;
  int16 z;
};
static_assert(sizeof(VertexNormal) == 6);

// Primitive types of an index list.
constexpr int32 PRIM_TRIANGLE_LIST = 0;
constexpr int32 PRIM_TRIANGLE_FAN = 1;
constexpr int32 PRIM_TRIANGLE_STRIP = 2;

// Frame event types.
constexpr int16 FRAME_EVENT_NONE = 1;
constexpr int16 FRAME_EVENT_ANIMATE = 2;
constexpr int16 FRAME_EVENT_DONE = 3;
constexpr int16 FRAME_EVENT_ERROR = 4;

struct FrameEvent {
  uint32 reserved;  // not read by the applet
  int16 type;
  int16 errorCode;
};
static_assert(offsetof(FrameEvent, type) == 4 && offsetof(FrameEvent, errorCode) == 6);

using PFNFRAMECALLBACK = void (*)(void* context, const FrameEvent* event);

// A loaded model's description, as I3DModel_GetData returns it. The engine
// reads faces and groups from here when it draws, so changes to a face's
// flags show in the next frame.
constexpr uint16 MODEL_FACE_SMOOTH = 0x2000;  // smooth (Gouraud) instead of flat

#pragma pack(push, 1)
struct ModelFace {
  uint16 vertex[3];    // indices into the model's positions and normals
  uint16 flags;        // MODEL_FACE_SMOOTH and engine bits
  uint16 texCoord[3];  // indices into the model's texture coordinates
};
static_assert(sizeof(ModelFace) == 14 && offsetof(ModelFace, flags) == 6);

constexpr uint8 MODEL_GROUP_OWN_COLOR = 0x01;  // colour below, else the engine's material

struct ModelFaceGroup {
  Color color;
  uint8 flags;  // MODEL_GROUP_*
  uint8 reserved;
  uint16 faceCount;
  uint16 firstFace;
  uint16 part;  // texture slot for I3DModel_SetTexture
  uint16 reserved2;
};
static_assert(sizeof(ModelFaceGroup) == 14 && offsetof(ModelFaceGroup, faceCount) == 6 &&
              offsetof(ModelFaceGroup, firstFace) == 8);

struct ModelData {
  uint8 version;
  uint8 reserved0;
  uint8 reserved1;
  uint8 groupCount;
  uint32 vertexCount;
  uint32 faceCount;
  uint32 texCoordCount;
  uint32 reserved2;
  ModelFace* faces;
#if UINTPTR_MAX == 0xFFFFFFFFu
  uint32 facesHigh;  // 4-byte pointers (WebAssembly): keeps groups at offset 28
#endif
  ModelFaceGroup* groups;
};
static_assert(offsetof(ModelData, groupCount) == 3 && offsetof(ModelData, faces) == 20 &&
              offsetof(ModelData, groups) == 28);
#pragma pack(pop)
