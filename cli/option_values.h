// Checked values of options and arguments. A bad one gets a message that
// names the option, quotes the value and gives what is allowed:
//   --screen: "5000x10" is out of range (allowed: WxH, each 16 to 4096)
//   --size: "abc" is not a number (allowed: 0 to 999999)
#pragma once

#include <string>
#include <string_view>

namespace cli {

struct Size {
  int width = 0;
  int height = 0;
};

// Screen sizes every front end accepts.
inline constexpr int kMinScreenSide = 16;
inline constexpr int kMaxScreenSide = 4096;

// A decimal integer from min to max.
bool intValue(std::string_view option, std::string_view text, long min, long max, long* out,
              std::string* error);

// A decimal number (fractions allowed) from min to max, both included.
bool numberValue(std::string_view option, std::string_view text, double min, double max,
                 double* out, std::string* error);

// "WxH", each side from kMinScreenSide to kMaxScreenSide.
bool screenSizeValue(std::string_view option, std::string_view text, Size* out,
                     std::string* error);

}  // namespace cli
