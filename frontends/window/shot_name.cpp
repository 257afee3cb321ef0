/*
 * Probes numbers upwards from 1 without reserving the name found, so two calls with no file
 * written in between return the same path.
 */
#include "frontends/window/shot_name.h"

#include <cstdio>
#include <filesystem>

namespace frontends {

std::string freeShotName(const std::string& folder, const char* prefix) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(folder, ec);
  for (int n = 1; n < 10000; ++n) {
    char name[48];
    std::snprintf(name, sizeof name, "%s-%03d.png", prefix, n);
    fs::path path = fs::path(folder) / name;
    if (!fs::exists(path, ec)) return path.string();
  }
  return {};
}

}  // namespace frontends
