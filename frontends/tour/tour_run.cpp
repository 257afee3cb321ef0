/*
 * Stand-alone entry point that passes its arguments to RunTour and returns its status.
 */
#include "frontends/tour/tour.h"

int main(int argc, char** argv) { return RunTour(argc, argv); }
