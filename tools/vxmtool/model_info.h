// A readable summary of a model: counts, bounds and groups.
#pragma once

#include <string>

#include "engine/model_file.h"

namespace vxm {

std::string describeModel(const engine::ModelContent& content);

}  // namespace vxm
