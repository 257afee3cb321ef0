/*
 * Turns a canvas into PNG data, either as plain RGB bytes or as palette indexes. For the indexed
 * form the colours are rounded and counted, medianCut reduces the counts to a palette, and nearest
 * then picks an entry for each distinct colour. Both passes round through quantise, so the second
 * meets exactly the colours the first one counted. One palette entry is set aside for the border
 * colour.
 */
#include "assets/resources/picgen/palette.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace picgen {
namespace {

struct Colour {
  std::uint8_t c[3];
  bool operator<(const Colour& o) const {
    return std::lexicographical_compare(c, c + 3, o.c, o.c + 3);
  }
};

Colour quantise(Rgb v) {
  const auto q = [](float f) { return std::uint8_t(std::clamp(std::lround(f), 0L, 255L)); };
  return {{q(v.r), q(v.g), q(v.b)}};
}

struct Box {
  std::vector<std::pair<Colour, int>> colours;  // with pixel counts
  // Returns the channel with the largest spread and stores that spread in *range. On a tie the
  // earlier channel wins, since only a larger spread replaces it.
  int widestChannel(int* range) const {
    int best = 0;
    *range = -1;
    for (int ch = 0; ch < 3; ++ch) {
      int lo = 255, hi = 0;
      for (const auto& [c, n] : colours) lo = std::min<int>(lo, c.c[ch]), hi = std::max<int>(hi, c.c[ch]);
      if (hi - lo > *range) *range = hi - lo, best = ch;
    }
    return best;
  }
};

std::vector<std::uint32_t> medianCut(const std::map<Colour, int>& histogram, std::size_t limit) {
  std::vector<Box> boxes(1);
  for (const auto& entry : histogram) boxes[0].colours.push_back(entry);
  while (boxes.size() < limit) {
    // Split the box with the widest spread; stop when none can split.
    int bestBox = -1, bestRange = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      int range = 0;
      boxes[i].widestChannel(&range);
      // A box with a single colour cannot be split, and the widest spread must be above zero.
      if (boxes[i].colours.size() > 1 && range > bestRange) bestRange = range, bestBox = int(i);
    }
    if (bestBox < 0) break;
    Box& box = boxes[bestBox];
    int range = 0;
    const int ch = box.widestChannel(&range);
    std::sort(box.colours.begin(), box.colours.end(),
              [ch](const auto& a, const auto& b) { return a.first.c[ch] < b.first.c[ch]; });
    long total = 0, half = 0;
    for (const auto& e : box.colours) total += e.second;
    // Cuts where the pixel count reaches half, but leaves at least one colour on each side. Counts
    // of 5, 1, 1, 1 total 8, and the first colour alone reaches half, so the cut stays at 1.
    std::size_t cut = 1;
    for (; cut < box.colours.size() - 1; ++cut) {
      half += box.colours[cut - 1].second;
      if (half * 2 >= total) break;
    }
    Box upper;
    upper.colours.assign(box.colours.begin() + long(cut), box.colours.end());
    box.colours.resize(cut);
    // push_back may move the boxes, so the reference box must not be used after it.
    boxes.push_back(std::move(upper));
  }
  std::vector<std::uint32_t> palette;
  for (const Box& box : boxes) {
    double sum[3] = {0, 0, 0};
    long n = 0;
    for (const auto& [c, count] : box.colours) {
      for (int ch = 0; ch < 3; ++ch) sum[ch] += double(c.c[ch]) * count;
      n += count;
    }
    std::uint32_t v = 0;
    // The mean is weighted by pixel count, so common colours pull the entry towards themselves.
    for (int ch = 0; ch < 3; ++ch) v = (v << 8) | std::uint32_t(std::lround(sum[ch] / n));
    palette.push_back(v);
  }
  return palette;
}

int nearest(const std::vector<std::uint32_t>& palette, Colour c) {
  int best = 0;
  long bestDistance = -1;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const long dr = long(palette[i] >> 16 & 0xFF) - c.c[0];
    const long dg = long(palette[i] >> 8 & 0xFF) - c.c[1];
    const long db = long(palette[i] & 0xFF) - c.c[2];
    // Green differences weigh most and blue least: a difference of 10 costs 400 in green, 300 in
    // red and 200 in blue. Equal distances keep the lower index.
    const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = int(i);
  }
  return best;
}

}  // namespace

respack::PngImage toRgbPng(const Canvas& canvas) {
  respack::PngImage png;
  png.width = canvas.width();
  png.height = canvas.height();
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) {
      const Colour c = quantise(canvas.at(x, y));
      png.pixels.insert(png.pixels.end(), c.c, c.c + 3);
    }
  return png;
}

respack::PngImage toIndexedPng(const Canvas& canvas, std::uint32_t borderColour) {
  std::map<Colour, int> histogram;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) ++histogram[quantise(canvas.at(x, y))];

  respack::PngImage png;
  png.width = canvas.width();
  png.height = canvas.height();
  png.indexed = true;
  // The limit keeps the picture's colours below the border's index. There may be fewer, so the
  // palette is then padded with zeros to 256.
  png.palette = medianCut(histogram, kBorderIndex);
  png.palette.resize(256, 0);
  png.palette[kBorderIndex] = borderColour;
  // A copy without the border entry, so that no pixel is matched to it.
  const std::vector<std::uint32_t> usable(png.palette.begin(), png.palette.begin() + kBorderIndex);
  std::map<Colour, int> lookup;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) {
      const Colour c = quantise(canvas.at(x, y));
      auto it = lookup.find(c);
      // Each distinct colour is searched for once; later pixels reuse the index.
      if (it == lookup.end()) it = lookup.emplace(c, nearest(usable, c)).first;
      png.pixels.push_back(std::uint8_t(it->second));
    }
  return png;
}

}  // namespace picgen
