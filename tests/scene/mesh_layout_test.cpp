// The mesh block: one allocation, arrays in order, each 4-byte aligned,
// odd counts padded.
#include <cstdint>
#include <vector>

#include "applet/scene/model/mesh.h"
#include "scene_fixture.h"

namespace {

std::uintptr_t At(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
std::size_t Pad4(std::size_t n) { return (n + 3) / 4 * 4; }

struct LayoutCase {
  uint32 vertexCount;
  std::vector<uint16> indexCounts;
  // Bytes of vertices, positions, normals, types as laid out in the block.
  std::size_t vertexBytes, positionBytes, normalBytes, typeBytes;
  std::vector<std::size_t> indexBytes;
};

class MeshLayout : public StartedApplet, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(MeshLayout, ArraysFollowTheHeaderInOrderPaddedToFourBytes) {
  const LayoutCase& c = GetParam();
  const uint16 listCount = static_cast<uint16>(c.indexCounts.size());
  Mesh* mesh = CreateMesh(c.vertexCount, listCount, c.indexCounts.data());
  ASSERT_NE(mesh, nullptr);
  const std::uintptr_t base = At(mesh);

  EXPECT_EQ(mesh->vertexCount, c.vertexCount);
  EXPECT_EQ(mesh->listCount, listCount);
  EXPECT_EQ(At(mesh->vertices) - base, sizeof(Mesh));
  EXPECT_EQ(At(mesh->positions) - At(mesh->vertices), c.vertexBytes);
  EXPECT_EQ(At(mesh->normals) - At(mesh->positions), c.positionBytes);
  EXPECT_EQ(At(mesh->types) - At(mesh->normals), c.normalBytes);
  // The descriptors hold pointers: 4-byte aligned, and naturally aligned.
  const std::size_t typeGap = At(mesh->lists) - At(mesh->types);
  EXPECT_GE(typeGap, c.typeBytes);
  EXPECT_LT(typeGap, c.typeBytes + alignof(IndexList));
  EXPECT_EQ(At(mesh->lists) % alignof(IndexList), 0u);
  EXPECT_EQ(At(mesh->lists[0].indices) - At(mesh->lists), listCount * sizeof(IndexList));

  std::size_t indexTotal = 0;
  for (uint16 i = 0; i < listCount; ++i) {
    const IndexList& list = mesh->lists[i];
    EXPECT_EQ(list.indexCount, c.indexCounts[i]);
    EXPECT_EQ(list.primitiveCount, 0u) << "left for the builder";
    EXPECT_EQ(At(list.indices) % 4, 0u);
    if (i + 1 < listCount) {
      EXPECT_EQ(At(mesh->lists[i + 1].indices) - At(list.indices), c.indexBytes[i]) << "list " << i;
    }
    indexTotal += c.indexBytes[i];
  }
  for (const void* array : {static_cast<const void*>(mesh->vertices),
                            static_cast<const void*>(mesh->positions),
                            static_cast<const void*>(mesh->normals),
                            static_cast<const void*>(mesh->types)}) {
    EXPECT_EQ(At(array) % 4, 0u);
  }
  const std::size_t size = MeshBlockSize(c.vertexCount, listCount, c.indexCounts.data());
  EXPECT_EQ(size, At(mesh->lists[0].indices) - base + indexTotal) << "the block ends with list "
                                                                   << listCount - 1;
  // Every byte of the block is the applet's to write.
  std::vector<uint8> pattern(size, 0xA5);
  MemCopy(mesh, pattern.data(), size);
  FreeMesh(mesh);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, MeshLayout,
    ::testing::Values(
        // The axis: 39 vertices leave the normals padded to 236 bytes.
        LayoutCase{39, {36, 12, 6, 36, 12, 6, 36, 12, 6}, 780, 468, 236, 36,
                   {72, 24, 12, 72, 24, 12, 72, 24, 12}},
        LayoutCase{8, {8, 8}, 160, 96, 48, 8, {16, 16}},
        LayoutCase{32, {180}, 640, 384, 192, 4, {360}},
        // Odd index counts: 3 and 5 indices take 8 and 12 bytes.
        LayoutCase{5, {3, 5, 3}, 100, 60, Pad4(30), 12, {8, 12, 8}},
        LayoutCase{1, {3}, 20, 12, 8, 4, {8}}));

}  // namespace
