/*
 * Reads a .vxm or .obj file into one ModelContent and writes a model's bounding box as text. The
 * ending of the file name picks the reader, which fills a local content; the caller's *out changes
 * only once reading has succeeded and at least one face is there.
 */
#include "frontends/viewer/viewed_model.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <vector>

#include "host/bounded_file.h"
#include "obj_import.h"

namespace viewer {

namespace {

// Only s is lowered, so the suffix must be given in lower case: "Bug.OBJ" matches ".obj".
bool endsWithNoCase(const std::string& s, const std::string& suffix) {
  if (s.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), s.end() - static_cast<long>(suffix.size()),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

bool readVxm(const std::string& path, engine::ModelContent* out, std::string* error) {
  std::vector<std::uint8_t> bytes;
  std::string why;
  // The size limit applies while reading, before the parser sees any bytes; either step leaves its
  // reason in why.
  if (!host::readBoundedFile(path, engine::kVxmMaxFileSize, &bytes, &why) ||
      !engine::parseModelFile(bytes, out, &why)) {
    *error = path + ": " + why;
    return false;
  }
  return true;
}

}  // namespace

bool readViewedModel(const std::string& path, engine::ModelContent* out, std::string* error,
                     std::string* warnings) {
  engine::ModelContent content;
  bool ok = false;
  if (endsWithNoCase(path, ".vxm")) {
    ok = readVxm(path, &content, error);
  } else if (endsWithNoCase(path, ".obj")) {
    // The importer's defaults: centred, 200 units across, smooth.
    ok = vxm::importObj(path, vxm::ImportOptions{}, &content, error, warnings);
  } else {
    *error = path + ": not a model file (the viewer reads .obj and .vxm)";
    return false;
  }
  if (!ok) return false;
  // Applies to both formats, as a file can be read without error and still hold nothing to draw.
  if (content.faces.empty()) {
    *error = path + ": the model has no faces";
    return false;
  }
  *out = std::move(content);
  return true;
}

// Lowest x, y, z and then highest: (1, 2, 3) and (-4, 5, 0) give "-4 2 0 1 5 3".
std::string boundsText(const engine::ModelContent& content) {
  // Starting from the opposite extremes lets the first point replace both ends.
  std::int32_t low[3] = {INT32_MAX, INT32_MAX, INT32_MAX};
  std::int32_t high[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
  for (const Vector& p : content.positions) {
    const std::int32_t v[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
      low[i] = std::min(low[i], v[i]);
      high[i] = std::max(high[i], v[i]);
    }
  }
  // Without points those starting extremes would be printed as the bounds.
  if (content.positions.empty()) return "0 0 0 0 0 0";
  std::string text;
  for (std::int32_t v : low) text += std::to_string(v) + " ";
  for (int i = 0; i < 3; ++i) text += std::to_string(high[i]) + (i < 2 ? " " : "");
  return text;
}

}  // namespace viewer
