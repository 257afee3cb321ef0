// The shell: object creation through the class registry, device
// information, timers and the resource file.
#pragma once

#include "applet/platform/ishell.h"

namespace host {

struct HostContext;

class ShellObject : public IShell {
 public:
  explicit ShellObject(HostContext& ctx);
  ~ShellObject();
  ShellObject(const ShellObject&) = delete;
  ShellObject& operator=(const ShellObject&) = delete;

  HostContext& context() { return ctx_; }
  // References held outside the host (the applet and its module).
  std::uint32_t outsideRefs() const { return outsideRefs_; }

  std::uint32_t addRef();
  std::uint32_t release();
  int createInstance(ClassId cls, void** out);
  void deviceInfo(AEEDeviceInfo* info);
  int setTimer(int32 ms, AEECallback* cb);
  void resume(AEECallback* cb);
  int loadString(const char* resFile, uint16 id, AECHAR* buf, int bufBytes);
  void* loadObject(const char* resFile, uint16 id, ClassId cls);

 private:
  static const IShellVtbl kVtbl;
  HostContext& ctx_;
  std::uint32_t outsideRefs_ = 0;
};

}  // namespace host
