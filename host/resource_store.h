// The resource files of the data folder, by plain name, each read and
// checked once. Names with a directory part are refused.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "host/resource_file.h"

namespace host {

class DebugLog;

// True for a plain file name: not empty, no '/', '\\' or "..".
bool isPlainFileName(const char* name);

class ResourceStore {
 public:
  ResourceStore(std::string dataDir, DebugLog& log);

  // The file, or none (the reason is logged once per name).
  const ResourceFile* file(const char* name);
  const std::string& dataDir() const { return dataDir_; }

 private:
  std::string dataDir_;
  DebugLog& log_;
  std::map<std::string, std::optional<ResourceFile>> files_;
};

}  // namespace host
