#include "host/debug_log.h"

#include <cerrno>
#include <cstring>

namespace host {

DebugLog::DebugLog(const std::string& path, bool toStderr) : path_(path), toStderr_(toStderr) {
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

void DebugLog::write(const char* line) {
  std::size_t n = std::strlen(line);
  while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) --n;
  if (lines_.size() >= kKeptLines) {
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(kKeptLines / 2));
  }
  lines_.emplace_back(line, n);
  // A log file that could not be opened falls back to standard error.
  std::FILE* out = file_ != nullptr ? file_ : (toStderr_ || !path_.empty() ? stderr : nullptr);
  if (out != nullptr) {
    errno = 0;
    const bool written = std::fwrite(line, 1, n, out) == n && std::fputc('\n', out) != EOF;
    const bool flushed = std::fflush(out) == 0;
    if (!written || !flushed) noteError("cannot be written", errno);
  }
}

}  // namespace host
