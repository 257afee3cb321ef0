/*
 * Answers --help, --version and bad options, otherwise runs the demo.
 */
#include "frontends/window/window.h"
#include "frontends/window/window_options.h"

int main(int argc, char** argv) {
  if (auto status = frontends::answerWithoutWindow(argc, argv)) return *status;
  return RunWindow(argc, argv);
}
