/*
 * Splits the manifest into lines and turns each resource line into a ManifestEntry, appended to
 * the caller's vector in file order. Blank and comment lines add nothing but are still counted, so
 * the numbers in messages match the text. The first malformed line ends the parse with false and a
 * message; entries from the lines before it stay in the vector.
 */
#include "tools/respack/manifest.h"

#include <sstream>

#include "host/bounded_file.h"

namespace respack {
namespace {

bool parseId(const std::string& word, std::uint16_t* id) {
  // Five digits are enough for 65535 and keep the sum far from overflow; leading zeros count too,
  // so 000001 is refused.
  if (word.empty() || word.size() > 5) return false;
  unsigned long value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned long>(c - '0');
  }
  if (value > 0xFFFF) return false;
  *id = static_cast<std::uint16_t>(value);
  return true;
}

// Picture names stay inside the picture folder.
bool isPlainName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name != "." && name != "..";
}

}  // namespace

bool parseManifest(const std::string& text, std::vector<ManifestEntry>* entries,
                   std::string* error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // getline strips only the newline, so a CRLF file would leave a carriage return at the end of
    // string texts.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto bad = [&](const std::string& why) {
      *error = "manifest line " + std::to_string(number) + ": " + why;
      return false;
    };
    std::istringstream words(line);
    std::string kind, idWord;
    // Only a '#' that opens the first word makes a comment; later ones belong to the text.
    if (!(words >> kind) || kind[0] == '#') continue;
    ManifestEntry entry{};
    entry.line = number;
    if (!(words >> idWord) || !parseId(idWord, &entry.id)) return bad("bad or missing id");
    if (kind == "string") {
      entry.kind = ManifestEntry::Kind::String;
      // Skips the blanks after the id but keeps those inside and after the text.
      std::getline(words >> std::ws, entry.text);
      if (entry.text.empty()) return bad("string without text");
    } else if (kind == "bitmap") {
      entry.kind = ManifestEntry::Kind::Bitmap;
      std::string format, extra;
      if (!(words >> format >> entry.file)) return bad("bitmap needs a format and a file");
      if (format != "indexed" && format != "rgb565") return bad("unknown format " + host::excerpt(format));
      // Also catches a file name containing a space, whose second half lands here.
      if (words >> extra) return bad("unexpected \"" + host::excerpt(extra) + "\"");
      if (!isPlainName(entry.file)) return bad("picture must be a plain file name");
      entry.rgb565 = format == "rgb565";
    } else {
      return bad("unknown kind \"" + host::excerpt(kind) + "\"");
    }
    entries->push_back(std::move(entry));
  }
  return true;
}

}  // namespace respack
