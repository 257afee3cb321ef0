// Reads an animated PNG back for the tests, checking what a decoder relies
// on: the signature, every chunk's CRC, the header, the animation chunk
// before the first image data, sequence numbers in order from 0, the frame
// count, and each frame's region inside the canvas. Frames are inflated
// with zlib, unfiltered and drawn onto the canvas, so each frame holds the
// whole picture as a viewer shows it. Only what the recorder writes is
// understood (8-bit RGB, dispose none, blend source); anything else is
// refused with the reason.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace apng_test {

struct Frame {
  int width = 0, height = 0, x = 0, y = 0;  // the region the frame's data covers
  std::uint32_t delayMs = 0;
  std::vector<std::uint8_t> canvas;  // RGB, the whole picture after this frame
};

struct Animation {
  int width = 0, height = 0;
  std::uint32_t declaredFrames = 0;
  std::uint32_t plays = 0;
  std::vector<Frame> frames;
  std::uint64_t totalMs() const;
};

std::optional<Animation> readApng(const std::filesystem::path& path, std::string* why);

}  // namespace apng_test
