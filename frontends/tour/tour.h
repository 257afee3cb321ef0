// `quandrix tour [OPTION...]` (frontends/tour/tour_options.h):
// one scripted walk of the whole demo on the virtual clock, one PNG per
// screen and a labelled contact sheet. argv[0] is the command word.
#pragma once

namespace frontends {

int RunTour(int argc, char** argv);

}  // namespace frontends

using frontends::RunTour;
