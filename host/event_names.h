// Names of the platform's events and handset keys ("EVT_KEY", "AVK_DOWN"),
// one table each: the terminal log decodes events with them and the
// headless script reads key names from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace host {

// nullptr for a code without a name.
const char* eventName(std::uint16_t code);
const char* keyName(std::uint16_t code);
std::optional<std::uint16_t> keyCodeNamed(std::string_view name);  // "AVK_DOWN"

// "EVT_KEY AVK_DOWN", "EVT_COMMAND 7", "EVT_APP_START", "event 0x405 2":
// the event and its first parameter as far as they mean something, cut to
// fit size (with its terminating zero).
void describeEvent(std::uint16_t code, std::uint16_t first, char* out, std::size_t size);

}  // namespace host
