// The runner's `state` line: clock, frames, live objects and the engine's
// properties read through the live I3D object (null without one).
#pragma once

#include <cstdint>
#include <string>

#include "applet/platform/i3d.h"

namespace host {

std::string stateReport(std::uint32_t uptimeMs, std::uint64_t frames, int liveObjects, I3D* i3d);

}  // namespace host
