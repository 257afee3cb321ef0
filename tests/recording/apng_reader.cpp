/*
 * Walks a PNG file chunk by chunk and rebuilds each animation frame as a full RGB canvas. A
 * chunk's CRC is checked before its type is acted on. An fcTL opens a frame, IDAT or fdAT chunks
 * append its compressed bytes, and the next fcTL or the end of the file closes it. Closing
 * inflates the bytes, undoes the row filters and pastes the region over the previous canvas, so
 * bad frame data is reported only at that later point. The first broken rule ends the read with a
 * reason and no animation.
 */
#include "tests/recording/apng_reader.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace apng_test {

namespace {

// PNG stores integers high byte first. The high bytes are widened before the shift, so a first
// byte of 0x80 or more does not run into the sign bit of an int.
std::uint32_t get32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// Picks the neighbour closest to a + b - c, with ties going to a, then b. For a = 10, b = 20, c =
// 15 the estimate is 15, the distances are 5, 5 and 0, and c is returned.
int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

bool inflateAll(const std::vector<std::uint8_t>& in, std::size_t expected,
                std::vector<std::uint8_t>* out) {
  // The spare byte exposes a stream that is too long: one extra byte gives size == expected + 1,
  // which the final comparison refuses, and anything longer makes uncompress fail.
  out->assign(expected + 1, 0);
  uLongf size = static_cast<uLongf>(out->size());
  if (uncompress(out->data(), &size, in.data(), static_cast<uLong>(in.size())) != Z_OK) return false;
  out->resize(size);
  return size == expected;
}

// Unfiltered RGB rows of a w x h region.
bool unfilter(const std::vector<std::uint8_t>& data, int w, int h, std::vector<std::uint8_t>* rgb) {
  const std::size_t stride = static_cast<std::size_t>(w) * 3;
  rgb->assign(stride * h, 0);
  for (int y = 0; y < h; ++y) {
    // Each input row carries a filter byte ahead of its pixels, so input advances by stride + 1
    // and output by stride: 7 and 6 bytes for a width of 2.
    const std::uint8_t* in = data.data() + y * (stride + 1);
    std::uint8_t* row = rgb->data() + y * stride;
    const std::uint8_t* up = y > 0 ? row - stride : nullptr;
    for (std::size_t i = 0; i < stride; ++i) {
      // Neighbours outside the region count as zero. The left one is 3 bytes back, a whole RGB
      // pixel, and is read from the output because the filters work on decoded values.
      const int a = i >= 3 ? row[i - 3] : 0, b = up ? up[i] : 0, c = up && i >= 3 ? up[i - 3] : 0;
      int predictor;
      switch (in[0]) {
        case 0: predictor = 0; break;
        case 1: predictor = a; break;
        case 2: predictor = b; break;
        case 3: predictor = (a + b) / 2; break;
        case 4: predictor = paeth(a, b, c); break;
        default: return false;
      }
      // The cast keeps the sum modulo 256, as PNG filters require: 200 + 100 becomes 44.
      row[i] = static_cast<std::uint8_t>(in[i + 1] + predictor);
    }
  }
  return true;
}

}  // namespace

std::uint64_t Animation::totalMs() const {
  std::uint64_t sum = 0;
  for (const Frame& f : frames) sum += f.delayMs;
  return sum;
}

std::optional<Animation> readApng(const std::filesystem::path& path, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
  const auto bad = [&](const std::string& reason) -> std::optional<Animation> {
    *why = reason;
    return std::nullopt;
  };
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return bad("no PNG signature");

  Animation a;
  bool haveHeader = false, haveAnimation = false, ended = false, sawImageData = false;
  std::uint32_t nextSequence = 0;
  Frame pending;
  bool framePending = false;
  std::vector<std::uint8_t> data;
  // Returns true when no frame is open, so the first fcTL can call it too. On failure nothing is
  // appended, which leaves a.frames.size() as the index of the bad frame for the message.
  const auto finishFrame = [&]() -> bool {
    if (!framePending) return true;
    framePending = false;
    std::vector<std::uint8_t> raw, rgb;
    if (!inflateAll(data, static_cast<std::size_t>(pending.height) * (pending.width * 3 + 1), &raw) ||
        !unfilter(raw, pending.width, pending.height, &rgb))
      return false;
    // A frame may cover only part of the picture, so it starts from a copy of the previous canvas,
    // or from black for the first one.
    pending.canvas = a.frames.empty() ? std::vector<std::uint8_t>(
                                            static_cast<std::size_t>(a.width) * a.height * 3, 0)
                                      : a.frames.back().canvas;
    for (int y = 0; y < pending.height; ++y) {
      std::memcpy(pending.canvas.data() + ((pending.y + y) * a.width + pending.x) * 3,
                  rgb.data() + y * pending.width * 3, static_cast<std::size_t>(pending.width) * 3);
    }
    a.frames.push_back(std::move(pending));
    // Both are reset after the move, so the next frame's stream does not start with this one's
    // bytes.
    pending = Frame{};
    data.clear();
    return true;
  };

  std::size_t at = 8;
  while (at < file.size()) {
    if (ended) return bad("data after IEND");
    // Length, type and CRC take 4 bytes each, so even an empty chunk needs 12. Passing this check
    // also keeps the subtraction in the next one from wrapping.
    if (file.size() - at < 12) return bad("a cut chunk at " + std::to_string(at));
    const std::uint32_t length = get32(&file[at]);
    if (length > file.size() - at - 12) return bad("a chunk longer than the file at " + std::to_string(at));
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    const std::uint8_t* body = &file[at + 8];
    // The CRC covers the type and the body but not the length field.
    const auto crc = static_cast<std::uint32_t>(crc32(0, &file[at + 4], length + 4));
    if (crc != get32(body + length)) return bad(type + ": bad CRC");
    at += 12 + length;

    if (type == "IHDR") {
      if (length != 13) return bad("IHDR: bad length");
      a.width = static_cast<int>(get32(body));
      a.height = static_cast<int>(get32(body + 4));
      if (body[8] != 8 || body[9] != 2 || body[12] != 0) return bad("IHDR: not 8-bit RGB");
      // A stored size of 2^31 or more has turned negative in the cast and is caught here as well.
      if (a.width <= 0 || a.height <= 0 || a.width > 4096 || a.height > 4096) return bad("IHDR: size");
      haveHeader = true;
    } else if (!haveHeader) {
      return bad(type + " before IHDR");
    } else if (type == "acTL") {
      if (length != 8 || sawImageData) return bad("acTL: bad length or after the image data");
      a.declaredFrames = get32(body);
      a.plays = get32(body + 4);
      haveAnimation = true;
    } else if (type == "fcTL") {
      if (length != 26) return bad("fcTL: bad length");
      // fcTL and fdAT share one counter, while IDAT has no number: fcTL 0, IDAT, fcTL 1, fdAT 2.
      if (get32(body) != nextSequence++) return bad("fcTL: sequence out of order");
      // The previous frame must be closed before its region in pending is overwritten below.
      if (!finishFrame()) return bad("frame " + std::to_string(a.frames.size()) + ": bad data");
      pending.width = static_cast<int>(get32(body + 4));
      pending.height = static_cast<int>(get32(body + 8));
      pending.x = static_cast<int>(get32(body + 12));
      pending.y = static_cast<int>(get32(body + 16));
      const std::uint16_t num = get16(body + 20), den = get16(body + 22);
      if (den != 1000) return bad("fcTL: delay not in milliseconds");
      pending.delayMs = num;
      if (pending.width <= 0 || pending.height <= 0 || pending.x < 0 || pending.y < 0 ||
          pending.x + pending.width > a.width || pending.y + pending.height > a.height)
        return bad("fcTL: region outside the canvas");
      if (body[24] != 0 || body[25] != 0) return bad("fcTL: dispose or blend other than the recorder's");
      if (a.frames.empty() && !sawImageData &&
          (pending.width != a.width || pending.height != a.height || pending.x || pending.y))
        return bad("fcTL: the first frame is not the whole picture");
      framePending = true;
    } else if (type == "IDAT") {
      if (!haveAnimation) return bad("IDAT before acTL");
      // IDAT belongs to the first frame alone, and a.frames stays empty until the second fcTL
      // closes that frame.
      if (!framePending || !a.frames.empty()) return bad("IDAT without the first frame's fcTL");
      sawImageData = true;
      data.insert(data.end(), body, body + length);
    } else if (type == "fdAT") {
      // The length test comes first so that the sequence number is read from inside the body.
      // Those 4 bytes are not part of the compressed stream and are skipped below.
      if (length < 4 || get32(body) != nextSequence++) return bad("fdAT: sequence out of order");
      if (!framePending || (a.frames.empty() && !sawImageData)) return bad("fdAT: no frame");
      data.insert(data.end(), body + 4, body + length);
    } else if (type == "IEND") {
      if (length != 0) return bad("IEND: bad length");
      ended = true;
    } else {
      return bad("unexpected chunk " + type);
    }
  }
  if (!ended) return bad("no IEND");
  // No fcTL follows the last frame, so it is closed here, before the frames are counted.
  if (!finishFrame()) return bad("last frame: bad data");
  if (a.frames.size() != a.declaredFrames) {
    return bad("acTL says " + std::to_string(a.declaredFrames) + " frames, the file has " +
               std::to_string(a.frames.size()));
  }
  return a;
}

}  // namespace apng_test
