// The index lists the engine has seen in I3D_ComputeNormals, by the address
// of their indices and their primitive type. I3D_LightVertices is given a
// list's indices but not its length; the record made at submission says
// which vertices the list uses, so lighting writes only those, and whether
// the list is closed, which makes its winding cheaper to work out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct SubmittedList {
  const std::uint16_t* indices = nullptr;
  std::int32_t primType = 0;
  std::uint32_t triangleCount = 0;
  std::vector<std::uint16_t> used;  // the vertices the list uses, ascending, each once
  bool dense = false;               // used is exactly 0 .. used.size() - 1
  // Every edge a -> b of its triangles is matched by one b -> a: the list is
  // a closed surface, so the sum of its triangles' area vectors vanishes
  // exactly, wherever its vertices are.
  bool closed = false;
  std::vector<std::uint16_t> copy;  // the indices as submitted
  // Whether a draw's list is this one, unchanged since its submission.
  bool matches(const std::uint16_t* list, std::uint32_t triangles) const;
};

class SubmittedLists {
 public:
  // Lists kept; the oldest gives way to a new one past this.
  static constexpr std::size_t kMaxLists = 256;

  // Records (or replaces) the list of triangleCount triangles at indices.
  // False when memory runs out (nothing is recorded for it then).
  bool record(const std::uint16_t* indices, std::uint32_t triangleCount, std::int32_t primType);
  // The record for a list, or none when it was never submitted.
  const SubmittedList* find(const std::uint16_t* indices, std::int32_t primType) const;

 private:
  std::vector<SubmittedList> lists_;
  std::size_t next_ = 0;  // the slot to reuse once full
};

}  // namespace engine
