// Recording the handset screen to an animated PNG: one frame per picture,
// shown for the time until the screen next changed (on the handset's
// clock, virtual or real). Updates that leave the screen as it was only
// lengthen the picture's time; a picture replaced at the same millisecond
// was never on screen for any time and is dropped. Each picture is written
// when the next one comes (its time is known then), so only one picture is
// held. Limits on frames and bytes end the recording with a valid file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontends/recording/apng_writer.h"
#include "frontends/recording/recording_limits.h"

namespace recording {

class ScreenRecorder {
 public:
  ScreenRecorder(int width, int height);

  // Starts writing to fd (a regular file, empty: host/output_file.h), shown
  // in messages as `name`, with `screen` as the first picture from nowMs.
  // False with *error set (the file is closed).
  bool start(int fd, const std::string& name, const std::uint16_t* screen, std::uint32_t nowMs,
             Limits limits, std::string* error);
  // The screen was updated at nowMs.
  void update(const std::uint16_t* screen, std::uint32_t nowMs);
  // Ends the recording at nowMs and finishes the file. True when the file
  // is complete (also when a limit had already ended it); false with
  // *error set when a write failed.
  bool stop(std::uint32_t nowMs, std::string* error);

  bool recording() const { return writer_ != nullptr; }
  // A message, once, when a limit ended the recording or a write failed
  // while recording; empty otherwise.
  std::string takeNotice();
  // True when a write failed during the last recording (its file is not
  // a valid image).
  bool failed() const { return !writeError_.empty(); }
  // What the last (or current) recording holds so far.
  std::uint32_t frames() const { return frames_; }
  std::uint64_t recordedMs() const { return recordedMs_; }
  const std::string& name() const { return name_; }

 private:
  // Writes the held picture for ms; false when the recording ended.
  bool emit(std::uint64_t ms);
  bool emitOne(bool whole, std::uint16_t ms);
  bool finishAtLimit(const std::string& what);
  bool failWrite();

  int width_, height_;
  std::vector<std::uint16_t> held_;  // the picture on screen since heldSince_
  std::uint32_t heldSince_ = 0;
  std::unique_ptr<ApngWriter> writer_;
  Limits limits_;
  std::string name_;
  std::string notice_;
  std::string writeError_;
  std::uint32_t frames_ = 0;
  std::uint64_t recordedMs_ = 0;
};

}  // namespace recording
