// What the engine needs of the platform that hosts it. The host implements
// it; the engine never reaches the host any other way.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "../applet/platform/aee_types.h"

namespace engine {

class EngineHost {
 public:
  virtual ~EngineHost() = default;

  // The host's clock (real or virtual), milliseconds. Reading it does not
  // move a virtual clock.
  virtual std::uint32_t uptimeMs() = 0;

  // Runs cb->pfnNotify(cb->pNotifyData) on a later turn of the host's event
  // loop, on the application thread, never inside the caller. Sets
  // cb->pfnCancel while pending, like a timer of 0 ms.
  virtual void post(AEECallback* cb) = 0;

  // Runs the callback ms milliseconds from now; status as ISHELL_SetTimerEx.
  virtual int setTimer(std::int32_t ms, AEECallback* cb) = 0;

  // Fault injection: true when the named operation (for example
  // "I3D_StartFrame", "I3DModel_Load") must fail now, with *status set.
  virtual bool injectFault(const char* operation, int* status) = 0;

  // Live-object accounting of engine objects.
  virtual void objectCreated(const char* kind) = 0;
  virtual void objectReleased(const char* kind) = 0;

  // Counts a frame handed to I3D_StartFrame (the runner's `frames`).
  virtual void frameStarted() = 0;

  // One line to the debug log.
  virtual void log(const char* line) = 0;

  // Reads a model file by plain name (no directories) from the host's data
  // folder. False with *error set when it is missing or unreadable.
  virtual bool readDataFile(const char* name, std::vector<std::uint8_t>* bytes,
                            std::string* error) = 0;
};

// Creates an object of the class, with one reference, for the host's class
// registry. Status 0, or non-zero with *out none.
using CreateFn = int (*)(EngineHost& host, void** out);

struct ClassEntry {
  ClassId cls;
  const char* name;
  CreateFn create;
};

// The engine's three classes (I3D, I3DUtil, I3DModel), which the host
// registers with its shell.
std::span<const ClassEntry> engineClasses();

}  // namespace engine
