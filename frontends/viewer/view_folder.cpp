/*
 * Builds the temporary folder that a viewer's handset uses as its data folder. create() has to
 * come first, since it sets path_, under which the other methods put their files; then
 * writeModel() or writeError() supplies view.tvk. The destructor deletes the folder and its
 * contents, so the object must outlive the handset reading from it.
 */
#include "frontends/viewer/view_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "frontends/viewer/viewed_model.h"
#include "tvk_writer.h"

namespace viewer {

namespace fs = std::filesystem;

namespace {

// The string ids the viewer applet reads (applet/viewer/viewer_app.h).
constexpr std::uint16_t kTitleId = 1;
constexpr std::uint16_t kBoundsId = 2;
// Only writeError() stores this id and only writeModel() the other two.
constexpr std::uint16_t kErrorId = 3;
// A resource string holds at most 4096 UTF-16 units and no NUL.
constexpr std::size_t kMaxMessage = 1000;

std::string printable(const std::string& text) {
  std::string out = text.substr(0, kMaxMessage);
  // Plain ASCII: the resource file takes strict UTF-8 only, and a file
  // name need not be.
  for (char& c : out) {
    // Where plain char is signed, bytes from 0x80 up are negative and would pass for control
    // characters below.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20) c = ' ';
    else if (u >= 0x7F) c = '?';
  }
  return out;
}

}  // namespace

ViewFolder::~ViewFolder() {
  // Empty until create() succeeds: there is no folder to remove.
  if (path_.empty()) return;
  // The error code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

bool ViewFolder::create(std::string* error) {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  std::string pattern = ((ec ? fs::path("/tmp") : base) / "quandrix-view-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    *error = "cannot create a folder for the model in " + base.string();
    return false;
  }
  // Set only after success, so the destructor can't delete a folder this object did not make.
  path_ = pattern;
  return true;
}

bool ViewFolder::writeBytes(const std::string& name, const std::vector<std::uint8_t>& bytes,
                            std::string* error) {
  const std::string file = path_ + "/" + name;
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the one check below covers opening, writing and flushing.
  out.close();
  if (!out) {
    *error = "cannot write " + file;
    return false;
  }
  return true;
}

bool ViewFolder::writeModel(const engine::ModelContent& content, const std::string& title,
                            std::string* error) {
  // Checked before anything is written, so refused content leaves no file behind.
  if (!engine::validateModelContent(content, error)) return false;
  respack::TvkWriter tvk;
  tvk.addUtf8String(kTitleId, printable(title));
  tvk.addUtf8String(kBoundsId, boundsText(content));
  return writeBytes("view.vxm", engine::writeModelFile(content), error) &&
         writeBytes("view.tvk", tvk.bytes(), error);
}

bool ViewFolder::writeError(const std::string& message, std::string* error) {
  respack::TvkWriter tvk;
  tvk.addUtf8String(kErrorId, printable(message));
  return writeBytes("view.tvk", tvk.bytes(), error);
}

void ViewFolder::copyTextures(const std::string& dataDir) {
  std::error_code ec;
  fs::copy_file(fs::path(dataDir) / "quandrix.tvk", fs::path(path_) / "quandrix.tvk", ec);
}

}  // namespace viewer
