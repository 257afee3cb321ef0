// Whether the pages' fixed texts fit a screen width in the host's fonts: the
// front ends warn at start when they do not (the applet runs all the same).
#pragma once

#include <string>

namespace host {

// The narrowest screen on which the longest fixed title and panel texts fit
// their bands without wrapping.
int narrowestScreenForPageTexts();

// One plain warning for a screen narrower than that, or "".
std::string pageTextFitWarning(int screenWidth);

}  // namespace host
