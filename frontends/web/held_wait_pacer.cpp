#include "frontends/web/held_wait_pacer.h"

#include <emscripten/emscripten.h>

#if QUANDRIX_WEB_YIELD
// The page's blit, given the screen to show now (see quandrix-page.js).
EM_JS(void, qx_show_held_screen, (const std::uint16_t* pixels, int width, int height), {
  if (Module.showHeldScreen) Module.showHeldScreen(pixels, width, height);
});
#endif

namespace web {

namespace {

// Less than a frame ahead: not worth a trip through the browser.
constexpr double kYieldMs = 16;
// Off only in the build that measures what Asyncify costs (CMakeLists.txt).
constexpr bool kBuiltToYield = QUANDRIX_WEB_YIELD;

std::uint32_t pacedUptimeMs() { return heldWaitPacer().uptimeMs(); }

}  // namespace

HeldWaitPacer& heldWaitPacer() {
  static HeldWaitPacer one;
  return one;
}

const StdFuncTable* HeldWaitPacer::wrap(const StdFuncTable* hostFuncs) {
  host_ = hostFuncs;
  paced_ = *hostFuncs;
  paced_.uptimeMs = &pacedUptimeMs;
  return &paced_;
}

void HeldWaitPacer::beginYieldingEvent() {
  mayYield_ = true;
  polling_ = false;
}

void HeldWaitPacer::endYieldingEvent() {
  mayYield_ = false;
  polling_ = false;
  pendingPixels_ = nullptr;
}

void HeldWaitPacer::screenUpdated(const std::uint16_t* pixels, int width, int height) {
  pendingPixels_ = pixels;
  width_ = width;
  height_ = height;
}

std::uint32_t HeldWaitPacer::uptimeMs() {
  const std::uint32_t now = host_->uptimeMs();
  if (!kBuiltToYield || !mayYield_) return now;
  const double real = emscripten_get_now();
  if (!polling_) {
    polling_ = true;
    virtualStart_ = now;
    realStartMs_ = real;
    return now;
  }
  // Unsigned difference: survives a wrap of the clock.
  const double ahead = static_cast<double>(static_cast<std::uint32_t>(now - virtualStart_)) -
                       (real - realStartMs_);
  if (ahead >= kYieldMs) {
#if QUANDRIX_WEB_YIELD
    if (pendingPixels_ != nullptr) qx_show_held_screen(pendingPixels_, width_, height_);
    emscripten_sleep(static_cast<unsigned>(ahead));
#endif
    pendingPixels_ = nullptr;
  }
  return now;
}

}  // namespace web
