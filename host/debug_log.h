// The debug log: every line the applet, the engine or the host prints,
// written to standard error or a file and kept in memory for tests. Memory
// keeps the most recent lines only, so a handset left running (an applet
// printing on every frame) does not grow without end.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace host {

class DebugLog {
 public:
  // Lines kept in memory; when full, the older half goes.
  static constexpr std::size_t kKeptLines = 1u << 16;

  // An empty path writes to standard error when toStderr is set; so does a
  // file that cannot be opened.
  DebugLog(const std::string& path, bool toStderr);
  ~DebugLog();
  DebugLog(const DebugLog&) = delete;
  DebugLog& operator=(const DebugLog&) = delete;

  bool opened() const { return path_.empty() || file_ != nullptr; }
  void write(const char* line);
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

  // Why lines did not all reach their file or standard error: the first
  // open, write or flush error ("/dev/full: No space left on device");
  // empty while none happened.
  const std::string& error() const { return error_; }

 private:
  void noteError(const char* what, int errorNumber);

  std::string path_;
  std::FILE* file_ = nullptr;
  bool toStderr_;
  std::vector<std::string> lines_;
  std::string error_;
};

}  // namespace host
