// The packer's manifest: one resource a line, '#' starts a comment.
//   string ID TEXT...            (UTF-8 text, to the end of the line)
//   bitmap ID indexed|rgb565 FILE (a PNG beside the other pictures)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace respack {

struct ManifestEntry {
  enum class Kind { String, Bitmap } kind;
  std::uint16_t id;
  std::string text;      // string: its UTF-8 text
  bool rgb565 = false;   // bitmap: stored as RGB565 rather than indexed
  std::string file;      // bitmap: PNG file name, relative to the picture folder
  int line = 0;
};

// False with *error ("manifest line 4: ...") on any malformed line.
bool parseManifest(const std::string& text, std::vector<ManifestEntry>* entries,
                   std::string* error);

}  // namespace respack
