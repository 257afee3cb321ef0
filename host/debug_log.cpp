/*
 * Strips the line end, then hands each line to memory, the file and the terminal in turn,
 * remembering the first failure.
 */
#include "host/debug_log.h"

#include <cerrno>
#include <cstring>

namespace host {

DebugLog::DebugLog(const std::string& path, bool toStderr, bool verbose)
    : path_(path), terminal_(toStderr ? stderr : nullptr, verbose) {
  if (path_.empty()) return;
  file_ = std::fopen(path_.c_str(), "w");
  if (file_ == nullptr) noteError("cannot be opened", errno);
}

void DebugLog::noteError(const char* what, int errorNumber) {
  if (!error_.empty()) return;  // the first one says why
  error_ = (path_.empty() ? std::string("standard error") : path_) + " " + what +
           (errorNumber != 0 ? std::string(": ") + std::strerror(errorNumber) : std::string());
}

DebugLog::~DebugLog() {
  if (file_ != nullptr) std::fclose(file_);
}

void DebugLog::write(const char* line, LogSource source) {
  std::size_t n = std::strlen(line);
  while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) --n;
  if (lines_.size() >= kKeptLines) {
    // At 65536 lines the oldest 32768 go together, so the shifting is not paid on each write.
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(kKeptLines / 2));
  }
  lines_.emplace_back(line, n);
  if (file_ != nullptr) {
    // Cleared so that a failure which sets no errno is not explained by a stale one; noteError
    // leaves out the reason for 0.
    errno = 0;
    const bool written = std::fwrite(line, 1, n, file_) == n && std::fputc('\n', file_) != EOF;
    const bool flushed = std::fflush(file_) == 0;
    if (!written || !flushed) noteError("cannot be written", errno);
  }
  errno = 0;
  // The terminal's errors count while it is the only place the lines go.
  if (!terminal_.write(line, n, source) && path_.empty()) noteError("cannot be written", errno);
}

}  // namespace host
