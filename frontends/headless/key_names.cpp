#include "frontends/headless/key_names.h"

#include "applet/platform/aee_types.h"

namespace headless {

namespace {

struct KeyName {
  std::string_view name;
  std::uint16_t code;
};

constexpr KeyName kKeys[] = {
    {"0", AVK_0},         {"1", AVK_1},        {"2", AVK_2},         {"3", AVK_3},
    {"4", AVK_4},         {"5", AVK_5},        {"6", AVK_6},         {"7", AVK_7},
    {"8", AVK_8},         {"9", AVK_9},        {"STAR", AVK_STAR},   {"POUND", AVK_POUND},
    {"CLR", AVK_CLR},     {"UP", AVK_UP},      {"DOWN", AVK_DOWN},   {"LEFT", AVK_LEFT},
    {"RIGHT", AVK_RIGHT}, {"SELECT", AVK_SELECT},
};

}  // namespace

std::optional<std::uint16_t> keyCode(std::string_view name) {
  for (const KeyName& k : kKeys) {
    if (k.name == name) return k.code;
  }
  return std::nullopt;
}

}  // namespace headless
