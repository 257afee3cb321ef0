#include "host/engine_watch.h"

namespace host {

void EngineWatch::watch(I3D* i3d) {
  drop();
  if (i3d == nullptr) return;
  I3D_AddRef(i3d);
  i3d_ = i3d;
}

I3D* EngineWatch::live() {
  if (i3d_ == nullptr) return nullptr;
  // AddRef answers the count: 2 means the host's and this probe's only.
  if (I3D_AddRef(i3d_) <= 2) {
    I3D_Release(i3d_);
    drop();
    return nullptr;
  }
  I3D_Release(i3d_);
  return i3d_;
}

void EngineWatch::drop() {
  if (i3d_ != nullptr) I3D_Release(i3d_);
  i3d_ = nullptr;
}

}  // namespace host
