/*
 * Parses OBJ text with tinyobj and feeds it to a ModelBuilder as triangles grouped by material.
 * Positions are checked for finite values and turned first, then triangles are sorted into
 * material lists, since both the summed normals and the final groups are made from those lists.
 * The offset and scale are settled before the first vertex is added, because the builder receives
 * placed positions. Errors end the import with a message, and the caller's content is written by
 * the last step, the build.
 */
#include "obj_import.h"

#include <tiny_obj_loader.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "host/bounded_file.h"
#include "model_builder.h"

namespace vxm {
namespace {

// Rounds to nearest and holds the result in 0..255: 0.5 gives 127.5 and so 128, and a colour above
// 1 gives 255.
std::uint8_t toByte(double v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v * 255.0), 0L, 255L));
}

// Zero-based indices into the parsed arrays. Three corners in a row in a material's list make one
// triangle.
struct Corner {
  int position;
  int normal;    // -1: computed
  int texCoord;  // -1: none
};

// Far beyond any model the format can hold (65536 vertices); a wrong path
// (a device, a huge file) is refused instead of read whole.
constexpr std::size_t kMaxObjSize = 64 << 20;
constexpr std::size_t kMaxMtlSize = 16 << 20;

// The largest position the 16.16 file format holds, in units.
constexpr double kMaxUnits = 32767.0;

// Material libraries from the OBJ file's folder, read like the OBJ file
// itself. A library that exists but cannot be read stops the import.
class MaterialLibraryReader : public tinyobj::MaterialReader {
 public:
  // The folder must end in a slash, because the library name is simply appended to it.
  explicit MaterialLibraryReader(std::string folder) : folder_(std::move(folder)) {}

  // Returning false does not make tinyobj fail the load; it goes on without the library. A library
  // that must stop the import is therefore remembered in refusal_, which importObj checks
  // afterwards.
  bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                  std::map<std::string, int>* matMap, std::string* warn,
                  std::string* err) override {
    const std::string path = folder_ + name;
    std::string text, why;
    if (!host::readBoundedFile(path, kMaxMtlSize, &text, &why)) {
      // This is a starts-with test on the message of readBoundedFile. If that wording changes, a
      // missing library stops the import instead of giving a warning. Of several refusals the
      // first is kept.
      if (why.rfind("cannot open", 0) == 0) {
        if (warn) *warn += "material library " + path + ": " + why + "\n";
      } else if (refusal_.empty()) {
        refusal_ = path + ": " + why;
      }
      return false;
    }
    std::istringstream in(text);
    tinyobj::LoadMtl(matMap, materials, &in, warn, err);
    return true;
  }
  const std::string& refusal() const { return refusal_; }

 private:
  std::string folder_;
  std::string refusal_;
};

// The line of each "v", "vn" and "vt" record, in file order (the reader's
// line ends: "\n", "\r\n" or "\r").
struct RecordLines {
  std::vector<int> positions, normals, texCoords;
};

// The counts must agree with the records tinyobj reads, or where() falls back to record numbers.
RecordLines recordLines(const std::string& text) {
  RecordLines lines;
  int line = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = i;
    while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
    // A blank must follow the keyword, so "vp" records and longer words starting with v are not
    // counted.
    const auto blank = [&](std::size_t k) {
      return k < text.size() && (text[k] == ' ' || text[k] == '\t');
    };
    if (j < text.size() && text[j] == 'v') {
      if (blank(j + 1)) lines.positions.push_back(line);
      else if (j + 1 < text.size() && text[j + 1] == 'n' && blank(j + 2)) lines.normals.push_back(line);
      else if (j + 1 < text.size() && text[j + 1] == 't' && blank(j + 2)) lines.texCoords.push_back(line);
    }
    while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
    // Stepping over the "\r" lets the increment below pass the "\n", so "\r\n" counts as one line
    // end.
    if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    ++i;
    ++line;
  }
  return lines;
}

// "line 12" when the record's line is known, else "vertex 12".
std::string where(const std::vector<int>& lines, std::size_t index, std::size_t count,
                  const char* record) {
  // With differing counts the two lists cannot be matched, so the record's own number is given,
  // counted from one: index 11 becomes "vertex 12".
  if (lines.size() == count && index < lines.size()) return "line " + std::to_string(lines[index]);
  return std::string(record) + " " + std::to_string(index + 1);
}

// The first record of `values` (each `width` numbers) that is not finite.
template <typename Values>
std::size_t firstNonFinite(const Values& values, std::size_t width) {
  // Dividing by the width turns a number's index into its record's: with width 3, a bad value at 7
  // lies in record 2, the third vertex.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!std::isfinite(static_cast<double>(values[i]))) return i / width;
  }
  return static_cast<std::size_t>(-1);
}

}  // namespace

bool importObj(const std::string& path, const ImportOptions& options, engine::ModelContent* out,
               std::string* error, std::string* warnings) {
  std::string text, why;
  if (!host::readBoundedFile(path, kMaxObjSize, &text, &why)) {
    *error = path + ": " + why;
    return false;
  }
  // "models/a.obj" gives "models/", and a bare "a.obj" gives "./".
  const std::size_t slash = path.find_last_of('/');
  MaterialLibraryReader materialReader(slash == std::string::npos ? "./" : path.substr(0, slash + 1));
  tinyobj::attrib_t attrib;
  std::vector<tinyobj::shape_t> shapes;
  std::vector<tinyobj::material_t> materials;
  std::string warn, err;
  std::istringstream in(text);
  const bool parsed = tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, &in,
                                       &materialReader, /*triangulate=*/true,
                                       /*default_vcols_fallback=*/false);
  // Tested before the parse result, since the parse can succeed without the refused library and
  // would leave its materials out.
  if (!materialReader.refusal().empty()) {
    *error = materialReader.refusal();
    return false;
  }
  if (!parsed) {
    *error = err.empty() ? "cannot read " + path : err;
    return false;
  }
  if (warnings) *warnings = warn;
  const std::size_t positionCount = attrib.vertices.size() / 3;
  if (positionCount == 0) {
    *error = path + ": no vertices";
    return false;
  }

  // Numbers past the float range read as infinity; refuse them where they
  // stand rather than let them reach the fixed-point conversions.
  const RecordLines lines = recordLines(text);
  const struct {
    std::size_t bad, count;
    const std::vector<int>& lines;
    const char* record;
  } checks[] = {
      {firstNonFinite(attrib.vertices, 3), positionCount, lines.positions, "vertex"},
      {firstNonFinite(attrib.normals, 3), attrib.normals.size() / 3, lines.normals, "normal"},
      {firstNonFinite(attrib.texcoords, 2), attrib.texcoords.size() / 2, lines.texCoords,
       "texture coordinate"},
  };
  for (const auto& check : checks) {
    if (check.bad != static_cast<std::size_t>(-1)) {
      *error = path + ": " + where(check.lines, check.bad, check.count, check.record) +
               ": a number is out of range (infinite or not a number)";
      return false;
    }
  }

  // Positions turned half a turn about X.
  std::vector<Vec3> positions(positionCount);
  // Negating two axes is a rotation, not a mirror image, so the winding of the faces survives:
  // (1,2,3) becomes (1,-2,-3).
  for (std::size_t i = 0; i < positionCount; ++i)
    positions[i] = {attrib.vertices[3 * i], -attrib.vertices[3 * i + 1],
                    -attrib.vertices[3 * i + 2]};

  // Triangles by material; material -1 (none) goes last.
  std::map<int, std::vector<Corner>> byMaterial;
  for (const tinyobj::shape_t& shape : shapes) {
    const auto& mesh = shape.mesh;
    std::size_t offset = 0;
    for (std::size_t f = 0; f < mesh.num_face_vertices.size(); ++f) {
      const std::size_t n = mesh.num_face_vertices[f];
      if (n == 3) {
        const int material = f < mesh.material_ids.size() ? mesh.material_ids[f] : -1;
        // Faces without a usable material get the key just past the last material. With two
        // materials that is 2, which the ordered map visits last.
        const int key = material >= 0 && static_cast<std::size_t>(material) < materials.size()
                            ? material
                            : static_cast<int>(materials.size());
        for (std::size_t k = 0; k < 3; ++k) {
          const tinyobj::index_t& idx = mesh.indices[offset + k];
          if (idx.vertex_index < 0 || static_cast<std::size_t>(idx.vertex_index) >= positionCount) {
            *error = path + ": face refers to a missing vertex";
            return false;
          }
          // A bad position index stops the import, but a bad normal or texture index just counts
          // as absent: the normal is then computed and the texture coordinate is the shared (0,
          // 0).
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
      // Advances by the face's own corner count even when the face was skipped, to keep the offset
      // in step with mesh.indices.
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
      // The product's length is twice the triangle's area, so adding it unnormalized gives the
      // weighting; addVertex normalizes the sum later. Sums are kept per position, so shading runs
      // smoothly across material borders.
      const Vec3 n = cross(b - a, c - a);
      for (int k = 0; k < 3; ++k)
        faceNormalSum[corners[i + k].position] = faceNormalSum[corners[i + k].position] + n;
    }
  }

  // Placement: centre and scale to the requested size.
  Vec3 low = positions[0], high = positions[0];
  // Positions that no face uses count here too and can shift or shrink the result.
  for (const Vec3& p : positions) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  Vec3 offset{};
  double factor = 1;
  if (options.size > 0) {
    // With x from 0 to 4 as the largest extent and size 200, the offset in x is -2 and the factor
    // 50, so x runs from -100 to 100. If all points coincide the extent is 0, and a factor of 1
    // avoids dividing by it.
    const double extent = std::max({high.x - low.x, high.y - low.y, high.z - low.z});
    offset = (low + high) * -0.5;
    factor = extent > 0 ? options.size / extent : 1;
  }
  // Unscaled (--size 0) coordinates must fit the file's 16.16 positions.
  for (std::size_t i = 0; i < positionCount; ++i) {
    // The offset is applied before the factor, exactly as in the addVertex call below; both must
    // change together, or this test checks other positions than those stored.
    const Vec3 p = (positions[i] + offset) * factor;
    // Written as a negated "<=" so that a NaN fails it as well.
    if (!(std::fabs(p.x) <= kMaxUnits && std::fabs(p.y) <= kMaxUnits && std::fabs(p.z) <= kMaxUnits)) {
      *error = path + ": " + where(lines.positions, i, positionCount, "vertex") +
               ": the position is outside the model range (at most 32767 units from the origin)";
      return false;
    }
  }

  ModelBuilder builder;
  // Corners share a vertex when position and normal both match, even across materials. Texture
  // coordinates have their own indices, so a texture seam does not split a vertex.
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
          // Corners without a normal all have -1 in the key, so those at one position share a
          // single vertex with the summed normal. A normal from the file gets the same half turn
          // as the positions.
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
            // OBJ counts this coordinate upwards from the bottom, so it is flipped before scaling:
            // 0.25 with 64 texels gives 0.75 * 64 = 48.
            const double w = attrib.texcoords[2 * c.texCoord + 1];
            // Held in the file's 16-bit range before rounding, so a huge
            // coordinate cannot overflow the conversion.
            const auto texel = [](double t) {
              return static_cast<int>(std::lround(std::clamp(t, -32768.0, 32767.0)));
            };
            tt = texOf.emplace(c.texCoord, builder.addTexCoord(texel(u * options.textureSize),
                                                               texel((1 - w) * options.textureSize)))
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
      // The triangle's own normal serves as the outward direction, so the builder's dot product
      // cannot be negative and no corners are swapped.
      const Vec3 a = builder.position(v[0]), b = builder.position(v[1]), c = builder.position(v[2]);
      // Keep the file's own winding: its front is counter-clockwise.
      builder.addFace(v[0], v[1], v[2], cross(b - a, c - a), options.smooth, t[0], t[1], t[2]);
    }
  }
  // The count includes the group for faces without a material.
  if (builder.groupCount() > static_cast<int>(engine::kVxmMaxGroups)) {
    *error = path + ": more than 255 materials";
    return false;
  }
  // Vertices or texture coordinates that ran past a limit in the loop above are reported here.
  return builder.build(out, error);
}

}  // namespace vxm
