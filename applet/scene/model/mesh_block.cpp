// The mesh block: header, vertex records, positions, normals, list types,
// list descriptors and index arrays in one allocation.
#include "mesh.h"

namespace {

// Every array starts on a 4-byte boundary; an array of records that hold
// pointers needs its natural alignment on top of that (8 on 64-bit hosts).
constexpr std::size_t ArrayAlignment(std::size_t natural) { return natural > 4 ? natural : 4; }

constexpr std::size_t RoundUp(std::size_t size, std::size_t alignment) {
  return (size + alignment - 1) / alignment * alignment;
}

// Byte offsets of the arrays inside a block, and its total size.
struct MeshLayout {
  std::size_t vertices;
  std::size_t positions;
  std::size_t normals;
  std::size_t types;
  std::size_t lists;
  std::size_t indices;
  std::size_t size;
};

MeshLayout LayOutMesh(uint32 vertexCount, uint16 listCount, const uint16* indexCounts) {
  MeshLayout layout{};
  std::size_t at = RoundUp(sizeof(Mesh), ArrayAlignment(alignof(Vertex)));
  layout.vertices = at;
  at = RoundUp(at + vertexCount * sizeof(Vertex), ArrayAlignment(alignof(Vector)));
  layout.positions = at;
  at = RoundUp(at + vertexCount * sizeof(Vector), ArrayAlignment(alignof(VertexNormal)));
  layout.normals = at;
  at = RoundUp(at + vertexCount * sizeof(VertexNormal), ArrayAlignment(alignof(int32)));
  layout.types = at;
  at = RoundUp(at + listCount * sizeof(int32), ArrayAlignment(alignof(IndexList)));
  layout.lists = at;
  at = RoundUp(at + listCount * sizeof(IndexList), ArrayAlignment(alignof(uint16)));
  layout.indices = at;
  for (uint16 i = 0; i < listCount; ++i) at += RoundUp(indexCounts[i] * sizeof(uint16), 4);
  layout.size = at;
  return layout;
}

}  // namespace

std::size_t MeshBlockSize(uint32 vertexCount, uint16 listCount, const uint16* indexCounts) {
  if (listCount > 0 && !indexCounts) return 0;
  return LayOutMesh(vertexCount, listCount, indexCounts).size;
}

Mesh* CreateMesh(uint32 vertexCount, uint16 listCount, const uint16* indexCounts) {
  if (listCount > 0 && !indexCounts) return nullptr;
  const MeshLayout layout = LayOutMesh(vertexCount, listCount, indexCounts);
  uint8* block = static_cast<uint8*>(MemAlloc(layout.size));
  if (!block) return nullptr;

  Mesh* mesh = reinterpret_cast<Mesh*>(block);
  MemFill(mesh, 0, sizeof(Mesh));
  mesh->vertexCount = vertexCount;
  mesh->listCount = listCount;
  mesh->vertices = reinterpret_cast<Vertex*>(block + layout.vertices);
  mesh->positions = reinterpret_cast<Vector*>(block + layout.positions);
  mesh->normals = reinterpret_cast<VertexNormal*>(block + layout.normals);
  mesh->types = reinterpret_cast<int32*>(block + layout.types);
  mesh->lists = reinterpret_cast<IndexList*>(block + layout.lists);
  MemFill(mesh->lists, 0, listCount * sizeof(IndexList));

  uint8* indices = block + layout.indices;
  for (uint16 i = 0; i < listCount; ++i) {
    mesh->lists[i].indexCount = indexCounts[i];
    mesh->lists[i].indices = reinterpret_cast<uint16*>(indices);
    indices += RoundUp(indexCounts[i] * sizeof(uint16), 4);
  }
  return mesh;
}

void FreeMesh(Mesh* mesh) {
  if (mesh) MemFree(mesh);
}
