// The debug log: every line the applet, the engine or the host prints,
// written whole to a file, shown on the terminal as host/log_terminal.h
// says, and kept in memory for tests. Memory keeps the most recent lines
// only, so a handset left running (an applet printing on every frame) does
// not grow without end.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "host/log_terminal.h"

namespace host {

class DebugLog {
 public:
  // Lines kept in memory; when full, the older half goes.
  static constexpr std::size_t kKeptLines = 1u << 16;

  // path: the log file, every line as written; empty: none. toStderr: the
  // terminal (standard error) shows the lines too, the applet's only when
  // verbose.
  DebugLog(const std::string& path, bool toStderr, bool verbose = false);
  ~DebugLog();
  DebugLog(const DebugLog&) = delete;
  DebugLog& operator=(const DebugLog&) = delete;

  bool opened() const { return path_.empty() || file_ != nullptr; }
  void write(const char* line, LogSource source = LogSource::kHandset);
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }
  LogTerminal& terminal() { return terminal_; }

  // Why lines did not all reach their file (or, without one, standard
  // error): the first open, write or flush error ("/dev/full: No space
  // left on device"); empty while none happened.
  const std::string& error() const { return error_; }

 private:
  void noteError(const char* what, int errorNumber);

  std::string path_;
  std::FILE* file_ = nullptr;
  LogTerminal terminal_;
  std::vector<std::string> lines_;
  std::string error_;
};

}  // namespace host
