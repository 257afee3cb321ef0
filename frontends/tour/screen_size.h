// "WxH" screen sizes on the command line, as the headless runner takes them.
#pragma once

#include <charconv>
#include <string_view>

namespace frontends {

struct ScreenSize {
  int width = 176;
  int height = 208;
};

// Accepts 16x16 up to 4096x4096; false for anything else.
inline bool parseScreenSize(std::string_view text, ScreenSize& out) {
  auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  int w = 0, h = 0;
  auto a = std::from_chars(text.data(), text.data() + x, w);
  auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
  if (a.ec != std::errc{} || a.ptr != text.data() + x) return false;
  if (b.ec != std::errc{} || b.ptr != text.data() + text.size()) return false;
  if (w < 16 || h < 16 || w > 4096 || h > 4096) return false;
  out = {w, h};
  return true;
}

}  // namespace frontends
