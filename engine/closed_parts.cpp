#include "closed_parts.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

#include "edge_pairs.h"

namespace engine {
namespace {

// Vertex sets joined by the faces that use them.
class VertexSets {
 public:
  explicit VertexSets(std::uint32_t count) : parent_(count) { std::iota(parent_.begin(), parent_.end(), 0u); }
  std::uint32_t root(std::uint32_t v) {
    while (parent_[v] != v) {
      parent_[v] = parent_[parent_[v]];
      v = parent_[v];
    }
    return v;
  }
  void join(std::uint32_t a, std::uint32_t b) {
    a = root(a);
    b = root(b);
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<std::uint32_t> parent_;
};

// Per vertex: the first vertex at the same position. Seams repeat a position
// for another normal; the copies transform and project alike, so the
// surface is closed through them.
std::vector<std::uint16_t> samePositions(const Vector* positions, std::uint32_t vertexCount) {
  std::vector<std::uint32_t> order(vertexCount);
  std::iota(order.begin(), order.end(), 0u);
  auto key = [positions](std::uint32_t i) { return std::tuple(positions[i].x, positions[i].y, positions[i].z, i); };
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
  std::vector<std::uint16_t> first(vertexCount);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const bool same = k > 0 && std::get<0>(key(order[k])) == std::get<0>(key(order[k - 1])) &&
                      std::get<1>(key(order[k])) == std::get<1>(key(order[k - 1])) &&
                      std::get<2>(key(order[k])) == std::get<2>(key(order[k - 1]));
    first[order[k]] = static_cast<std::uint16_t>(same ? first[order[k - 1]] : order[k]);
  }
  return first;
}

// Whether a closed part is convex: each face's plane, turned outwards by
// the part's winding, has no vertex of the part more than kConvexSlack
// outside it. Exact integer products; only the distance's comparison with
// the slack, a tolerance, is in floating point (once, at load).
bool isConvex(const ModelFace* faces, const std::vector<std::uint32_t>& partFaces,
              const std::vector<std::uint32_t>& partVertices, const Vector* positions, int winding) {
  if (winding == 0) return false;
  if (std::uint64_t{partFaces.size()} * partVertices.size() > ClosedParts::kConvexWork) return false;
  for (const std::uint32_t f : partFaces) {
    const Vector& a = positions[faces[f].vertex[0]];
    const Vector& b = positions[faces[f].vertex[1]];
    const Vector& c = positions[faces[f].vertex[2]];
    const __int128 bx = std::int64_t{b.x} - a.x, by = std::int64_t{b.y} - a.y, bz = std::int64_t{b.z} - a.z;
    const __int128 cx = std::int64_t{c.x} - a.x, cy = std::int64_t{c.y} - a.y, cz = std::int64_t{c.z} - a.z;
    const __int128 nx = (by * cz - bz * cy) * winding, ny = (bz * cx - bx * cz) * winding,
                   nz = (bx * cy - by * cx) * winding;
    if (nx == 0 && ny == 0 && nz == 0) continue;  // no plane
    const double length = std::sqrt(static_cast<double>(nx) * static_cast<double>(nx) +
                                    static_cast<double>(ny) * static_cast<double>(ny) +
                                    static_cast<double>(nz) * static_cast<double>(nz));
    for (const std::uint32_t v : partVertices) {
      const Vector& q = positions[v];
      const __int128 d = nx * (std::int64_t{q.x} - a.x) + ny * (std::int64_t{q.y} - a.y) + nz * (std::int64_t{q.z} - a.z);
      if (d > 0 && static_cast<double>(d) > ClosedParts::kConvexSlack * length) return false;
    }
  }
  return true;
}

}  // namespace

bool ClosedParts::allConvex() const {
  return std::all_of(convex.begin(), convex.end(), [](std::uint8_t c) { return c != 0; });
}

bool ClosedParts::describes(const ModelData& data) const {
  if (data.vertexCount != vertexCount || data.faceCount != partOfFace.size() ||
      std::size_t{data.groupCount} * 2 != groupRanges.size()) {
    return false;
  }
  for (std::uint32_t g = 0; g < data.groupCount; ++g) {
    if (data.groups[g].firstFace != groupRanges[2 * g] || data.groups[g].faceCount != groupRanges[2 * g + 1]) {
      return false;
    }
  }
  return true;
}

ClosedParts findClosedParts(const ModelFace* faces, std::uint32_t faceCount, const ModelFaceGroup* groups,
                            std::uint32_t groupCount, const Vector* positions, std::uint32_t vertexCount) {
  ClosedParts out;
  out.vertexCount = vertexCount;
  out.corners.resize(faceCount);
  for (std::uint32_t f = 0; f < faceCount; ++f) out.corners[f] = cornersOf(faces[f]);
  for (std::uint32_t g = 0; g < groupCount; ++g) {
    out.groupRanges.push_back(groups[g].firstFace);
    out.groupRanges.push_back(groups[g].faceCount);
  }
  // How often each face is drawn: a face drawn twice doubles its edges.
  std::vector<std::uint8_t> drawn(faceCount, 0);
  for (std::uint32_t g = 0; g < groupCount; ++g) {
    const std::uint32_t first = groups[g].firstFace;
    const std::uint32_t end = std::min<std::uint32_t>(first + groups[g].faceCount, faceCount);
    for (std::uint32_t f = first; f < end; ++f) {
      const ModelFace& face = faces[f];
      if (face.vertex[0] >= vertexCount || face.vertex[1] >= vertexCount || face.vertex[2] >= vertexCount) continue;
      if (drawn[f] < 2) ++drawn[f];
    }
  }
  const std::vector<std::uint16_t> at = samePositions(positions, vertexCount);
  for (std::uint32_t v = 0; v < vertexCount; ++v) {
    if (at[v] != v) out.seamCopies.push_back({v, at[v]});
  }
  out.seamCopies.push_back({UINT32_MAX, 0});
  VertexSets sets(vertexCount);
  for (std::uint32_t f = 0; f < faceCount; ++f) {
    if (drawn[f] == 0) continue;
    sets.join(at[faces[f].vertex[0]], at[faces[f].vertex[1]]);
    sets.join(at[faces[f].vertex[0]], at[faces[f].vertex[2]]);
  }
  // A set is open when some face in it is drawn twice or some edge of it is
  // not matched by as many reverse edges.
  std::vector<bool> open(vertexCount, false);
  std::vector<std::uint32_t> edges;
  edges.reserve(std::size_t{faceCount} * 3);
  for (std::uint32_t f = 0; f < faceCount; ++f) {
    if (drawn[f] == 0) continue;
    if (drawn[f] > 1) open[sets.root(at[faces[f].vertex[0]])] = true;
    for (int k = 0; k < 3; ++k) {
      const std::uint16_t a = at[faces[f].vertex[k]], b = at[faces[f].vertex[(k + 1) % 3]];
      if (a != b) edges.push_back(packEdge(a, b));  // a x a vanishes anyway
    }
  }
  forEachUnmatchedEdge(edges, [&](std::uint32_t edge) { open[sets.root(edge >> 16)] = true; });
  // Number the closed sets, and sum six times each one's volume as closed
  // index lists do (x-flux form, positions in 1/16 units).
  constexpr std::uint32_t kNone = UINT32_MAX;
  std::vector<std::uint32_t> partOfRoot(vertexCount, kNone);
  std::vector<__int128> volume;
  std::vector<std::uint32_t> partOf(faceCount, kNone);
  for (std::uint32_t f = 0; f < faceCount; ++f) {
    if (drawn[f] != 1) continue;
    const std::uint32_t r = sets.root(at[faces[f].vertex[0]]);
    if (open[r]) continue;
    if (partOfRoot[r] == kNone) {
      partOfRoot[r] = static_cast<std::uint32_t>(volume.size());
      volume.push_back(0);
    }
    partOf[f] = partOfRoot[r];
    std::int64_t q[3][3];
    for (int k = 0; k < 3; ++k) {
      const Vector& p = positions[faces[f].vertex[k]];
      q[k][0] = p.x >> 12;
      q[k][1] = p.y >> 12;
      q[k][2] = p.z >> 12;
    }
    const std::int64_t ay = q[1][1] - q[0][1], az = q[1][2] - q[0][2];
    const std::int64_t by = q[2][1] - q[0][1], bz = q[2][2] - q[0][2];
    volume[partOf[f]] += __int128{q[0][0] + q[1][0] + q[2][0]} * (ay * bz - az * by);
  }
  std::vector<std::int8_t> winding;
  winding.reserve(volume.size());
  for (const __int128 v : volume) winding.push_back(static_cast<std::int8_t>(v > 0 ? 1 : (v < 0 ? -1 : 0)));
  // Each part's faces and its vertices (one a position), for the convexity test.
  std::vector<std::vector<std::uint32_t>> partFaces(volume.size()), partVertices(volume.size());
  std::vector<bool> listed(vertexCount, false);
  for (std::uint32_t f = 0; f < faceCount; ++f) {
    if (partOf[f] == kNone) continue;
    partFaces[partOf[f]].push_back(f);
    for (int k = 0; k < 3; ++k) {
      const std::uint16_t v = at[faces[f].vertex[k]];
      if (!listed[v]) {
        listed[v] = true;
        partVertices[partOf[f]].push_back(v);
      }
    }
  }
  // The parts kept: the convex ones, and the others of kMinFaces or more.
  std::vector<std::uint32_t> kept(volume.size(), kNone);
  for (std::size_t p = 0; p < volume.size(); ++p) {
    const bool convex = isConvex(faces, partFaces[p], partVertices[p], positions, winding[p]);
    if (!convex && partFaces[p].size() < ClosedParts::kMinFaces) continue;
    kept[p] = static_cast<std::uint32_t>(out.winding.size());
    out.winding.push_back(winding[p]);
    out.convex.push_back(convex ? 1 : 0);
  }
  for (std::uint32_t f = 0; f < faceCount; ++f) {
    if (partOf[f] != kNone) partOf[f] = kept[partOf[f]];
  }
  out.partOfFace.resize(faceCount);
  for (std::uint32_t f = 0; f < faceCount; ++f) {
    out.partOfFace[f] = static_cast<std::uint16_t>(partOf[f] == kNone ? out.winding.size() : partOf[f]);
  }
  return out;
}

}  // namespace engine
