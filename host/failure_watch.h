// What the applet holds of the platform and the engine: the shell, and the
// display, menu, graphics and engine objects created through it, each
// behind an operation table of the host's own that passes every call on to
// the real object and reports a failing answer to the failure log. This is
// the one place where every answer the applet gets can be seen.
#pragma once

#include <cstdint>

#include "applet/platform/i3d.h"
#include "applet/platform/idisplay.h"
#include "applet/platform/ishell.h"
#include "host/failure_log.h"

namespace host {

class FailureWatch {
 public:
  FailureWatch(IShell& shell, FailureLog& failures);
  FailureWatch(const FailureWatch&) = delete;
  FailureWatch& operator=(const FailureWatch&) = delete;

  // The shell to hand to the module and the applet.
  IShell* shell();
  FailureLog& failures() { return failures_; }

  // The object behind a watched I3D (the engine's own), or i3d itself.
  static I3D* innerI3D(I3D* i3d);
  // The host's display behind a watched display, or display itself.
  static IDisplay* innerDisplay(IDisplay* display);

  // A watched object for one just created by the real shell: the same
  // object for classes that are not watched, none when there is no memory
  // (the created object is then released).
  void* wrap(ClassId cls, void* object);

  // The watched records: the interface first, so the applet's pointer is
  // the record's.
  template <class Interface>
  struct Watched {
    Interface iface;
    Interface* inner;
    FailureWatch* watch;
    std::uint32_t refs;  // references the applet holds through this record
  };

 private:
  Watched<IShell> shell_;
  FailureLog& failures_;
};

}  // namespace host
