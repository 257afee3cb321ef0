// A model's closed parts: its drawn faces split into parts that share
// vertex positions, and which of those parts are closed surfaces (every
// edge a -> b between positions matched by as many b -> a), which of them
// are convex, and which vertices repeat an earlier one's position. Worked
// out once when the model is loaded; a draw uses it to leave out back faces
// that their own part's front faces hide, and to project each position once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "../applet/platform/i3d_types.h"

namespace engine {

struct ClosedParts {
  // A part of fewer faces that is not convex has too few back faces its
  // front faces hide to pay for the test; it is drawn whole. A convex one
  // (a leg, an antenna) loses every back face for a test of its sign.
  static constexpr std::uint32_t kMinFaces = 32;
  // Per face: its closed part, or partCount() for a face in no closed part
  // (open, not drawn, drawn more than once, or in a small part).
  std::vector<std::uint16_t> partOfFace;
  // Per closed part: the sign of its volume in model space (the winding
  // rule of closed index lists): +1 counter-clockwise seen from outside,
  // -1 clockwise, 0 no clear inside.
  std::vector<std::int8_t> winding;
  // Per closed part: 1 when it is convex (every vertex of the part lies
  // inside the plane of each of its faces, or within kConvexSlack of it,
  // the faces turned outwards by the winding), else 0. Seen from outside,
  // a convex part's back faces lie behind its front faces wherever both
  // cover a pixel, so they can all be left out.
  std::vector<std::uint8_t> convex;
  // 16.16 units: what rounding the positions to 16.16 moves a flat
  // region's vertices off the planes of its neighbouring faces (the demo
  // models' flat quads: up to 1.6).
  static constexpr double kConvexSlack = 16.0;
  // A part is tested only while faces x vertices stays within this (a
  // fraction of a second at load); a larger one counts as not convex.
  static constexpr std::uint64_t kConvexWork = std::uint64_t{1} << 24;
  // What the parts were worked out from; a draw whose ModelData differs
  // (the applet may edit it in place) leaves nothing out.
  // Per face: its three corners in the low 48 bits, as ModelFace's first
  // eight bytes hold them (cornersOf()).
  std::vector<std::uint64_t> corners;
  std::vector<std::uint16_t> groupRanges;  // firstFace, faceCount per group
  std::uint32_t vertexCount = 0;
  // Each vertex at the same position as an earlier one, with the first
  // there, in vertex order, then {UINT32_MAX, 0}. Seam copies transform and
  // project alike, so a draw projects each position once.
  struct SeamCopy {
    std::uint32_t vertex, first;
  };
  std::vector<SeamCopy> seamCopies;

  std::uint32_t partCount() const { return static_cast<std::uint32_t>(winding.size()); }
  // Whether every closed part is convex.
  bool allConvex() const;
  // Whether the faces and groups are still those the parts came from.
  bool describes(const ModelData& data) const;
};

// A face's corners from its first eight bytes (the flags dropped), as one
// comparison checks them.
inline std::uint64_t cornersOf(const ModelFace& face) {
  static_assert(offsetof(ModelFace, vertex) == 0 && offsetof(ModelFace, flags) == 6);
  std::uint64_t bytes;
  std::memcpy(&bytes, &face, sizeof bytes);
  return bytes & 0xFFFFFFFFFFFFull;
}

// The closed parts of faces drawn group by group, as drawModel walks them.
// positions: vertexCount entries, 16.16. Throws std::bad_alloc.
ClosedParts findClosedParts(const ModelFace* faces, std::uint32_t faceCount, const ModelFaceGroup* groups,
                            std::uint32_t groupCount, const Vector* positions, std::uint32_t vertexCount);

}  // namespace engine
