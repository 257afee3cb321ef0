// The headless script: one command a line, '#' starts a comment. Parsed
// whole before anything runs, so an error stops the run before it starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace headless {

struct Command {
  enum class Kind { Key, Event, Wait, Shot, State };
  Kind kind = Kind::State;
  int line = 0;
  std::uint16_t code = 0;    // Key: key code; Event: event code
  std::uint16_t first = 0;   // Event
  std::uint32_t second = 0;  // Event
  std::uint32_t count = 1;   // Key: presses; Wait: milliseconds
  std::string file;          // Shot
};

struct ScriptError {
  int line;
  std::string message;
};

// The commands, or the first error with its line number.
std::optional<std::vector<Command>> parseScript(const std::string& text, ScriptError* error);

}  // namespace headless
