#include "obj_import.h"

#include <tiny_obj_loader.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "model_builder.h"

namespace vxm {
namespace {

std::uint8_t toByte(double v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v * 255.0), 0L, 255L));
}

struct Corner {
  int position;
  int normal;    // -1: computed
  int texCoord;  // -1: none
};

}  // namespace

bool importObj(const std::string& path, const ImportOptions& options, engine::ModelContent* out,
               std::string* error, std::string* warnings) {
  tinyobj::ObjReaderConfig config;
  config.triangulate = true;
  config.vertex_color = false;
  const std::size_t slash = path.find_last_of('/');
  config.mtl_search_path = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
  tinyobj::ObjReader reader;
  if (!reader.ParseFromFile(path, config)) {
    *error = reader.Error().empty() ? "cannot read " + path : reader.Error();
    return false;
  }
  if (warnings) *warnings = reader.Warning();
  const tinyobj::attrib_t& attrib = reader.GetAttrib();
  const auto& materials = reader.GetMaterials();
  const std::size_t positionCount = attrib.vertices.size() / 3;
  if (positionCount == 0) {
    *error = path + ": no vertices";
    return false;
  }

  // Positions turned half a turn about X.
  std::vector<Vec3> positions(positionCount);
  for (std::size_t i = 0; i < positionCount; ++i)
    positions[i] = {attrib.vertices[3 * i], -attrib.vertices[3 * i + 1],
                    -attrib.vertices[3 * i + 2]};

  // Triangles by material; material -1 (none) goes last.
  std::map<int, std::vector<Corner>> byMaterial;
  for (const tinyobj::shape_t& shape : reader.GetShapes()) {
    const auto& mesh = shape.mesh;
    std::size_t offset = 0;
    for (std::size_t f = 0; f < mesh.num_face_vertices.size(); ++f) {
      const std::size_t n = mesh.num_face_vertices[f];
      if (n == 3) {
        const int material = f < mesh.material_ids.size() ? mesh.material_ids[f] : -1;
        const int key = material >= 0 && static_cast<std::size_t>(material) < materials.size()
                            ? material
                            : static_cast<int>(materials.size());
        for (std::size_t k = 0; k < 3; ++k) {
          const tinyobj::index_t& idx = mesh.indices[offset + k];
          if (idx.vertex_index < 0 || static_cast<std::size_t>(idx.vertex_index) >= positionCount) {
            *error = path + ": face refers to a missing vertex";
            return false;
          }
          const bool normalOk = idx.normal_index >= 0 &&
                                static_cast<std::size_t>(idx.normal_index) * 3 + 2 <
                                    attrib.normals.size();
          const bool texOk = idx.texcoord_index >= 0 &&
                             static_cast<std::size_t>(idx.texcoord_index) * 2 + 1 <
                                 attrib.texcoords.size();
          byMaterial[key].push_back(
              Corner{idx.vertex_index, normalOk ? idx.normal_index : -1,
                     texOk ? idx.texcoord_index : -1});
        }
      }
      offset += n;
    }
  }
  if (byMaterial.empty()) {
    *error = path + ": no faces";
    return false;
  }

  // Normals from the faces, weighted by area, for corners that have none.
  std::vector<Vec3> faceNormalSum(positionCount);
  for (const auto& [key, corners] : byMaterial) {
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
      const Vec3 a = positions[corners[i].position], b = positions[corners[i + 1].position],
                 c = positions[corners[i + 2].position];
      const Vec3 n = cross(b - a, c - a);
      for (int k = 0; k < 3; ++k)
        faceNormalSum[corners[i + k].position] = faceNormalSum[corners[i + k].position] + n;
    }
  }

  // Placement: centre and scale to the requested size.
  Vec3 low = positions[0], high = positions[0];
  for (const Vec3& p : positions) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  Vec3 offset{};
  double factor = 1;
  if (options.size > 0) {
    const double extent = std::max({high.x - low.x, high.y - low.y, high.z - low.z});
    offset = (low + high) * -0.5;
    factor = extent > 0 ? options.size / extent : 1;
  }

  ModelBuilder builder;
  std::map<std::pair<int, int>, std::uint16_t> vertexOf;  // (position, normal)
  std::map<int, std::uint16_t> texOf;
  std::uint16_t noTexture = 0;
  bool haveNoTexture = false;
  int part = 0;
  for (const auto& [key, corners] : byMaterial) {
    GroupStyle style;
    if (static_cast<std::size_t>(key) < materials.size()) {
      const tinyobj::material_t& m = materials[key];
      style.color = Color{toByte(m.diffuse[0]), toByte(m.diffuse[1]), toByte(m.diffuse[2]),
                          toByte(m.dissolve)};
      style.ownColor = true;
    } else {
      style.ownColor = false;
    }
    style.part = static_cast<std::uint16_t>(part++);
    builder.beginGroup(style);
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
      std::uint16_t v[3], t[3];
      for (int k = 0; k < 3; ++k) {
        const Corner& c = corners[i + k];
        const auto key2 = std::make_pair(c.position, c.normal);
        auto it = vertexOf.find(key2);
        if (it == vertexOf.end()) {
          Vec3 n = faceNormalSum[c.position];
          if (c.normal >= 0)
            n = {attrib.normals[3 * c.normal], -attrib.normals[3 * c.normal + 1],
                 -attrib.normals[3 * c.normal + 2]};
          it = vertexOf.emplace(key2, builder.addVertex((positions[c.position] + offset) * factor,
                                                        n)).first;
        }
        v[k] = it->second;
        if (c.texCoord >= 0) {
          auto tt = texOf.find(c.texCoord);
          if (tt == texOf.end()) {
            const double u = attrib.texcoords[2 * c.texCoord];
            const double w = attrib.texcoords[2 * c.texCoord + 1];
            tt = texOf.emplace(c.texCoord,
                               builder.addTexCoord(static_cast<int>(std::lround(u * options.textureSize)),
                                                   static_cast<int>(std::lround((1 - w) * options.textureSize))))
                     .first;
          }
          t[k] = tt->second;
        } else {
          if (!haveNoTexture) {
            noTexture = builder.addTexCoord(0, 0);
            haveNoTexture = true;
          }
          t[k] = noTexture;
        }
      }
      const Vec3 a = builder.position(v[0]), b = builder.position(v[1]), c = builder.position(v[2]);
      // Keep the file's own winding: its front is counter-clockwise.
      builder.addFace(v[0], v[1], v[2], cross(b - a, c - a), options.smooth, t[0], t[1], t[2]);
    }
  }
  if (builder.groupCount() > static_cast<int>(engine::kVxmMaxGroups)) {
    *error = path + ": more than 255 materials";
    return false;
  }
  return builder.build(out, error);
}

}  // namespace vxm
