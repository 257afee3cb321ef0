// The intro holds the start event while it polls the uptime clock for 1.5 s.
// On the page's virtual clock that wait would end at once, and a browser
// cannot paint while an event holds its thread. The pacer sits between the
// applet and the host's uptime: inside an event that may yield, it keeps the
// clock the applet polls no further ahead than real time, giving the thread
// back to the browser (Asyncify's emscripten_sleep) after showing the
// latest screen. Elsewhere the reads pass straight through.
#pragma once

#include <cstdint>

#include "applet/platform/std_funcs.h"

namespace web {

class HeldWaitPacer {
 public:
  // The applet's table: the host's, with uptimeMs through the pacer.
  const StdFuncTable* wrap(const StdFuncTable* hostFuncs);

  // Around an event the page awaits (the start): only there may it yield.
  void beginYieldingEvent();
  void endYieldingEvent();

  // The screen changed: shown before the next yield.
  void screenUpdated(const std::uint16_t* pixels, int width, int height);

  std::uint32_t uptimeMs();

 private:
  const StdFuncTable* host_ = nullptr;
  StdFuncTable paced_{};
  bool mayYield_ = false;
  bool polling_ = false;             // the event has read the clock already
  std::uint32_t virtualStart_ = 0;   // the first read's time in the event
  double realStartMs_ = 0;
  const std::uint16_t* pendingPixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// The page's one pacer (the module's table must reach it from a plain function).
HeldWaitPacer& heldWaitPacer();

}  // namespace web
