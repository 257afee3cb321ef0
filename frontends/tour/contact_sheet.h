// One picture of many screens in a grid, each labelled under it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/tour/picture.h"

namespace frontends {

struct SheetScreen {
  std::string label;
  int width = 0;
  int height = 0;
  std::vector<std::uint16_t> rgb565;  // width x height
};

Picture makeContactSheet(const std::string& title, const std::vector<SheetScreen>& screens,
                         int columns = 7);

}  // namespace frontends
