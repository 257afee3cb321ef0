#include "host/debug_log.h"

#include <cstring>

namespace host {

DebugLog::DebugLog(const std::string& path, bool toStderr) : path_(path), toStderr_(toStderr) {
  if (!path_.empty()) file_ = std::fopen(path_.c_str(), "w");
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
    std::fwrite(line, 1, n, out);
    std::fputc('\n', out);
    std::fflush(out);
  }
}

}  // namespace host
