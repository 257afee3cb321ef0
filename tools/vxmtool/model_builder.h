// Builds model content face by face, group by group, from real-valued
// geometry (the tools run offline; the engine only sees the fixed-point
// result).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/model_file.h"

namespace vxm {

struct Vec3 {
  double x = 0;
  double y = 0;
  double z = 0;
};
Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(Vec3 a, double s);
double dot(Vec3 a, Vec3 b);
Vec3 cross(Vec3 a, Vec3 b);
double length(Vec3 a);
Vec3 normalized(Vec3 a);  // a zero vector stays zero

struct GroupStyle {
  Color color{255, 255, 255, 255};
  bool ownColor = true;  // else the engine's current material
  std::uint16_t part = 0;
};

class ModelBuilder {
 public:
  // Starts a group; faces added until the next call belong to it.
  void beginGroup(const GroupStyle& style);
  std::uint16_t addVertex(Vec3 position, Vec3 normal);
  std::uint16_t addTexCoord(int u, int v);
  // Adds a face. Faces are wound so that (b - a) x (c - a) points out of the
  // surface (the engine's front side); pass the outward direction and the
  // builder orders the corners to match.
  void addFace(std::uint16_t a, std::uint16_t b, std::uint16_t c, Vec3 outward, bool smooth,
               std::uint16_t ta = 0, std::uint16_t tb = 0, std::uint16_t tc = 0);
  // Same, with the group chosen per face (groups are regrouped in order of
  // their creation when the model is built).
  void addFaceTo(int group, std::uint16_t a, std::uint16_t b, std::uint16_t c, Vec3 outward,
                 bool smooth, std::uint16_t ta = 0, std::uint16_t tb = 0, std::uint16_t tc = 0);
  int currentGroup() const { return static_cast<int>(groups_.size()) - 1; }
  int groupCount() const { return static_cast<int>(groups_.size()); }
  Vec3 position(std::uint16_t vertex) const { return positions_[vertex]; }
  std::size_t vertexCount() const { return positions_.size(); }

  // Moves or scales every position (normals unchanged; scaling is uniform).
  void translate(Vec3 offset);
  void scale(double factor);
  void boundingBox(Vec3* low, Vec3* high) const;

  // The content in the file's fixed-point formats; false with *error when a
  // limit of the format is passed.
  bool build(engine::ModelContent* out, std::string* error) const;

 private:
  struct Face {
    std::uint16_t v[3];
    std::uint16_t t[3];
    bool smooth;
  };
  struct Group {
    GroupStyle style;
    std::vector<Face> faces;
  };
  std::vector<Vec3> positions_;
  std::vector<Vec3> normals_;
  std::vector<std::int16_t> texCoords_;  // u, v pairs
  std::vector<Group> groups_;
  bool overflow_ = false;
};

// 16.16 and 16384 = 1.0 conversions with rounding and range checks.
std::int32_t toFixed16(double units);
VertexNormal toNormal(Vec3 unit);

}  // namespace vxm
