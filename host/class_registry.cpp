/*
 * Keeps class factories in a list searched from the front by class id.
 */
#include "host/class_registry.h"

namespace host {

void ClassRegistry::add(ClassId cls, std::string name, Factory factory) {
  // Adding an id again replaces its entry in place, so an id has one entry at most.
  for (auto& e : entries_) {
    if (e.cls == cls) {
      e = {cls, std::move(name), std::move(factory)};
      return;
    }
  }
  entries_.push_back({cls, std::move(name), std::move(factory)});
}

int ClassRegistry::create(ClassId cls, void** out) const {
  for (const auto& e : entries_) {
    if (e.cls == cls) return e.factory(out);
  }
  return EBADCLASS;
}

bool ClassRegistry::has(ClassId cls) const {
  for (const auto& e : entries_) {
    if (e.cls == cls) return true;
  }
  return false;
}

}  // namespace host
