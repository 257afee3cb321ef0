// An animated PNG written frame by frame to an open file. Frames are the
// handset's RGB565 pixels as 8-bit RGB (as the PNG screenshots are), each
// filtered and deflated while it is written, in chunks of at most 64 KiB:
// memory stays a few rows and one chunk whatever the screen size and the
// length of the animation. The frame count is filled in when the file is
// finished, so the file is a valid image only after finish().
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace recording {

class ApngWriter {
 public:
  // Where the file stood before a frame, to take the frame back.
  struct Mark {
    std::uint64_t bytes;
    std::uint32_t sequence;
    std::uint32_t frames;
  };

  // The bytes finish() adds: the IEND chunk.
  static constexpr std::uint64_t kEndBytes = 12;

  ApngWriter(int width, int height);
  ~ApngWriter();
  ApngWriter(const ApngWriter&) = delete;
  ApngWriter& operator=(const ApngWriter&) = delete;

  // Takes fd (a regular file, empty, from host/output_file.h) and writes the
  // signature, the header and the animation chunk. False with error() set.
  bool begin(int fd);
  // A whole picture, shown for delayMs.
  bool addFrame(const std::uint16_t* pixels, std::uint16_t delayMs);
  // The last picture shown delayMs longer: a 1x1 frame repeating its top
  // left pixel (a delay is 16 bits, so a still picture of more than 65.5 s
  // takes more than one frame).
  bool addHold(std::uint16_t delayMs);
  // Cuts the file back to the mark (a frame that went past a size limit).
  bool rewind(const Mark& mark);
  // Writes the end, the frame count, and closes the file.
  bool finish();
  // Closes the file as it is (after an error).
  void abandon();

  Mark mark() const { return {bytes_, sequence_, frames_}; }
  std::uint64_t bytes() const { return bytes_; }
  std::uint32_t frames() const { return frames_; }
  const std::string& error() const { return error_; }

 private:
  bool writeAll(const std::uint8_t* data, std::size_t size);
  bool writeChunk(const char type[4], const std::uint8_t* data, std::size_t size);
  bool writeFrameControl(int width, int height, std::uint16_t delayMs);
  bool writeCompressed(bool flushAll);
  bool deflateRow(const std::uint8_t* filtered, std::size_t size);
  void filterRow(const std::uint16_t* pixels);
  bool fail(const std::string& what);

  int width_, height_;
  int fd_ = -1;
  std::uint64_t bytes_ = 0;
  std::uint32_t sequence_ = 0;  // shared by the frame-control and frame-data chunks
  std::uint32_t frames_ = 0;
  std::uint16_t firstPixel_ = 0;  // of the last whole frame, for addHold
  z_stream zip_{};
  bool zipReady_ = false;
  std::vector<std::uint8_t> row_, previous_;  // this and the row above, RGB
  std::vector<std::uint8_t> candidates_;      // the row under each of the five filters
  std::vector<std::uint8_t> out_;             // a data chunk being filled
  std::string error_;
};

}  // namespace recording
