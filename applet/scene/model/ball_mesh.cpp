// A coarse ball of radius 46.875 units: two poles on the Y axis and five
// rings of six vertices, each ring turned 30 degrees further than the last.
#include "mesh.h"

namespace {

constexpr uint32 RING_COUNT = 5;
constexpr uint32 RING_SIZE = 6;
constexpr uint32 BALL_VERTEX_COUNT = 2 + RING_COUNT * RING_SIZE;  // 32
constexpr uint32 TOP_POLE = 0;
constexpr uint32 BOTTOM_POLE = BALL_VERTEX_COUNT - 1;             // 31
constexpr uint32 FIRST_RING = 1;
constexpr uint32 LAST_RING = FIRST_RING + (RING_COUNT - 1) * RING_SIZE;  // 25

constexpr uint16 BALL_LIST_COUNT = 1;
// Sixty triangles at three indices each: 6 in the top cap, 4 bands of 12 and 6 in the bottom cap.
// The fill loops rely on this count, so it must change with RING_COUNT or RING_SIZE.
constexpr uint16 BALL_INDEX_COUNTS[BALL_LIST_COUNT] = {180};

constexpr int32 RADIUS = 0x2EE000;  // 46.875, 16.16
constexpr int32 RADIUS_FACTOR = 3000;  // 46.875 x 65536 = 3000 x 1024
constexpr uint8 BALL_ALPHA = 63;

// Angles are counted in 36ths of a turn.
constexpr int32 ToEngineAngle(int32 steps) { return steps * 4096 / 36; }

}  // namespace

Mesh* BuildBallMesh(DemoApp* app) {
  if (!app || !app->i3dUtil) return nullptr;
  Mesh* mesh = CreateMesh(BALL_VERTEX_COUNT, BALL_LIST_COUNT, BALL_INDEX_COUNTS);
  if (!mesh) return nullptr;
  I3DUtil* util = app->i3dUtil;

  mesh->positions[TOP_POLE] = Vector{0, RADIUS, 0};
  mesh->vertices[TOP_POLE].u = 127;
  mesh->vertices[TOP_POLE].v = 127;

  for (int32 r = 0; r < static_cast<int32>(RING_COUNT); ++r) {
    // The rings stand at 30, 60, 90, 120 and 150 degrees from the top pole; 0 and 180 belong to
    // the two single pole vertices.
    const int32 latSteps = 3 * (r + 1);
    const int32 lat = ToEngineAngle(latSteps);
    const int32 sinLat = I3DUtil_Sin(util, lat);
    const int32 cosLat = I3DUtil_Cos(util, lat);
    for (int32 k = 0; k < static_cast<int32>(RING_SIZE); ++k) {
      // Lower rings pass a turn; the angle is handed on unchanged.
      const int32 lonSteps = 3 * r + 6 * k;
      const int32 lon = ToEngineAngle(lonSteps);
      const uint32 i = FIRST_RING + RING_SIZE * r + k;
      Vector& p = mesh->positions[i];
      // Sine and cosine have 4096 as 1.0. At full scale the product is 2^24; shifted by 8 it is
      // 65536, times 3000 it is 196608000, and shifted by 6 it is 3072000, which is RADIUS.
      // Without the first shift the multiplication by 3000 would overflow 32 bits.
      p.x = (((I3DUtil_Cos(util, lon) * sinLat) >> 8) * RADIUS_FACTOR) >> 6;
      p.y = (cosLat * RADIUS_FACTOR) >> 2;
      p.z = (((I3DUtil_Sin(util, lon) * sinLat) >> 8) * RADIUS_FACTOR) >> 6;
      // The cast wraps u after a full turn: step 36 gives 256, stored as 0, and step 42 gives 298,
      // stored as 42.
      mesh->vertices[i].u = static_cast<uint8>(lonSteps * 256 / 36);
      mesh->vertices[i].v = static_cast<uint8>(127 - latSteps * 128 / 18);
    }
  }

  mesh->positions[BOTTOM_POLE] = Vector{0, -RADIUS, 0};
  mesh->vertices[BOTTOM_POLE].u = 127;
  mesh->vertices[BOTTOM_POLE].v = 0;

  IndexList& list = mesh->lists[0];
  uint16* out = list.indices;
  // Top cap: 6 0 5, 5 0 4, ... 1 0 6.
  for (uint32 k = RING_SIZE; k >= 1; --k) {
    *out++ = static_cast<uint16>(k);
    *out++ = static_cast<uint16>(TOP_POLE);
    *out++ = static_cast<uint16>(k == 1 ? RING_SIZE : k - 1);
  }
  // Four bands; each lies six vertices below the one above.
  for (uint32 band = 0; band < RING_COUNT - 1; ++band) {
    const uint32 upper = FIRST_RING + RING_SIZE * band;
    const uint32 lower = upper + RING_SIZE;
    for (uint32 k = 0; k < RING_SIZE; ++k) {
      const uint16 p = static_cast<uint16>(upper + k);
      // The remainder closes the ring: in band 0, k = 5 pairs vertex 6 with vertex 1. For k = 0
      // the triangles are 1 7 2 and 2 7 8; they wind like the caps, which matters because
      // SetupBallScene culls back faces.
      const uint16 q = static_cast<uint16>(upper + (k + 1) % RING_SIZE);
      const uint16 s = static_cast<uint16>(lower + k);
      const uint16 t = static_cast<uint16>(lower + (k + 1) % RING_SIZE);
      *out++ = p; *out++ = s; *out++ = q;
      *out++ = q; *out++ = s; *out++ = t;
    }
  }
  // Bottom cap.
  for (uint32 k = 0; k < RING_SIZE; ++k) {
    *out++ = static_cast<uint16>(LAST_RING + k);
    *out++ = static_cast<uint16>(BOTTOM_POLE);
    *out++ = static_cast<uint16>(LAST_RING + (k + 1) % RING_SIZE);
  }
  mesh->types[0] = PRIM_TRIANGLE_LIST;
  // SubmitMesh passes this count, 60, to the normal computation, while DrawList works it out again
  // from indexCount.
  list.primitiveCount = list.indexCount / 3;

  for (uint32 i = 0; i < BALL_VERTEX_COUNT; ++i) mesh->vertices[i].a = BALL_ALPHA;
  return mesh;
}
