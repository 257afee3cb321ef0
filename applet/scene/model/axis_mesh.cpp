// Three arrows along X, Y and Z: a black square bar from 0 to 50 units with
// a pyramid on top, red at its base and blue at its tip.
#include "mesh.h"

namespace {

// Coordinates in 16.16 units.
constexpr int32 BAR = 0x3C000;       // 3.75: bar thickness
constexpr int32 LEN = 0x320000;      // 50: bar length, pyramid base
constexpr int32 MID = 0x1E000;       // 1.875: bar centre line
constexpr int32 TIP = 0x3B6000;      // 59.375: pyramid apex
constexpr int32 LO = -0x4B000;       // -4.6875: pyramid base, low side
constexpr int32 HI = 0x87000;        // 8.4375: pyramid base, high side

enum AxisColour : uint8 { BLACK, RED, BLUE };

struct AxisVertex {
  int32 x, y, z;
  AxisColour colour;
};

constexpr uint32 AXIS_VERTEX_COUNT = 39;
constexpr AxisVertex AXIS_VERTICES[AXIS_VERTEX_COUNT] = {
    // Y arrow
    {BAR, 0, 0, BLACK}, {BAR, LEN, 0, BLACK}, {0, LEN, 0, BLACK}, {0, 0, 0, BLACK},
    {BAR, 0, BAR, BLACK}, {BAR, LEN, BAR, BLACK}, {0, LEN, BAR, BLACK}, {0, 0, BAR, BLACK},
    {MID, TIP, MID, BLUE}, {LO, LEN, LO, RED}, {HI, LEN, LO, RED}, {LO, LEN, HI, RED},
    {HI, LEN, HI, RED},
    // X arrow
    {LEN, 0, 0, BLACK}, {LEN, BAR, 0, BLACK}, {0, BAR, 0, BLACK}, {0, 0, 0, BLACK},
    {LEN, 0, BAR, BLACK}, {LEN, BAR, BAR, BLACK}, {0, BAR, BAR, BLACK}, {0, 0, BAR, BLACK},
    {TIP, MID, MID, BLUE}, {LEN, HI, LO, RED}, {LEN, LO, LO, RED}, {LEN, LO, HI, RED},
    {LEN, HI, HI, RED},
    // Z arrow
    {BAR, 0, 0, BLACK}, {BAR, BAR, 0, BLACK}, {0, BAR, 0, BLACK}, {0, 0, 0, BLACK},
    {BAR, 0, LEN, BLACK}, {BAR, BAR, LEN, BLACK}, {0, BAR, LEN, BLACK}, {0, 0, LEN, BLACK},
    {MID, MID, TIP, BLUE}, {LO, LO, LEN, RED}, {LO, HI, LEN, RED}, {HI, LO, LEN, RED},
    {HI, HI, LEN, RED},
};

constexpr uint8 COLOURS[3][3] = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}};

constexpr uint32 TIP_X = 21;
constexpr uint32 TIP_Y = 8;
constexpr uint32 TIP_Z = 34;

// The Y bar; the X and Z bars are the same list moved to their vertices.
constexpr uint16 BAR_INDICES[36] = {0, 1, 2, 0, 2, 3, 3, 2, 6, 3, 6, 7, 7, 6, 5, 7, 5, 4,
                                    4, 5, 0, 0, 5, 1, 3, 7, 4, 3, 4, 0, 2, 5, 6, 2, 1, 5};
constexpr uint16 X_BAR_FIRST = 13;
constexpr uint16 Z_BAR_FIRST = 26;

constexpr uint16 Y_SIDES[12] = {8, 10, 9, 8, 9, 11, 8, 11, 12, 8, 12, 10};
constexpr uint16 Y_BASE[6] = {9, 12, 11, 9, 10, 12};
constexpr uint16 X_SIDES[12] = {21, 23, 22, 21, 24, 23, 21, 25, 24, 21, 22, 25};
constexpr uint16 X_BASE[6] = {23, 24, 25, 23, 25, 22};
constexpr uint16 Z_SIDES[12] = {34, 38, 36, 34, 36, 35, 34, 35, 37, 34, 37, 38};
constexpr uint16 Z_BASE[6] = {36, 37, 35, 36, 38, 37};

constexpr uint16 AXIS_LIST_COUNT = 9;
constexpr uint16 AXIS_INDEX_COUNTS[AXIS_LIST_COUNT] = {36, 12, 6, 36, 12, 6, 36, 12, 6};

struct ListSource {
  const uint16* indices;
  uint16 offset;  // added to every index
};
constexpr ListSource AXIS_LISTS[AXIS_LIST_COUNT] = {
    {BAR_INDICES, 0}, {Y_SIDES, 0}, {Y_BASE, 0},
    {BAR_INDICES, X_BAR_FIRST}, {X_SIDES, 0}, {X_BASE, 0},
    {BAR_INDICES, Z_BAR_FIRST}, {Z_SIDES, 0}, {Z_BASE, 0},
};

Vector PositionOf(uint32 vertex) {
  return Vector{AXIS_VERTICES[vertex].x, AXIS_VERTICES[vertex].y, AXIS_VERTICES[vertex].z};
}

}  // namespace

Mesh* BuildAxisMesh(DemoApp* app) {
  if (!app) return nullptr;
  // The label tips are known even when the block cannot be had.
  app->axisEndX = PositionOf(TIP_X);
  app->axisEndY = PositionOf(TIP_Y);
  app->axisEndZ = PositionOf(TIP_Z);

  Mesh* mesh = CreateMesh(AXIS_VERTEX_COUNT, AXIS_LIST_COUNT, AXIS_INDEX_COUNTS);
  if (!mesh) return nullptr;

  for (uint32 i = 0; i < AXIS_VERTEX_COUNT; ++i) {
    mesh->positions[i] = PositionOf(i);
    Vertex& v = mesh->vertices[i];
    v = Vertex{};
    const uint8* rgb = COLOURS[AXIS_VERTICES[i].colour];
    v.r = rgb[0];
    v.g = rgb[1];
    v.b = rgb[2];
    v.a = 255;
  }
  for (uint16 l = 0; l < AXIS_LIST_COUNT; ++l) {
    IndexList& list = mesh->lists[l];
    for (uint32 i = 0; i < list.indexCount; ++i) {
      list.indices[i] = static_cast<uint16>(AXIS_LISTS[l].indices[i] + AXIS_LISTS[l].offset);
    }
    mesh->types[l] = PRIM_TRIANGLE_LIST;
    list.primitiveCount = list.indexCount / 3;
  }
  return mesh;
}
