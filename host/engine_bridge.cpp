/*
 * Serves the engine's requests by passing them to the parts of the handset context: its clock,
 * event loop, fault injector, live object counts, log and data directory.
 */
#include "host/engine_bridge.h"

#include "engine/model_file.h"
#include "host/bounded_file.h"
#include "host/host_context.h"

namespace host {

// Cut to 32 bits, so it wraps to 0 after 2^32 ms, about 49.7 days.
std::uint32_t EngineBridge::uptimeMs() { return static_cast<std::uint32_t>(ctx_.clock.now()); }

void EngineBridge::post(AEECallback* cb) {
  // Due now, so it runs when the loop next takes it, not inside this call.
  if (cb != nullptr) ctx_.loop.arm(cb, ctx_.clock.now());
}

int EngineBridge::setTimer(std::int32_t ms, AEECallback* cb) {
  if (cb == nullptr) return EBADPARM;
  // Refused before the cast below, which would turn -1 into a wait of about 49 days.
  if (ms < 0) return EINVALIDTIME;
  return ctx_.loop.arm(cb, ctx_.clock.now() + static_cast<std::uint32_t>(ms)) ? SUCCESS
                                                                               : ENOMEMORY;
}

bool EngineBridge::injectFault(const char* operation, int* status) {
  int s = EFAILED;
  if (!ctx_.faults.shouldFail(operation, &s)) return false;
  // The caller's status is written only when a fault is injected.
  if (status != nullptr) *status = s;
  return true;
}

void EngineBridge::objectCreated(const char* kind) { ctx_.live.created(kind); }
void EngineBridge::objectReleased(const char* kind) { ctx_.live.released(kind); }
void EngineBridge::frameStarted() { ++ctx_.framesStarted; }
void EngineBridge::log(const char* line) { ctx_.log.write(line); }

bool EngineBridge::readDataFile(const char* name, std::vector<std::uint8_t>* bytes,
                                std::string* error) {
  if (!isPlainFileName(name)) {
    if (error != nullptr) *error = std::string("not a plain file name: \"") + (name ? name : "") + "\"";
    return false;
  }
  if (ctx_.faults.shouldFail("readDataFile")) {
    if (error != nullptr) *error = std::string(name) + ": read failed (injected)";
    return false;
  }
  std::string why;
  if (!readBoundedFile(ctx_.resources.dataDir() + "/" + name, engine::kVxmMaxFileSize, bytes,
                       &why)) {
    if (error != nullptr) *error = std::string(name) + ": " + why;
    return false;
  }
  return true;
}

}  // namespace host
