/*
 * Collects vertices, texture coordinates and grouped faces in double precision, then converts them
 * to the file's fixed-point content in one last step. Callers start a group, add vertices and
 * texture coordinates, and pass the returned indices when adding faces. Passing a limit while
 * adding sets a shared flag instead of failing the call, and the final build reports it, so
 * callers need not test each index. Moving and scaling change the stored positions, so they must
 * come before the build to have an effect on its result.
 */
#include "model_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vxm {

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(Vec3 a) { return std::sqrt(dot(a, a)); }
Vec3 normalized(Vec3 a) {
  const double l = length(a);
  return l > 0 ? a * (1.0 / l) : Vec3{};
}

// The clamp is done in double because casting an out-of-range double to an integer is undefined.
// So 1.5 gives 98304, and 40000 is held at 2147483647.
std::int32_t toFixed16(double units) {
  const double v = std::round(units * 65536.0);
  return static_cast<std::int32_t>(
      std::clamp(v, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                 static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

// A component of 0.5 becomes 8192. The clamp holds a component that rounding or a non-unit input
// pushed past 1.0.
VertexNormal toNormal(Vec3 unit) {
  auto c = [](double v) {
    return static_cast<std::int16_t>(std::clamp(std::lround(v * 16384.0), -16384L, 16384L));
  };
  return VertexNormal{c(unit.x), c(unit.y), c(unit.z)};
}

void ModelBuilder::beginGroup(const GroupStyle& style) { groups_.push_back(Group{style, {}}); }

// When the builder is full this returns 0, an index that is already in use, so later calls can
// still read a position; the flag makes build refuse the model. The cast loses nothing as long as
// the limit is at most 65536.
std::uint16_t ModelBuilder::addVertex(Vec3 position, Vec3 normal) {
  if (positions_.size() >= engine::kVxmMaxVertices) {
    overflow_ = true;
    return 0;
  }
  positions_.push_back(position);
  normals_.push_back(normalized(normal));
  return static_cast<std::uint16_t>(positions_.size() - 1);
}

// Two array entries make one coordinate, so after the third pair the size is 6 and the index
// returned is 6 / 2 - 1 = 2.
std::uint16_t ModelBuilder::addTexCoord(int u, int v) {
  if (texCoords_.size() / 2 >= engine::kVxmMaxTexCoords) {
    overflow_ = true;
    return 0;
  }
  auto c = [](int t) { return static_cast<std::int16_t>(std::clamp(t, -32768, 32767)); };
  texCoords_.push_back(c(u));
  texCoords_.push_back(c(v));
  return static_cast<std::uint16_t>(texCoords_.size() / 2 - 1);
}

void ModelBuilder::addFace(std::uint16_t a, std::uint16_t b, std::uint16_t c, Vec3 outward,
                           bool smooth, std::uint16_t ta, std::uint16_t tb, std::uint16_t tc) {
  addFaceTo(currentGroup(), a, b, c, outward, smooth, ta, tb, tc);
}

void ModelBuilder::addFaceTo(int group, std::uint16_t a, std::uint16_t b, std::uint16_t c,
                             Vec3 outward, bool smooth, std::uint16_t ta, std::uint16_t tb,
                             std::uint16_t tc) {
  // Before the first beginGroup, currentGroup() is -1, so a face added too early ends here and
  // makes build fail.
  if (group < 0 || group >= groupCount()) {
    overflow_ = true;
    return;
  }
  // The corners must be indices from addVertex, as they are not checked. For a (0,0,0), b (1,0,0),
  // c (0,1,0) the product is (0,0,1); with outward (0,0,-1) the dot is -1, so b and c change
  // places. Their texture coordinates change with them to stay on the same corners. A dot of zero
  // keeps the given order.
  const Vec3 n = cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
  if (dot(n, outward) < 0) {
    std::swap(b, c);
    std::swap(tb, tc);
  }
  groups_[group].faces.push_back(Face{{a, b, c}, {ta, tb, tc}, smooth});
}

void ModelBuilder::translate(Vec3 offset) {
  for (Vec3& p : positions_) p = p + offset;
}

void ModelBuilder::scale(double factor) {
  for (Vec3& p : positions_) p = p * factor;
}

void ModelBuilder::boundingBox(Vec3* low, Vec3* high) const {
  Vec3 lo{1e300, 1e300, 1e300};
  Vec3 hi{-1e300, -1e300, -1e300};
  for (const Vec3& p : positions_) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  if (positions_.empty()) lo = hi = Vec3{};
  *low = lo;
  *high = hi;
}

// Works on a local copy and assigns *out after validation, so a failure leaves the caller's
// content as it was.
bool ModelBuilder::build(engine::ModelContent* out, std::string* error) const {
  if (overflow_) {
    *error = "the model passes a limit of the file format";
    return false;
  }
  engine::ModelContent c;
  for (std::size_t i = 0; i < positions_.size(); ++i) {
    c.positions.push_back(
        Vector{toFixed16(positions_[i].x), toFixed16(positions_[i].y), toFixed16(positions_[i].z)});
    c.normals.push_back(toNormal(normals_[i]));
  }
  for (std::size_t i = 0; i + 1 < texCoords_.size(); i += 2)
    c.texCoords.push_back(engine::ModelTexCoord{texCoords_[i], texCoords_[i + 1]});
  for (const Group& g : groups_) {
    if (g.faces.empty()) continue;  // a style no face used
    ModelFaceGroup group{};
    group.color = g.style.color;
    group.flags = g.style.ownColor ? MODEL_GROUP_OWN_COLOR : 0;
    group.part = g.style.part;
    // Tested before the casts below, which would otherwise cut a large count to 16 bits.
    if (c.faces.size() + g.faces.size() > engine::kVxmMaxFaces) {
      *error = "too many faces for the file format";
      return false;
    }
    // Each group is a contiguous run of the face list: groups with 5, 0 and 3 faces become first 0
    // count 5 and first 5 count 3.
    group.firstFace = static_cast<std::uint16_t>(c.faces.size());
    group.faceCount = static_cast<std::uint16_t>(g.faces.size());
    for (const Face& f : g.faces) {
      ModelFace face{};
      for (int k = 0; k < 3; ++k) {
        face.vertex[k] = f.v[k];
        face.texCoord[k] = f.t[k];
      }
      face.flags = f.smooth ? MODEL_FACE_SMOOTH : 0;
      c.faces.push_back(face);
    }
    c.groups.push_back(group);
  }
  // Faces added without texture coordinates refer to index 0, so that entry has to exist.
  if (c.texCoords.empty() && !c.faces.empty()) c.texCoords.push_back({0, 0});
  if (!engine::validateModelContent(c, error)) return false;
  *out = std::move(c);
  return true;
}

}  // namespace vxm
