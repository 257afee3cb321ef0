// The private data folder a view runs in: the engine reads models only by
// plain name from the handset's data folder, so the checked model goes
// there as "view.vxm" with "view.tvk" (its title and bounds, or the error
// to show) and a copy of the demo's resource file (the textured modes'
// image). Removed with the object.
#pragma once

#include <string>

#include "engine/model_file.h"

namespace viewer {

class ViewFolder {
 public:
  ViewFolder() = default;
  ~ViewFolder();
  ViewFolder(const ViewFolder&) = delete;
  ViewFolder& operator=(const ViewFolder&) = delete;

  // A new folder under the system's temporary folder; false with *error.
  bool create(std::string* error);
  // The model and what the applet reads about it.
  bool writeModel(const engine::ModelContent& content, const std::string& title,
                  std::string* error);
  // No model: the viewer shows the message instead.
  bool writeError(const std::string& message, std::string* error);
  // Copies the resource file of the textures from the real data folder; a
  // missing one leaves the textured modes untextured.
  void copyTextures(const std::string& dataDir);

  const std::string& path() const { return path_; }

 private:
  bool writeBytes(const std::string& name, const std::vector<std::uint8_t>& bytes,
                  std::string* error);
  std::string path_;
};

}  // namespace viewer
