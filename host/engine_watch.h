// Keeps the latest I3D object within reach for the state report. The host
// holds one reference of its own and lets go as soon as it is the only
// holder left, so the applet's release still ends the object.
#pragma once

#include "applet/platform/i3d.h"

namespace host {

class EngineWatch {
 public:
  ~EngineWatch() { drop(); }
  void watch(I3D* i3d);
  // The object while someone besides the host holds it, else none.
  I3D* live();
  void drop();

 private:
  I3D* i3d_ = nullptr;
};

}  // namespace host
