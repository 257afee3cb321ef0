// The debug log as the terminal shows it. The handset's own lines (the
// host's and the engine's errors and warnings) always appear; the applet's
// lines, which come on every event, only when verbose, and then every line
// carries the event the applet was handling, decoded by the host:
//   [EVT_KEY AVK_DOWN] Event: 256, wParam: 57394
// The log file and the lines kept in memory never get the prefix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace host {

// Who wrote a line.
enum class LogSource {
  kHandset,  // the host or the engine
  kApplet,   // the applet's debug print
};

class LogTerminal {
 public:
  // out: nullptr for no terminal at all.
  LogTerminal(std::FILE* out, bool verbose) : out_(out), verbose_(verbose) {}

  bool verbose() const { return verbose_; }
  // Whether a line of source reaches the terminal.
  bool shows(LogSource source) const;
  // Writes it (n characters, no newline) with its prefix; false when the
  // terminal could not take it. Nothing is allocated.
  bool write(const char* line, std::size_t n, LogSource source);

  // The event being delivered to the applet while one is; events sent from
  // inside an event nest.
  struct Event {
    bool active = false;
    std::uint16_t code = 0;
    std::uint16_t first = 0;
  };
  Event swapEvent(Event next);

 private:
  std::FILE* out_;
  bool verbose_;
  Event event_;
};

// Marks the event being delivered for as long as it lives.
class DeliveringEvent {
 public:
  DeliveringEvent(LogTerminal& terminal, std::uint16_t code, std::uint16_t first)
      : terminal_(terminal), previous_(terminal.swapEvent({true, code, first})) {}
  ~DeliveringEvent() { terminal_.swapEvent(previous_); }
  DeliveringEvent(const DeliveringEvent&) = delete;
  DeliveringEvent& operator=(const DeliveringEvent&) = delete;

 private:
  LogTerminal& terminal_;
  LogTerminal::Event previous_;
};

}  // namespace host
