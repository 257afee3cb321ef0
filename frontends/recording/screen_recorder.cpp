/*
 * Turns screen updates into timed frames, running one picture behind: update() compares the new
 * screen with held_ and, on a change, has emit() write the held picture for the time it was up
 * before holding the new one. emit() splits that time into frames and emitOne() passes each to the
 * ApngWriter and applies the limits. A non-null writer_ means a recording is running. Reaching a
 * limit or failing a write resets it inside emit(), so callers must look at emit()'s result or at
 * writer_ before using the writer again.
 */
#include "frontends/recording/screen_recorder.h"

#include <algorithm>
#include <cstring>

namespace recording {

ScreenRecorder::ScreenRecorder(int width, int height)
    : width_(width), height_(height) {}

bool ScreenRecorder::start(int fd, const std::string& name, const std::uint16_t* screen,
                           std::uint32_t nowMs, Limits limits, std::string* error) {
  // Clears what the last recording left, so frames(), failed() and takeNotice() speak of this one.
  name_ = name;
  notice_.clear();
  writeError_.clear();
  frames_ = 0;
  recordedMs_ = 0;
  limits_ = limits;
  // A fresh writer each time, because begin() does not reset its byte, sequence and frame counts.
  writer_ = std::make_unique<ApngWriter>(width_, height_);
  if (!writer_->begin(fd)) {
    *error = "cannot write " + name + ": " + writer_->error();
    writer_.reset();
    return false;
  }
  held_.resize(static_cast<std::size_t>(width_) * height_);  // once: no memory until a recording
  std::copy(screen, screen + held_.size(), held_.begin());
  heldSince_ = nowMs;
  return true;
}

void ScreenRecorder::update(const std::uint16_t* screen, std::uint32_t nowMs) {
  if (!writer_) return;
  // An unchanged screen leaves heldSince_ alone, so the held picture's time keeps growing.
  if (std::memcmp(screen, held_.data(), held_.size() * sizeof held_[0]) == 0) return;
  // Unsigned difference: right across the 32-bit clock's wrap.
  const std::uint32_t elapsed = nowMs - heldSince_;
  // With no time elapsed the held picture is overwritten unwritten: pictures at 100 and 100 ms,
  // then a change at 140, give one frame of 40 ms showing the second.
  if (elapsed > 0 && !emit(elapsed)) return;
  std::copy(screen, screen + held_.size(), held_.begin());
  heldSince_ = nowMs;
}

bool ScreenRecorder::stop(std::uint32_t nowMs, std::string* error) {
  if (writer_) {
    const std::uint32_t elapsed = nowMs - heldSince_;
    // A file needs one frame, even for a recording of no time. emit()
    // finishes the file itself when a limit is reached.
    if (elapsed > 0 || writer_->frames() == 0) emit(elapsed);
    // Tested again because emit() may have ended the recording and reset writer_.
    if (writer_ && !writer_->finish()) failWrite();
    writer_.reset();
  }
  // Also reports a write that failed earlier, during an update().
  if (failed()) {
    *error = writeError_;
    return false;
  }
  return true;
}

std::string ScreenRecorder::takeNotice() {
  std::string notice;
  notice.swap(notice_);
  return notice;
}

// A frame's delay is 16 bits, so 150000 ms becomes a whole frame of 65535 ms and holds of 65535
// and 18930 ms. The loop body runs before the test so that 0 ms still writes one frame.
bool ScreenRecorder::emit(std::uint64_t ms) {
  bool whole = true;
  do {
    const auto part = static_cast<std::uint16_t>(std::min<std::uint64_t>(ms, 0xFFFF));
    if (!emitOne(whole, part)) return false;
    whole = false;
    ms -= part;
  } while (ms > 0);
  return true;
}

bool ScreenRecorder::emitOne(bool whole, std::uint16_t ms) {
  // Holds count as frames too, so one long still picture can use up several.
  if (writer_->frames() >= limits_.maxFrames) {
    return finishAtLimit(std::to_string(limits_.maxFrames) + " frames");
  }
  const ApngWriter::Mark mark = writer_->mark();
  const bool written = whole ? writer_->addFrame(held_.data(), ms) : writer_->addHold(ms);
  if (!written) return failWrite();
  // The first frame is always kept: a file holds at least one.
  if (writer_->frames() > 1 && writer_->bytes() + ApngWriter::kEndBytes > limits_.maxBytes) {
    // Takes back the frame just written. The totals below are not yet raised, so the notice counts
    // only what stays in the file.
    if (!writer_->rewind(mark)) return failWrite();
    return finishAtLimit(std::to_string(limits_.maxBytes) + " bytes");
  }
  frames_ = writer_->frames();
  recordedMs_ += ms;
  return true;
}

// Returns false because the recording is over, but leaves writeError_ empty, so a later stop()
// still succeeds.
bool ScreenRecorder::finishAtLimit(const std::string& what) {
  if (!writer_->finish()) return failWrite();
  writer_.reset();
  notice_ = "recording " + name_ + " stopped at its limit of " + what + " (" +
            std::to_string(frames_) + " frames, " + std::to_string(recordedMs_) + " ms)";
  return false;
}

// The message is copied out first, since the reset destroys the writer that holds it.
bool ScreenRecorder::failWrite() {
  writeError_ = "cannot write " + name_ + ": " + writer_->error();
  writer_->abandon();
  writer_.reset();
  notice_ = "recording stopped: " + writeError_;
  return false;
}

}  // namespace recording
