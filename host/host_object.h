// What every object the host hands out shares: its reference count and its
// entry in the live-object count. The interface record (pvt first) is the
// other base of each object class.
#pragma once

#include <cstdint>

#include "host/live_objects.h"

namespace host {

class HostObject {
 public:
  HostObject(LiveObjects& live, const char* kind) : live_(live), kind_(kind) {
    live_.created(kind_);
  }
  virtual ~HostObject() {
    if (counted_) live_.released(kind_);
  }
  HostObject(const HostObject&) = delete;
  HostObject& operator=(const HostObject&) = delete;

  std::uint32_t addRef() { return ++refs_; }
  std::uint32_t release() {
    if (refs_ == 0) return 0;
    if (--refs_ > 0) return refs_;
    lastReleased();
    return 0;
  }
  std::uint32_t refs() const { return refs_; }

 protected:
  // The last reference is gone: the object goes, unless its class keeps it
  // for reuse.
  virtual void lastReleased() { delete this; }
  // A kept object is not live until it is handed out again, with one
  // reference.
  void leaveLiveCount() {
    if (counted_) live_.released(kind_);
    counted_ = false;
  }
  void rejoinLiveCount() {
    if (!counted_) live_.created(kind_);
    counted_ = true;
    refs_ = 1;
  }

 private:
  LiveObjects& live_;
  const char* kind_;
  std::uint32_t refs_ = 1;
  bool counted_ = true;
};

// The AddRef and Release entries of an interface whose object class is T.
template <class T, class Interface>
std::uint32_t objectAddRef(Interface* self) {
  return static_cast<T*>(self)->addRef();
}
template <class T, class Interface>
std::uint32_t objectRelease(Interface* self) {
  return static_cast<T*>(self)->release();
}

}  // namespace host
