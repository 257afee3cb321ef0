#include "frontends/recording/apng_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/colour.h"

namespace recording {

namespace {

// Data bytes per IDAT or fdAT chunk: one buffer of this size, whatever the
// frame's compressed size.
constexpr std::size_t kChunkData = 64 * 1024;
// out_ holds length, type and sequence number before the data, the CRC after.
constexpr std::size_t kDataOffset = 12;
// zlib's level 3: on the texture page 40% fewer instructions per frame
// than the default 6 for files 12% larger (docs/headless.md, Recording).
constexpr int kLevel = 3;

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Where the animation chunk's frame count and CRC are, filled in at the end:
// after the signature (8) and the header chunk (25), past length and type.
constexpr off_t kFrameCountOffset = 8 + 25 + 8;
constexpr off_t kAnimationCrcOffset = kFrameCountOffset + 8;

void put32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

void put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}

// Written as selects rather than branches, for the vectorised loop.
inline std::uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  const int bc = pb <= pc ? b : c;
  return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : bc);
}

bool pwriteAll(int fd, const std::uint8_t* data, std::size_t size, off_t at) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
    at += n;
  }
  return true;
}

}  // namespace

ApngWriter::ApngWriter(int width, int height)
    : width_(width),
      height_(height),
      row_(static_cast<std::size_t>(width) * 3),
      previous_(row_.size()),
      candidates_(5 * (row_.size() + 1)),
      out_(kDataOffset + kChunkData + 4) {
  // Fixed settings: the same frames give the same bytes.
  zipReady_ = deflateInit2(&zip_, kLevel, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
}

ApngWriter::~ApngWriter() {
  abandon();
  if (zipReady_) deflateEnd(&zip_);
}

bool ApngWriter::fail(const std::string& what) {
  if (error_.empty()) error_ = what;
  abandon();
  return false;
}

void ApngWriter::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool ApngWriter::writeAll(const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? std::strerror(errno) : "nothing written");
    data += n;
    size -= static_cast<std::size_t>(n);
    bytes_ += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool ApngWriter::writeChunk(const char type[4], const std::uint8_t* data, std::size_t size) {
  std::uint8_t head[8];
  put32(head, static_cast<std::uint32_t>(size));
  std::memcpy(head + 4, type, 4);
  uLong crc = crc32(0, head + 4, 4);
  // crc32 with no data answers its starting value, not the CRC so far.
  if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
  std::uint8_t tail[4];
  put32(tail, static_cast<std::uint32_t>(crc));
  return writeAll(head, 8) && writeAll(data, size) && writeAll(tail, 4);
}

bool ApngWriter::begin(int fd) {
  fd_ = fd;
  if (!zipReady_) return fail("zlib could not be set up");
  std::uint8_t header[13];
  put32(header, static_cast<std::uint32_t>(width_));
  put32(header + 4, static_cast<std::uint32_t>(height_));
  header[8] = 8;   // bits per sample
  header[9] = 2;   // RGB
  header[10] = 0;  // deflate
  header[11] = 0;  // the five adaptive filters
  header[12] = 0;  // not interlaced
  std::uint8_t animation[8];
  put32(animation, 0);      // frames: filled in by finish()
  put32(animation + 4, 0);  // plays: 0, for ever
  return writeAll(kSignature, sizeof kSignature) && writeChunk("IHDR", header, sizeof header) &&
         writeChunk("acTL", animation, sizeof animation);
}

bool ApngWriter::writeFrameControl(int width, int height, std::uint16_t delayMs) {
  std::uint8_t control[26];
  put32(control, sequence_++);
  put32(control + 4, static_cast<std::uint32_t>(width));
  put32(control + 8, static_cast<std::uint32_t>(height));
  put32(control + 12, 0);  // x
  put32(control + 16, 0);  // y
  put16(control + 20, delayMs);
  put16(control + 22, 1000);  // the delay is in milliseconds
  control[24] = 0;  // dispose: none, the next frame draws over this one
  control[25] = 0;  // blend: source, the frame's pixels replace what is there
  return writeChunk("fcTL", control, sizeof control);
}

// Sends out_'s data as one chunk once it is full (or, with flushAll, when
// anything is in it): IDAT for the first frame, fdAT after.
bool ApngWriter::writeCompressed(bool flushAll) {
  const std::size_t used = kChunkData - zip_.avail_out;
  if (used == 0 || (!flushAll && zip_.avail_out != 0)) return true;
  std::uint8_t* data = out_.data() + kDataOffset;
  std::uint8_t* start;
  std::size_t size;
  if (frames_ == 0) {
    start = out_.data() + 4;
    put32(start, static_cast<std::uint32_t>(used));
    std::memcpy(start + 4, "IDAT", 4);
    size = 8 + used;
  } else {
    start = out_.data();
    put32(start, static_cast<std::uint32_t>(used + 4));
    std::memcpy(start + 4, "fdAT", 4);
    put32(start + 8, sequence_++);
    size = 12 + used;
  }
  put32(data + used, static_cast<std::uint32_t>(
                         crc32(0, start + 4, static_cast<uInt>(size - 4))));
  zip_.next_out = data;
  zip_.avail_out = kChunkData;
  return writeAll(start, size + 4);
}

bool ApngWriter::deflateRow(const std::uint8_t* filtered, std::size_t size) {
  zip_.next_in = const_cast<Bytef*>(filtered);
  zip_.avail_in = static_cast<uInt>(size);
  while (zip_.avail_in > 0) {
    if (deflate(&zip_, Z_NO_FLUSH) == Z_STREAM_ERROR) return fail("zlib failed");
    if (!writeCompressed(false)) return false;
  }
  return true;
}

// The row as RGB, then under each filter; the filter with the smallest sum
// of the bytes taken as signed goes first in candidates_ (PNG's usual
// choice). One plain loop per filter, so the compiler can vectorise them.
void ApngWriter::filterRow(const std::uint16_t* pixels) {
  std::uint8_t* const row = row_.data();
  const std::uint8_t* const up = previous_.data();
  for (int x = 0; x < width_; ++x) {
    const std::uint32_t rgb = host::rgb565ToXrgb(pixels[x]);
    row[x * 3] = static_cast<std::uint8_t>(rgb >> 16);
    row[x * 3 + 1] = static_cast<std::uint8_t>(rgb >> 8);
    row[x * 3 + 2] = static_cast<std::uint8_t>(rgb);
  }
  const std::size_t n = row_.size();
  const std::size_t stride = n + 1;
  std::uint8_t* out[5];
  for (int f = 0; f < 5; ++f) {
    out[f] = candidates_.data() + f * stride;
    out[f][0] = static_cast<std::uint8_t>(f);
    ++out[f];
  }
  const std::size_t lead = std::min<std::size_t>(3, n);  // the first pixel has no left neighbour
  for (std::size_t i = 0; i < n; ++i) out[0][i] = row[i];
  for (std::size_t i = 0; i < lead; ++i) out[1][i] = row[i];
  for (std::size_t i = lead; i < n; ++i) out[1][i] = static_cast<std::uint8_t>(row[i] - row[i - 3]);
  for (std::size_t i = 0; i < n; ++i) out[2][i] = static_cast<std::uint8_t>(row[i] - up[i]);
  for (std::size_t i = 0; i < lead; ++i) out[3][i] = static_cast<std::uint8_t>(row[i] - up[i] / 2);
  for (std::size_t i = lead; i < n; ++i)
    out[3][i] = static_cast<std::uint8_t>(row[i] - ((row[i - 3] + up[i]) >> 1));
  for (std::size_t i = 0; i < lead; ++i) out[4][i] = static_cast<std::uint8_t>(row[i] - up[i]);
  for (std::size_t i = lead; i < n; ++i)
    out[4][i] = static_cast<std::uint8_t>(row[i] - paeth(row[i - 3], up[i], up[i - 3]));
  std::uint32_t bestSum = UINT32_MAX;
  int best = 0;
  for (int f = 0; f < 5; ++f) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
      sum += static_cast<std::uint32_t>(std::abs(static_cast<std::int8_t>(out[f][i])));
    }
    if (sum < bestSum) {
      bestSum = sum;
      best = f;
    }
  }
  if (best != 0) std::memcpy(candidates_.data(), candidates_.data() + best * stride, stride);
  row_.swap(previous_);
}

bool ApngWriter::addFrame(const std::uint16_t* pixels, std::uint16_t delayMs) {
  if (fd_ < 0) return false;
  if (!writeFrameControl(width_, height_, delayMs)) return false;
  if (deflateReset(&zip_) != Z_OK) return fail("zlib failed");
  zip_.next_out = out_.data() + kDataOffset;
  zip_.avail_out = kChunkData;
  std::fill(previous_.begin(), previous_.end(), 0);  // the row above the first is zeros
  for (int y = 0; y < height_; ++y) {
    filterRow(pixels + static_cast<std::size_t>(y) * width_);
    if (!deflateRow(candidates_.data(), row_.size() + 1)) return false;
  }
  int status;
  do {
    status = deflate(&zip_, Z_FINISH);
    if (status == Z_STREAM_ERROR) return fail("zlib failed");
    if (!writeCompressed(status == Z_STREAM_END)) return false;
  } while (status != Z_STREAM_END);
  firstPixel_ = pixels[0];
  ++frames_;
  return true;
}

bool ApngWriter::addHold(std::uint16_t delayMs) {
  if (fd_ < 0 || frames_ == 0) return false;
  if (!writeFrameControl(1, 1, delayMs)) return false;
  const std::uint32_t rgb = host::rgb565ToXrgb(firstPixel_);
  std::uint8_t pixel[4] = {0, static_cast<std::uint8_t>(rgb >> 16),
                           static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
  if (deflateReset(&zip_) != Z_OK) return fail("zlib failed");
  zip_.next_out = out_.data() + kDataOffset;
  zip_.avail_out = kChunkData;
  zip_.next_in = pixel;
  zip_.avail_in = sizeof pixel;
  if (deflate(&zip_, Z_FINISH) != Z_STREAM_END) return fail("zlib failed");
  if (!writeCompressed(true)) return false;
  ++frames_;
  return true;
}

bool ApngWriter::rewind(const Mark& mark) {
  if (fd_ < 0) return false;
  if (::ftruncate(fd_, static_cast<off_t>(mark.bytes)) != 0 ||
      ::lseek(fd_, static_cast<off_t>(mark.bytes), SEEK_SET) < 0)
    return fail(std::strerror(errno));
  bytes_ = mark.bytes;
  sequence_ = mark.sequence;
  frames_ = mark.frames;
  return true;
}

bool ApngWriter::finish() {
  if (fd_ < 0) return false;
  if (!writeChunk("IEND", nullptr, 0)) return false;
  std::uint8_t animation[12];
  std::memcpy(animation, "acTL", 4);
  put32(animation + 4, frames_);
  put32(animation + 8, 0);
  std::uint8_t crc[4];
  put32(crc, static_cast<std::uint32_t>(crc32(0, animation, sizeof animation)));
  if (!pwriteAll(fd_, animation + 4, 4, kFrameCountOffset) ||
      !pwriteAll(fd_, crc, 4, kAnimationCrcOffset))
    return fail(std::strerror(errno));
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return fail(std::strerror(errno));
  return true;
}

}  // namespace recording
