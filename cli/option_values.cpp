/*
 * Converts option text to integers, numbers and screen sizes, checking the form first and the
 * limits second so that each failure gets its own message. On failure the error is set and the
 * output is left untouched.
 */
#include "cli/option_values.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cli/command_line.h"

namespace cli {

namespace {

std::string message(std::string_view option, std::string_view text, const char* what,
                    const std::string& allowed) {
  return std::string(option) + ": " + quoted(text) + " " + what + " (allowed: " + allowed + ")";
}

std::string range(long min, long max) { return std::to_string(min) + " to " + std::to_string(max); }

std::string range(double min, double max) {
  char text[64];
  // %g keeps six significant digits: 999999 prints in full, 1000000 as 1e+06.
  std::snprintf(text, sizeof text, "%g to %g", min, max);
  return text;
}

// Decimal digits, after a '-' when negatives are allowed, and nothing else.
bool isWholeNumber(std::string_view text, bool negative) {
  if (negative && !text.empty() && text[0] == '-') text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A whole number already checked; false when it does not fit a long.
bool toLong(std::string_view text, long* out) {
  // from_chars stops quietly at the first non-digit, so the text must have passed isWholeNumber;
  // what can still fail is overflow.
  return std::from_chars(text.data(), text.data() + text.size(), *out).ec == std::errc();
}

}  // namespace

bool intValue(std::string_view option, std::string_view text, long min, long max, long* out,
              std::string* error) {
  long v = 0;
  // A minus sign is accepted only when min is negative; otherwise "-5" is reported as not a whole
  // number.
  if (!isWholeNumber(text, min < 0)) {
    *error = message(option, text, "is not a whole number", range(min, max));
    return false;
  }
  if (!toLong(text, &v) || v < min || v > max) {
    *error = message(option, text, "is out of range", range(min, max));
    return false;
  }
  *out = v;
  return true;
}

bool numberValue(std::string_view option, std::string_view text, double min, double max,
                 double* out, std::string* error) {
  // strtod needs a terminated string, which a view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  // strtod would skip leading spaces, so they are turned away here. Empty text also becomes NAN,
  // and the test below then stops before it uses end.
  const double v = copy.empty() || std::isspace(static_cast<unsigned char>(copy[0]))
                       ? NAN
                       : std::strtod(copy.c_str(), &end);
  // The whole text must be consumed, so "1.5x" fails; "1e999" overflows to infinity and is refused
  // here too.
  if (std::isnan(v) || end != copy.c_str() + copy.size() || !std::isfinite(v)) {
    *error = message(option, text, "is not a number", range(min, max));
    return false;
  }
  if (v < min || v > max) {
    *error = message(option, text, "is out of range", range(min, max));
    return false;
  }
  *out = v;
  return true;
}

bool screenSizeValue(std::string_view option, std::string_view text, Size* out,
                     std::string* error) {
  const std::string allowed =
      "WxH, each " + std::to_string(kMinScreenSide) + " to " + std::to_string(kMaxScreenSide);
  const auto x = text.find('x');
  // Without an 'x' the width is the whole text and the height is empty, which fails the digit
  // check. "10x20x30" fails as well, its height being "20x30".
  const std::string_view width = text.substr(0, x);
  const std::string_view height = x == std::string_view::npos ? "" : text.substr(x + 1);
  if (!isWholeNumber(width, false) || !isWholeNumber(height, false)) {
    *error = message(option, text, "is not a size", allowed);
    return false;
  }
  long w = 0, h = 0;
  if (!toLong(width, &w) || !toLong(height, &h) || w < kMinScreenSide || w > kMaxScreenSide ||
      h < kMinScreenSide || h > kMaxScreenSide) {
    *error = message(option, text, "is out of range", allowed);
    return false;
  }
  *out = {static_cast<int>(w), static_cast<int>(h)};
  return true;
}

}  // namespace cli
