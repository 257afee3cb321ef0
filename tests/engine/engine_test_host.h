// A small, real EngineHost for running the engine without the handset: a
// virtual clock, an event queue that runs posted callbacks and timers in
// time order, fault injection by operation name, object accounting and a log.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/engine_host.h"

namespace enginetest {

class EngineTestHost : public engine::EngineHost {
 public:
  std::uint32_t uptimeMs() override { return now_; }
  void post(AEECallback* cb) override { schedule(0, cb); }
  int setTimer(std::int32_t ms, AEECallback* cb) override {
    if (ms < 0) return EINVALIDTIME;
    schedule(ms, cb);
    return SUCCESS;
  }
  bool injectFault(const char* operation, int* status) override;
  void objectCreated(const char* kind) override { ++live_[kind]; }
  void objectReleased(const char* kind) override { --live_[kind]; }
  void frameStarted() override { ++framesStarted; }
  void log(const char* line) override { logLines.emplace_back(line); }
  bool readDataFile(const char* name, std::vector<std::uint8_t>* bytes, std::string* error) override;

  // Runs everything due now (callbacks posted by callbacks included).
  void runDue();
  // Moves the clock on by ms, running what falls due on the way.
  void advance(std::uint32_t ms);
  std::size_t pending() const { return queue_.size(); }

  void failNext(const std::string& op, int status) { faults_[op] = status; }
  int live(const std::string& kind) { return live_[kind]; }

  int framesStarted = 0;
  std::vector<std::string> logLines;

 private:
  struct Entry {
    std::uint32_t due;
    std::uint64_t order;
    AEECallback* cb;
  };
  void schedule(std::int32_t ms, AEECallback* cb);
  static void cancel(AEECallback* cb);
  bool runOne(std::uint32_t upTo);

  std::uint32_t now_ = 1000;
  std::uint64_t order_ = 0;
  std::vector<Entry> queue_;
  std::map<std::string, int, std::less<>> faults_;  // looked up without allocating
  std::map<std::string, int> live_;
};

}  // namespace enginetest
