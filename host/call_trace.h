// The call inspector's wrapping tables. With tracing on, the applet is
// handed this shell instead of the failure watch's; every display, menu,
// graphics and engine object it creates through it sits behind a table of
// this layer's, which records the call (arguments decoded by their
// records, outputs after the call, the answer) into the frame's ring and
// passes it on unchanged. With tracing off none of this exists and the
// applet holds the failure watch's tables as before. While recording is
// switched off the tables stay in place but each entry passes the call on
// at once, without decoding it or touching the ring.
#pragma once

#include <cstdint>

#include "applet/platform/platform.h"
#include "host/frame_calls.h"

namespace host {

struct HostContext;

class CallTrace {
 public:
  CallTrace(IShell& inner, const HostContext& ctx);
  CallTrace(const CallTrace&) = delete;
  CallTrace& operator=(const CallTrace&) = delete;

  // The shell to hand to the module and the applet.
  IShell* shell() { return &shell_.iface; }
  FrameCalls& calls() { return calls_; }
  // On from the start. Off: calls pass through unrecorded; frame numbers
  // come from the engine's frame count, so they are right on resuming.
  void setRecording(bool on) { recording_ = on; }
  bool recording() const { return recording_; }
  const FrameCalls& calls() const { return calls_; }

  // A traced object for one just created by the inner shell: the same
  // object for classes that are not traced, none when there is no memory
  // (the created object is then released).
  void* wrap(ClassId cls, void* object);
  // The object behind a traced I3D, or i3d itself.
  static I3D* innerI3D(I3D* i3d);

  // Starts a call's record: its frame and time are taken now.
  TraceCall& begin(const char* interfaceName, const char* operation);

  template <class Interface>
  struct Traced {
    Interface iface;
    Interface* inner;
    CallTrace* trace;
    std::uint32_t refs;  // references the applet holds through this record
  };

 private:
  Traced<IShell> shell_;
  const HostContext& ctx_;
  FrameCalls calls_;
  bool recording_ = true;
};

}  // namespace host
