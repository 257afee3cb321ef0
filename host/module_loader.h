// Opens an applet module: a shared library whose export is AEEMod_Load.
#pragma once

#include <string>

#include "applet/platform/aee_module.h"

namespace host {

class SharedModule {
 public:
  SharedModule() = default;
  ~SharedModule();
  SharedModule(const SharedModule&) = delete;
  SharedModule& operator=(const SharedModule&) = delete;

  // False with *error set when the file cannot be opened or lacks the entry.
  bool open(const std::string& path, std::string* error);
  void close();
  PFNMODLOAD entry() const { return entry_; }

 private:
  void* handle_ = nullptr;
  PFNMODLOAD entry_ = nullptr;
};

}  // namespace host
