#include "frontends/headless/headless_options.h"

#include <charconv>
#include <string_view>

namespace headless {

const char* const kUsage =
    "usage: quandrix --headless --script FILE [--out DIR] [--screen WxH] [--log FILE]\n"
    "                [--data DIR] [--module PATH] [--trace FILE]\n";

namespace {

bool parseSize(std::string_view s, int* w, int* h) {
  const auto x = s.find('x');
  if (x == std::string_view::npos) return false;
  const auto number = [](std::string_view part, int* out) {
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), *out);
    return ec == std::errc() && end == part.data() + part.size() && *out >= 16 && *out <= 4096;
  };
  return number(s.substr(0, x), w) && number(s.substr(x + 1), h);
}

}  // namespace

std::optional<Options> parseOptions(int argc, const char* const* argv, std::string* error) {
  Options o;
  bool headless = false;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--headless") {
      headless = true;
      continue;
    }
    std::string* target = arg == "--script" ? &o.script
                          : arg == "--out"  ? &o.outDir
                          : arg == "--log"  ? &o.logFile
                          : arg == "--data" ? &o.dataDir
                          : arg == "--module" ? &o.modulePath
                          : arg == "--trace" ? &o.traceFile
                                              : nullptr;
    const bool isScreen = arg == "--screen";
    if (target == nullptr && !isScreen) {
      *error = "unknown option \"" + std::string(arg) + "\"";
      return std::nullopt;
    }
    if (i + 1 >= argc) {
      *error = std::string(arg) + " needs a value";
      return std::nullopt;
    }
    const std::string value = argv[++i];
    if (isScreen) {
      if (!parseSize(value, &o.screenWidth, &o.screenHeight)) {
        *error = "--screen: expected WxH (16 to 4096), got \"" + value + "\"";
        return std::nullopt;
      }
    } else {
      *target = value;
    }
  }
  if (!headless) {
    *error = "--headless missing";
    return std::nullopt;
  }
  if (o.script.empty()) {
    *error = "--script FILE is required";
    return std::nullopt;
  }
  return o;
}

}  // namespace headless
