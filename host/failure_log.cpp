/*
 * Counts failures per operation in a fixed table and writes a log line while an operation's count
 * is small, later only when it reaches a power of two.
 */
#include "host/failure_log.h"

#include <cstdio>
#include <cstring>

#include "host/debug_log.h"

namespace host {

namespace {

// n & (n - 1) clears the lowest set bit: 16 & 15 is 0, but 24 & 23 is 16.
bool powerOfTwo(std::uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

}  // namespace

// Slots fill from the front and are never freed, so the first empty one ends the search. The
// pointer is kept, not the text, so operation must outlive the log. Equal pointers skip the
// strcmp.
FailureLog::Counter& FailureLog::counterFor(const char* operation) {
  for (Counter& c : counters_) {
    if (c.operation == nullptr) {
      c.operation = operation;
      return c;
    }
    if (c.operation == operation || std::strcmp(c.operation, operation) == 0) return c;
  }
  return overflow_;
}

void FailureLog::report(const char* operation, FailureAnswer answer, int status,
                        const char* detail) {
  Counter& counter = counterFor(operation);
  // Stops at the maximum, as wrapping to 0 would log the first failures anew.
  if (counter.failures < UINT32_MAX) ++counter.failures;
  const std::uint32_t n = counter.failures;
  if (n > kFullyLogged && !powerOfTwo(n)) return;

  char what[32];
  switch (answer) {
    case FailureAnswer::kStatus: std::snprintf(what, sizeof what, "status %d", status); break;
    case FailureAnswer::kFalse: std::snprintf(what, sizeof what, "false"); break;
    case FailureAnswer::kNone: std::snprintf(what, sizeof what, "none"); break;
    case FailureAnswer::kZero: std::snprintf(what, sizeof what, "0"); break;
    case FailureAnswer::kHeight: std::snprintf(what, sizeof what, "height %d", status); break;
  }
  char note[96] = "";
  if (n == kFullyLogged) {
    std::snprintf(note, sizeof note, " (from now on only its 16th, 32nd, 64th, ... failure is logged)");
  } else if (n > kFullyLogged) {
    std::snprintf(note, sizeof note, " (failure %u)", static_cast<unsigned>(n));
  }
  char line[256];
  std::snprintf(line, sizeof line, "host: %s%s%s%s failed: %s%s", operation,
                detail != nullptr ? "(" : "", detail != nullptr ? detail : "",
                detail != nullptr ? ")" : "", what, note);
  log_.write(line);
}

}  // namespace host
