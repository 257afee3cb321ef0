// The shell's classes: class id to the function that makes an object of it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "applet/platform/aee_types.h"

namespace host {

class ClassRegistry {
 public:
  // Status 0 and *out the new object with one reference, or a failure status.
  using Factory = std::function<int(void** out)>;

  void add(ClassId cls, std::string name, Factory factory);
  // EBADCLASS for an unknown class.
  int create(ClassId cls, void** out) const;
  bool has(ClassId cls) const;

 private:
  struct Entry {
    ClassId cls;
    std::string name;
    Factory factory;
  };
  std::vector<Entry> entries_;
};

}  // namespace host
