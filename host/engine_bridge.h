// The host's side of the engine: clock, callbacks, faults, live objects,
// frame count, log and model files, as engine::EngineHost asks.
#pragma once

#include "engine/engine_host.h"

namespace host {

struct HostContext;

class EngineBridge : public engine::EngineHost {
 public:
  explicit EngineBridge(HostContext& ctx) : ctx_(ctx) {}

  std::uint32_t uptimeMs() override;
  void post(AEECallback* cb) override;
  int setTimer(std::int32_t ms, AEECallback* cb) override;
  bool injectFault(const char* operation, int* status) override;
  void objectCreated(const char* kind) override;
  void objectReleased(const char* kind) override;
  void frameStarted() override;
  void log(const char* line) override;
  bool readDataFile(const char* name, std::vector<std::uint8_t>* bytes,
                    std::string* error) override;

 private:
  HostContext& ctx_;
};

}  // namespace host
