// The headless script: one command a line, '#' starts a comment. Parsed
// whole before anything runs, so an error stops the run before it starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontends/recording/recording_limits.h"

namespace headless {

// The most one command may ask for: an hour of virtual time, as many
// presses as a handset's repeating key gives in more than a day, and the
// recorder's own frame limit for one recording.
constexpr std::uint32_t kMaxWaitMs = 3600000;
constexpr std::uint32_t kMaxKeyPresses = 1000000;
constexpr std::uint32_t kMaxRecordFrames = recording::kDefaultLimits.maxFrames;

struct Command {
  enum class Kind { Key, Event, Wait, Shot, State, Fail, Record, RecordStop };
  Kind kind = Kind::State;
  int line = 0;
  std::uint16_t code = 0;    // Key: key code; Event: event code
  std::uint16_t first = 0;   // Event
  std::uint32_t second = 0;  // Event
  std::uint32_t count = 1;   // Key: presses; Wait: milliseconds; Record: the most frames
  std::string file;          // Shot, Record
  std::string operation;     // Fail: the fault table's name; empty: clear every fault
  int status = 1;            // Fail
  bool always = false;       // Fail: every call, not only the next
};

struct ScriptError {
  int line;
  std::string message;
};

// The commands, or the first error with its line number. `record` while
// recording and `record stop` while not are errors too.
std::optional<std::vector<Command>> parseScript(const std::string& text, ScriptError* error);

}  // namespace headless
