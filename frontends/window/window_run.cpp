#include "frontends/window/window.h"

int main(int argc, char** argv) { return RunWindow(argc, argv); }
