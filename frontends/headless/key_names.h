// Handset key names of the headless script ("0".."9", "STAR", "POUND",
// "CLR", "UP", "DOWN", "LEFT", "RIGHT", "SELECT") and their key codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace headless {

std::optional<std::uint16_t> keyCode(std::string_view name);

}  // namespace headless
