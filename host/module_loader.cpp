#include "host/module_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include "host/file_kind.h"

namespace host {

SharedModule::~SharedModule() { close(); }

bool SharedModule::open(const std::string& path, std::string* error) {
  close();
  // dlopen would wait on a FIFO with no writer; a path (not a bare name
  // from the library search path) must reach a regular file.
  struct stat info {};
  if (path.find('/') != std::string::npos && ::stat(path.c_str(), &info) == 0 &&
      !S_ISREG(info.st_mode)) {
    if (error != nullptr) *error = path + ": " + notRegularFileReason(info.st_mode);
    return false;
  }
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
