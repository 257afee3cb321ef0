// The resource packer: a manifest of strings and PNG pictures into one
// resource file, checked by reading it back.
//
//   quandrix_respack MANIFEST PICTURE_DIR OUT.tvk
#include <cstdio>
#include <fstream>
#include <string>

#include "host/bounded_file.h"
#include "host/resource_file.h"
#include "tools/respack/bitmap_convert.h"
#include "tools/respack/manifest.h"
#include "tools/respack/png_image.h"
#include "tools/respack/respack_command_line.h"
#include "tools/respack/tvk_writer.h"

namespace {

// Returns the exit status, so that main can report and leave in one statement.
int fail(const std::string& why) {
  std::fprintf(stderr, "respack: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  cli::Parsed parsed;
  if (auto status = cli::parseTool(respack::kRespackTool, argc, argv, &parsed)) return *status;
  const std::string manifest(parsed.words[0]), pictures(parsed.words[1]), target(parsed.words[2]);
  // A manifest is a few hundred lines; anything past this is a wrong path.
  constexpr std::size_t kMaxManifestSize = 1 << 20;
  std::string text, error;
  if (!host::readBoundedFile(manifest, kMaxManifestSize, &text, &error))
    return fail(manifest + ": " + error);

  std::vector<respack::ManifestEntry> entries;
  if (!respack::parseManifest(text, &entries, &error)) return fail(error);

  respack::TvkWriter writer;
  // Resources are added in manifest order, and the first picture that cannot be read or converted
  // ends the run before any output is opened.
  for (const auto& entry : entries) {
    if (entry.kind == respack::ManifestEntry::Kind::String) {
      writer.addUtf8String(entry.id, entry.text);
      continue;
    }
    respack::PngImage png;
    if (!respack::readPng(pictures + "/" + entry.file, &png, &error))
      return fail(error);
    host::ResourceBitmap bitmap;
    if (!respack::makeBitmap(entry, png, &bitmap, &error)) return fail(error);
    writer.addBitmap(bitmap);
  }

  const std::vector<std::uint8_t> bytes = writer.bytes();
  // Only success matters here; the parsed result is dropped. As this comes before the file is
  // written, a rejected pack leaves an existing target as it was.
  if (!host::ResourceFile::parse(bytes, &error)) return fail("packed file rejected: " + error);

  // Kept beside the target, so that the rename stays within one file system and the target's name
  // never refers to a half-written file.
  const std::string temp = target + ".tmp";
  {
    // The stream lives in its own block because it has to be closed before the rename.
    std::ofstream out(temp, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) return fail("cannot write " + temp);
  }
  // On POSIX systems this replaces an existing target in one step.
  if (std::rename(temp.c_str(), target.c_str()) != 0) return fail("cannot write " + target);
  return 0;
}
