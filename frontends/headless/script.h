// The headless script: one command a line, '#' starts a comment. Parsed
// whole before anything runs, so an error stops the run before it starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace headless {

// The most one command may ask for: an hour of virtual time, and as many
// presses as a handset's repeating key gives in more than a day.
constexpr std::uint32_t kMaxWaitMs = 3600000;
constexpr std::uint32_t kMaxKeyPresses = 1000000;

struct Command {
  enum class Kind { Key, Event, Wait, Shot, State, Fail };
  Kind kind = Kind::State;
  int line = 0;
  std::uint16_t code = 0;    // Key: key code; Event: event code
  std::uint16_t first = 0;   // Event
  std::uint32_t second = 0;  // Event
  std::uint32_t count = 1;   // Key: presses; Wait: milliseconds
  std::string file;          // Shot
  std::string operation;     // Fail: the fault table's name; empty: clear every fault
  int status = 1;            // Fail
  bool always = false;       // Fail: every call, not only the next
};

struct ScriptError {
  int line;
  std::string message;
};

// The commands, or the first error with its line number.
std::optional<std::vector<Command>> parseScript(const std::string& text, ScriptError* error);

}  // namespace headless
