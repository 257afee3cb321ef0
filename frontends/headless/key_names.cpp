#include "frontends/headless/key_names.h"

#include <string>

#include "host/event_names.h"

namespace headless {

// The script's key names are the platform's without the "AVK_".
std::optional<std::uint16_t> keyCode(std::string_view name) {
  return host::keyCodeNamed("AVK_" + std::string(name));
}

}  // namespace headless
