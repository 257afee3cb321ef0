#include "host/module_loader.h"

#include <dlfcn.h>

namespace host {

SharedModule::~SharedModule() { close(); }

bool SharedModule::open(const std::string& path, std::string* error) {
  close();
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    if (error != nullptr) *error = dlerror();
    return false;
  }
  entry_ = reinterpret_cast<PFNMODLOAD>(dlsym(handle_, "AEEMod_Load"));
  if (entry_ == nullptr) {
    if (error != nullptr) *error = path + ": no AEEMod_Load";
    close();
    return false;
  }
  return true;
}

void SharedModule::close() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
  entry_ = nullptr;
}

}  // namespace host
