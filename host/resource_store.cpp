/*
 * Hands out parsed resource files by name: file() checks the name, looks in files_ and reads from
 * the data folder only on a miss.
 */
#include "host/resource_store.h"

#include <cstring>

#include "host/debug_log.h"

namespace host {

bool isPlainFileName(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  if (std::strchr(name, '/') != nullptr || std::strchr(name, '\\') != nullptr) return false;
  return std::strstr(name, "..") == nullptr;
}

ResourceStore::ResourceStore(std::string dataDir, DebugLog& log)
    : dataDir_(std::move(dataDir)), log_(log) {}

const ResourceFile* ResourceStore::file(const char* name) {
  if (!isPlainFileName(name)) {
    const std::string line =
        std::string("host: refused resource file name \"") + (name ? name : "") + "\"";
    log_.write(line.c_str());
    return nullptr;
  }
  auto it = files_.find(name);
  if (it == files_.end()) {
    std::string error;
    auto loaded = ResourceFile::load(dataDir_ + "/" + name, &error);
    if (!loaded) log_.write(("host: " + error).c_str());
    // A failed load is stored too, as an empty optional, so it is not tried again. Map entries do
    // not move, so pointers returned earlier survive later insertions.
    it = files_.emplace(name, std::move(loaded)).first;
  }
  return it->second ? &*it->second : nullptr;
}

}  // namespace host
