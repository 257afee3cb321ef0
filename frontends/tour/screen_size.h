// A handset screen size; the command lines read it with
// cli::screenSizeValue ("WxH", 16 to 4096 each).
#pragma once

namespace frontends {

struct ScreenSize {
  int width = 176;
  int height = 208;
};

}  // namespace frontends
