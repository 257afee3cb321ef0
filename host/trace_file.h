// The call trace as a file of JSON lines, one call a line, written
// buffered. The file is opened like every output file (no link followed,
// only a regular file emptied); the first open or write error is kept.
#pragma once

#include <cstdio>
#include <string>

#include "host/frame_calls.h"

namespace host {

class TraceFile : public CallListener {
 public:
  explicit TraceFile(const std::string& path);
  ~TraceFile() override;
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  void onCall(const TraceCall& call) override;
  // Flushes and closes the file; later calls are not written.
  void close();
  bool open() const { return file_ != nullptr; }

  // Empty while every line reached the file, else the first error
  // ("/dev/full cannot be written: No space left on device").
  const std::string& error() const { return error_; }

 private:
  void noteError(const char* what, int errorNumber);

  std::string path_;
  std::FILE* file_ = nullptr;
  std::string error_;
};

// One call as its JSON line, without the line end.
void writeTraceLine(std::FILE* out, const TraceCall& call);

}  // namespace host
