// The debug-log lines for platform and engine calls that answered the
// applet with a failure: "host: NAME failed: status 2". A call failing on
// every frame would fill the log, so each operation's first few failures
// are logged in full and after that only its 16th, 32nd, 64th, ... one.
#pragma once

#include <array>
#include <cstdint>

namespace host {

class DebugLog;

// How an operation answers a failure.
enum class FailureAnswer {
  kStatus,  // a non-zero status
  kFalse,   // false
  kNone,    // no object
  kZero,    // a count of 0
  kHeight,  // a line height of 0 or less
};

class FailureLog {
 public:
  // Failures of one operation logged before only powers of two are.
  static constexpr std::uint32_t kFullyLogged = 8;

  explicit FailureLog(DebugLog& log) : log_(log) {}

  // operation: its platform name; detail (or none): what it was asked,
  // e.g. "0x01013A83"; status is used with kStatus only.
  void report(const char* operation, FailureAnswer answer, int status,
              const char* detail = nullptr);

 private:
  struct Counter {
    const char* operation = nullptr;
    std::uint32_t failures = 0;
  };
  // More operations than exist; a full table counts the rest together.
  static constexpr std::size_t kCounters = 160;

  Counter& counterFor(const char* operation);

  DebugLog& log_;
  std::array<Counter, kCounters> counters_{};
  Counter overflow_{};
};

}  // namespace host
