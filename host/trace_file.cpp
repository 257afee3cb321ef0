/*
 * Writes each traced call as a JSON line through a buffered stdio stream. The first failure in
 * opening, writing or closing is kept in error_, and onCall writes nothing once it is set. Because
 * of the buffer a full disk may show only in close, so error() is final only after that.
 */
#include "host/trace_file.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "host/output_file.h"

namespace host {

namespace {
constexpr std::size_t kBufferBytes = 1 << 16;
}

TraceFile::TraceFile(const std::string& path) : path_(path) {
  std::string why;
  const int fd = openOutputFile(path_, &why);
  if (fd < 0) {
    error_ = why;  // "cannot write PATH: reason"
    return;
  }
  file_ = fdopen(fd, "w");
  if (file_ == nullptr) {
    // errno is read before ::close, which may overwrite it. The descriptor is still ours to close,
    // as fdopen did not take it over.
    noteError("cannot be opened", errno);
    ::close(fd);
    return;
  }
  std::setvbuf(file_, nullptr, _IOFBF, kBufferBytes);
}

TraceFile::~TraceFile() { close(); }

void TraceFile::noteError(const char* what, int errorNumber) {
  if (!error_.empty()) return;
  error_ = path_ + " " + what + (errorNumber != 0 ? std::string(": ") + std::strerror(errorNumber) : "");
}

void writeTraceLine(std::FILE* out, const TraceCall& call) {
  // args, out and result go in as they are, so they must already be JSON; empty args become {}.
  std::fprintf(out, "{\"frame\":%llu,\"timeMs\":%llu,\"interface\":\"%s\",\"op\":\"%s\",\"args\":%s",
               static_cast<unsigned long long>(call.frame),
               static_cast<unsigned long long>(call.timeMs), call.interfaceName, call.operation,
               call.args[0] != '\0' ? call.args.data() : "{}");
  if (call.out[0] != '\0') std::fprintf(out, ",\"out\":%s", call.out.data());
  if (call.resultKey != nullptr) std::fprintf(out, ",\"%s\":%s", call.resultKey, call.result.data());
  std::fputc('}', out);
}

void TraceFile::onCall(const TraceCall& call) {
  if (file_ == nullptr || !error_.empty()) return;
  // Cleared so that a failure is not reported with a stale reason; noteError adds no reason for 0.
  errno = 0;
  writeTraceLine(file_, call);
  if (std::fputc('\n', file_) == EOF || std::ferror(file_)) noteError("cannot be written", errno);
}

void TraceFile::close() {
  if (file_ == nullptr) return;
  errno = 0;
  const bool flushed = std::fflush(file_) == 0 && !std::ferror(file_);
  if (!flushed) noteError("cannot be written", errno);
  if (std::fclose(file_) != 0) noteError("cannot be written", errno);
  file_ = nullptr;
}

}  // namespace host
