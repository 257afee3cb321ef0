/*
 * Turns model content into lines of text, one fact or group per line, converting fixed-point
 * positions back to units.
 */
#include "model_info.h"

#include <algorithm>
#include <cstdio>

namespace vxm {

std::string describeModel(const engine::ModelContent& c) {
  std::string text;
  // One buffer is reused for each piece; snprintf cuts a piece that would not fit, so longer
  // formats need a larger size here.
  char line[160];
  std::snprintf(line, sizeof line, "vertices %zu\ntexture coordinates %zu\nfaces %zu\ngroups %zu\n",
                c.positions.size(), c.texCoords.size(), c.faces.size(), c.groups.size());
  text += line;
  if (!c.positions.empty()) {
    // Starting from the first position avoids artificial limits, but needs the test for an empty
    // list; a model without vertices gets no bounds line.
    Vector lo = c.positions[0], hi = c.positions[0];
    for (const Vector& p : c.positions) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // Dividing by 65536.0 undoes the 16.16 format: a stored 98304 prints as 1.50.
    std::snprintf(line, sizeof line, "bounds x %.2f..%.2f y %.2f..%.2f z %.2f..%.2f\n",
                  lo.x / 65536.0, hi.x / 65536.0, lo.y / 65536.0, hi.y / 65536.0, lo.z / 65536.0,
                  hi.z / 65536.0);
    text += line;
  }
  std::size_t smooth = 0;
  for (const ModelFace& f : c.faces) smooth += (f.flags & MODEL_FACE_SMOOTH) ? 1 : 0;
  std::snprintf(line, sizeof line, "smooth faces %zu of %zu\n", smooth, c.faces.size());
  text += line;
  for (std::size_t i = 0; i < c.groups.size(); ++i) {
    const ModelFaceGroup& g = c.groups[i];
    // The second number is one past the last face: first 10 with count 5 prints "10..15 (5)".
    if (g.flags & MODEL_GROUP_OWN_COLOR)
      std::snprintf(line, sizeof line,
                    "group %zu: faces %u..%u (%u), colour %u %u %u %u, part %u\n", i,
                    static_cast<unsigned>(g.firstFace),
                    static_cast<unsigned>(g.firstFace + g.faceCount),
                    static_cast<unsigned>(g.faceCount), g.color.r, g.color.g, g.color.b, g.color.a,
                    static_cast<unsigned>(g.part));
    else
      std::snprintf(line, sizeof line, "group %zu: faces %u..%u (%u), engine material, part %u\n",
                    i, static_cast<unsigned>(g.firstFace),
                    static_cast<unsigned>(g.firstFace + g.faceCount),
                    static_cast<unsigned>(g.faceCount), static_cast<unsigned>(g.part));
    text += line;
  }
  return text;
}

}  // namespace vxm
