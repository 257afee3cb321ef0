#include "frontends/window/window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "applet/core/demo_app.h"
#include "frontends/tour/picture.h"
#include "frontends/viewer/view_command.h"
#include "frontends/window/call_panel.h"
#include "frontends/window/frame_meter.h"
#include "frontends/window/held_key.h"
#include "frontends/window/key_map.h"
#include "frontends/window/keypad.h"
#include "frontends/window/label_font.h"
#include "frontends/window/recorder.h"
#include "frontends/window/shot_name.h"
#include "frontends/window/viewer_input.h"
#include "frontends/window/window_layout.h"
#include "frontends/window/window_options.h"
#include "host/frame_calls.h"
#include "host/handset.h"
#include "host/page_text_fit.h"

#ifndef QUANDRIX_LABEL_FONT
#define QUANDRIX_LABEL_FONT ""
#endif

namespace frontends {
namespace {

constexpr std::uint32_t kBodyColour = 0x1A1D22;
constexpr std::uint32_t kPresentMs = 16;   // at most about 60 pictures a second
constexpr int kTitleBarAllowance = 48;     // the window manager's frame, kept free of the display
constexpr std::uint32_t kStepLimitMs = 1000;  // a step gives up after this much handset time
constexpr int kSlowRates[] = {1, 2, 4, 8};    // the clock runs at 1/N of real time
constexpr int kPanelWheelLines = 3;           // calls the panel scrolls per wheel notch

SDL_Rect sdlRect(const Rect& r) { return {r.x, r.y, r.w, r.h}; }

// An SDL texture, destroyed with its owner.
struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using Texture = std::unique_ptr<SDL_Texture, TextureDeleter>;

// Owns SDL's window and renderer.
class SdlWindow {
 public:
  ~SdlWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
  }

  bool open(int width, int height) {
    // Nearest-neighbour scaling keeps the handset's pixels crisp.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    window_ = SDL_CreateWindow("Quandrix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window_) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    return renderer_ != nullptr;
  }

  Texture texture(std::uint32_t format, int w, int h) const {
    return Texture(SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, std::max(w, 1),
                                     std::max(h, 1)));
  }

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

void upload(SDL_Texture* texture, const Picture& picture) {
  SDL_UpdateTexture(texture, nullptr, picture.pixels(),
                    picture.width() * static_cast<int>(sizeof(std::uint32_t)));
}

bool loadApplet(host::Handset& handset, const WindowOptions& options) {
  int status = options.modulePath.empty() ? handset.loadModule(&AEEMod_Load)
                                          : handset.loadModule(options.modulePath);
  if (status != 0) {
    std::fprintf(stderr, "quandrix: can't load the applet module (status %d)\n", status);
    return false;
  }
  status = handset.createApplet(options.appletClass != 0 ? options.appletClass : CLASS_QUANDRIX);
  if (status != 0) {
    std::fprintf(stderr, "quandrix: can't create the applet (status %d)\n", status);
    handset.unloadModule();
    return false;
  }
  return true;
}

class HandsetWindow {
 public:
  HandsetWindow(const WindowOptions& options, host::Handset& handset, FILE* presentLog)
      : options_(options),
        handset_(handset),
        presentLog_(presentLog),
        screenW_(handset.screenWidth()),
        screenH_(handset.screenHeight()),
        shown_(static_cast<std::size_t>(screenW_) * static_cast<std::size_t>(screenH_)),
        font_(QUANDRIX_LABEL_FONT),
        viewer_(options.appletClass == viewer::kViewerAppletClass) {}

  bool open() {
    defaultScale_ = options_.scale;
    const int most = largestScale();
    if (defaultScale_ > most) {
      std::fprintf(stderr, "quandrix: --scale %d does not fit the display (%dx%d usable); using %d\n",
                   options_.scale, usable_.w, usable_.h, most);
      defaultScale_ = most;
    }
    const WindowLayout l = layoutFor(screenW_, screenH_, defaultScale_);
    if (!sdl_.open(l.width, l.height)) {
      std::fprintf(stderr, "quandrix: can't open the window: %s\n", SDL_GetError());
      return false;
    }
    const WindowLayout smallest = layoutFor(screenW_, screenH_, 1);
    SDL_SetWindowMinimumSize(sdl_.window(), smallest.width, smallest.height);
    screenTexture_ = sdl_.texture(SDL_PIXELFORMAT_RGB565, screenW_, screenH_);
    if (!screenTexture_) return false;
    applyLayout(l.width, l.height);
    meter_.start(SDL_GetTicks());
    present();
    return true;
  }

  // Called at each screen update. Inside the start event, which holds the
  // thread for the intro, the picture is shown at once.
  void screenUpdated() {
    if (recorder_.screenUpdated()) updateTitle();  // a limit ended the recording
    screenDirty_ = true;
    if (starting_ && sdl_.renderer() != nullptr) present();
  }

  // Starts the applet (at first and again after End); false when it did not.
  bool start() {
    if (paused_) setPaused(false);  // the intro waits on the clock
    starting_ = true;
    const bool ok = timed([&] { return handset_.sendEvent(EVT_APP_START); });
    starting_ = false;
    running_ = ok;
    updateTitle();
    dirty_ = true;
    return ok;
  }

  bool running() const { return running_; }

  // Runs until the window is closed.
  void run() {
    while (!closed_) {
      timed([&] {
        handset_.runDue();
        return true;
      });
      for (int n = held_.repeatsDue(handset_.uptimeMs()); n > 0; --n) {
        timed([&] {
          sendPress(held_.key());
          return true;
        });
      }
      if (paused_ && handset_.framesStarted() != titleFrames_) updateTitle();
      const std::uint32_t now = SDL_GetTicks();
      if (overlay_ && meter_.roll(now, handset_.frameTriangles())) {
        drawOverlay();
        dirty_ = true;
      }
      // The panel follows the calls; with none made (an idle menu) it holds.
      if (inspector_ && panelCallsChanged()) dirty_ = true;
      std::int64_t wait = -1;  // none: until an event comes
      auto within = [&wait](std::int64_t ms) { wait = wait < 0 ? ms : std::min(wait, ms); };
      // A frame loop that redraws the same picture is no change.
      if (screenDirty_ && !dirty_ && sameAsShown()) screenDirty_ = false;
      if (dirty_ || screenDirty_) {
        const std::uint32_t since = now - lastPresent_;
        if (since >= kPresentMs) {
          present();
        } else {
          within(kPresentMs - since);
        }
      }
      if (running_ && !paused_) {
        std::uint32_t ms = 0;
        if (handset_.msUntilNextDue(&ms)) within(static_cast<std::int64_t>(ms) * slowRate());
        if (held_.msUntilRepeat(handset_.uptimeMs(), &ms)) {
          within(static_cast<std::int64_t>(ms) * slowRate());
        }
      }
      if (overlay_) within(meter_.msUntilRoll(now));
      SDL_Event event;
      bool got = wait < 0 ? SDL_WaitEvent(&event) != 0
                          : SDL_WaitEventTimeout(&event, static_cast<int>(std::min<std::int64_t>(
                                                             wait, 1 << 30))) != 0;
      while (got) {
        handle(event);
        got = SDL_PollEvent(&event) != 0;
      }
    }
  }

 private:
  // Runs a call into the handset, timing it for the overlay when it
  // started a frame.
  template <class F>
  bool timed(F&& call) {
    const std::uint64_t before = handset_.framesStarted();
    const auto t0 = std::chrono::steady_clock::now();
    const bool result = call();
    const std::uint64_t after = handset_.framesStarted();
    if (after != before) {
      meter_.turn(before, after,
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return result;
  }

  int slowRate() const { return kSlowRates[slowIndex_]; }

  bool sameAsShown() const {
    return std::equal(shown_.begin(), shown_.end(), handset_.screenPixels());
  }

  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT: closed_ = true; break;
      case SDL_KEYDOWN: keyDownEvent(event.key); break;
      case SDL_KEYUP:
        if (held_.key() && !heldByMouse_ && event.key.keysym.scancode == heldScancode_) keyUp();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) click(event.button.x, event.button.y);
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && heldByMouse_) keyUp();
        if (event.button.button == SDL_BUTTON_LEFT) dragging_ = false;
        break;
      case SDL_MOUSEMOTION:
        if (dragging_) {
          viewerInput_.drag(event.motion.xrel, event.motion.yrel, layout_.scale,
                            [this](std::uint16_t key) { tap(key); });
        }
        break;
      case SDL_MOUSEWHEEL: wheel(event.wheel); break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST: suspend(); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: resume(); break;
          case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            applyLayout(event.window.data1, event.window.data2);
            break;
          case SDL_WINDOWEVENT_EXPOSED: dirty_ = true; break;
          default: break;
        }
        break;
      default: break;
    }
  }

  void keyDownEvent(const SDL_KeyboardEvent& key) {
    const WindowCommand command = windowCommandFor(key.keysym.sym, key.keysym.mod);
    // Held keys repeat only for stepping; the handset's own repeat is in HeldKey.
    if (key.repeat && command != WindowCommand::kStep) return;
    switch (command) {
      case WindowCommand::kScreenshot: screenshot(); return;
      case WindowCommand::kRecord:
        recorder_.toggle();
        updateTitle();
        return;
      case WindowCommand::kWindowShot: windowShot(); return;
      case WindowCommand::kFullscreen: toggleFullscreen(); return;
      case WindowCommand::kInspector: toggleInspector(); return;
      case WindowCommand::kOverlay:
        overlay_ = !overlay_;
        if (overlay_) {
          meter_.start(SDL_GetTicks());
          drawOverlay();
        }
        dirty_ = true;
        return;
      case WindowCommand::kZoomIn: zoom(layout_.scale + 1); return;
      case WindowCommand::kZoomOut: zoom(layout_.scale - 1); return;
      case WindowCommand::kZoomReset: zoom(defaultScale_); return;
      case WindowCommand::kPause: setPaused(!paused_); return;
      case WindowCommand::kStep: step(); return;
      case WindowCommand::kSlowMotion:
        slowIndex_ = (slowIndex_ + 1) % static_cast<int>(std::size(kSlowRates));
        applyRate();
        return;
      case WindowCommand::kEnd: stop(); return;
      case WindowCommand::kRestart: restart(); return;
      case WindowCommand::kNone: break;
    }
    const std::uint16_t zoom = viewer_ ? ViewerInput::zoomKey(key.keysym.sym, key.keysym.mod) : 0;
    const std::uint16_t code = zoom != 0 ? zoom : handsetKeyFor(key.keysym.sym, key.keysym.mod);
    if (code) {
      keyDown(code, nullptr);
      heldScancode_ = key.keysym.scancode;
    }
  }

  void click(int x, int y) {
    const Rect& s = layout_.screen;
    if (viewer_ && x >= s.x && x < s.x + s.w && y >= s.y && y < s.y + s.h) {
      dragging_ = true;  // orbits the model (ViewerInput)
      viewerInput_.begin();
      return;
    }
    const KeypadKey* k = Keypad::keyAt(x - layout_.pad.x, y - layout_.pad.y, layout_.padUnit);
    if (k == nullptr) return;
    switch (k->action) {
      case PadAction::kEnd: stop(); break;
      case PadAction::kSend: restart(); break;
      case PadAction::kHandsetKey:
        keyDown(k->code, k);
        heldByMouse_ = true;
        break;
    }
  }

  void sendPress(std::uint16_t key) {
    handset_.sendEvent(EVT_KEY_PRESS, key);
    handset_.sendEvent(EVT_KEY, key);
  }

  // Over the panel the wheel scrolls its list, kPanelWheelLines a notch;
  // elsewhere, in the viewer, it zooms.
  void wheel(const SDL_MouseWheelEvent& e) {
    const int y = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.y : e.y;
    const Rect& q = layout_.panel;
    const int x = e.mouseX, at = e.mouseY;  // where the pointer was when the wheel turned
    if (inspector_ && x >= q.x && x < q.x + q.w && at >= q.y && at < q.y + q.h) {
      panel_.scroll(-y * kPanelWheelLines);
      dirty_ = true;
      return;
    }
    if (viewer_) {
      for (int n = std::abs(y); n > 0; --n) tap(ViewerInput::wheelKey(y));
    }
  }

  // One whole press (down and up) of a key the viewer's mouse stands for.
  void tap(std::uint16_t code) {
    if (code == 0 || !running_) return;
    if (held_.key()) keyUp();
    timed([&] {
      sendPress(code);
      handset_.sendEvent(EVT_KEY_RELEASE, code);
      return true;
    });
  }

  // One handset key at a time, as on the handset: a second one lets go of
  // the first. padKey is the key clicked, or none for the keyboard.
  void keyDown(std::uint16_t code, const KeypadKey* padKey) {
    if (held_.key()) keyUp();
    if (!running_) return;
    held_.press(code, handset_.uptimeMs());
    heldPadKey_ = padKey != nullptr ? padKey : padKeyFor(code);
    timed([&] {
      sendPress(code);
      return true;
    });
    drawKeypad();
  }

  // The key the keyboard's code lights: the later one in the pad's table
  // (Select and CLR rather than the soft keys that send them too).
  static const KeypadKey* padKeyFor(std::uint16_t code) {
    const KeypadKey* found = nullptr;
    for (int i = 0; i < Keypad::keyCount(); ++i) {
      const KeypadKey& k = Keypad::keys()[i];
      if (k.action == PadAction::kHandsetKey && k.code == code) found = &k;
    }
    return found;
  }

  void keyUp() {
    const std::uint16_t key = held_.release();
    heldByMouse_ = false;
    heldPadKey_ = nullptr;
    if (!key) return;
    if (running_) handset_.sendEvent(EVT_KEY_RELEASE, key);
    drawKeypad();
  }

  void suspend() {
    if (suspended_) return;
    keyUp();  // the key-up would go to another window
    dragging_ = false;  // and so would the button's release
    suspended_ = true;
    if (running_) handset_.sendEvent(EVT_APP_SUSPEND);
    updateTitle();
    dirty_ = true;
  }

  void resume() {
    if (!suspended_) return;
    suspended_ = false;
    if (running_) handset_.sendEvent(EVT_APP_RESUME);
    updateTitle();
    dirty_ = true;
  }

  // End: the applet stops and is released with its module, as when the
  // window closes, but the window stays.
  void stop() {
    if (!running_) return;
    keyUp();
    handset_.sendEvent(EVT_APP_STOP);
    handset_.releaseApplet();
    handset_.unloadModule();
    running_ = false;
    std::printf("quandrix: the applet stopped; %d objects alive\n", handset_.liveObjects());
    std::fflush(stdout);
    updateTitle();
    dirty_ = true;
  }

  // F5 or Send: a fresh applet from a fresh module, started as at launch.
  void restart() {
    if (running_) return;
    if (!loadApplet(handset_, options_)) return;
    if (start()) {
      std::printf("quandrix: the applet started again\n");
    } else {
      std::fprintf(stderr, "quandrix: the applet did not start (see its debug log)\n");
      handset_.releaseApplet();
      handset_.unloadModule();
    }
    std::fflush(stdout);
  }

  void setPaused(bool paused) {
    paused_ = paused;
    applyRate();
  }

  void applyRate() {
    handset_.setClockRate(paused_ ? 0 : 1, static_cast<std::uint32_t>(slowRate()));
    updateTitle();
  }

  // One frame of the applet on the stopped clock: the clock moves from one
  // armed callback to the next until a frame has started (and what is due
  // with it has run), or kStepLimitMs have gone by, or nothing is armed.
  void step() {
    if (!paused_) {
      setPaused(true);
      return;
    }
    if (!running_) return;
    const std::uint64_t frames = handset_.framesStarted();
    const std::uint32_t begin = handset_.uptimeMs();
    while (handset_.framesStarted() == frames && handset_.uptimeMs() - begin <= kStepLimitMs) {
      if (!timed([&] { return handset_.stepToNextDue(); })) break;
    }
    updateTitle();
  }

  void updateTitle() {
    std::string title = "Quandrix";
    std::string state;
    auto add = [&state](const std::string& part) { state += (state.empty() ? "" : ", ") + part; };
    if (!running_) add("stopped");
    if (running_ && suspended_) add("suspended");
    if (paused_) {
      titleFrames_ = handset_.framesStarted();
      add("paused at frame " + std::to_string(titleFrames_));
    }
    if (slowRate() != 1) add("1/" + std::to_string(slowRate()) + " speed");
    if (recorder_.recording()) add("recording " + recorder_.fileName());
    if (!state.empty()) title += " - " + state;
    if (sdl_.window() != nullptr) SDL_SetWindowTitle(sdl_.window(), title.c_str());
  }

  // The largest scale whose window fits the display's usable area (less
  // room for the window manager's title bar).
  int largestScale() {
    const int display = sdl_.window() != nullptr ? SDL_GetWindowDisplayIndex(sdl_.window()) : 0;
    SDL_Rect r{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(std::max(display, 0), &r) != 0 || r.w <= 0 || r.h <= 0) {
      return kMaxScale;
    }
    usable_ = {r.x, r.y, r.w, r.h};
    return fitScale(screenW_, screenH_, r.w, r.h - kTitleBarAllowance, inspector_);
  }

  void zoom(int scale) {
    if (fullscreen_) return;  // the display's size decides
    scale = std::clamp(scale, 1, largestScale());
    const WindowLayout l = layoutFor(screenW_, screenH_, scale, 0, 0, inspector_);
    SDL_SetWindowSize(sdl_.window(), l.width, l.height);
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl_.window(), &w, &h);
    applyLayout(w, h);
  }

  // Leaving fullscreen gives the window back its size from before, also
  // where no window manager remembers it.
  void toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    if (fullscreen_) SDL_GetWindowSize(sdl_.window(), &windowedW_, &windowedH_);
    SDL_SetWindowFullscreen(sdl_.window(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullscreen_) SDL_SetWindowSize(sdl_.window(), windowedW_, windowedH_);
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl_.window(), &w, &h);
    applyLayout(w, h);
  }

  // The window is w x h now: the largest whole scale that fits, centred.
  void applyLayout(int w, int h) {
    const WindowLayout next = layoutFor(
        screenW_, screenH_, fitScale(screenW_, screenH_, w, h, inspector_), w, h, inspector_);
    const bool rescaled = next.scale != layout_.scale || !padTexture_;
    if (next.panel.w != layout_.panel.w || next.panel.h != layout_.panel.h) {
      panel_.resize(next.panel.w, next.panel.h, next.padUnit);
      panelTexture_ = inspector_ ? sdl_.texture(SDL_PIXELFORMAT_RGB888, next.panel.w, next.panel.h)
                                 : Texture();
    }
    layout_ = next;
    if (rescaled) {
      padPicture_ = std::make_unique<Picture>(layout_.pad.w, layout_.pad.h);
      padTexture_ = sdl_.texture(SDL_PIXELFORMAT_RGB888, layout_.pad.w, layout_.pad.h);
      drawKeypad();
      overlayPx_ = 2 * layout_.padUnit + 6;
      const int lineH = font_.lineHeight(overlayPx_);
      overlayPicture_ = std::make_unique<Picture>(
          font_.width("frame 000.00 ms", overlayPx_) + overlayPx_, 3 * lineH + overlayPx_ / 2);
      overlayTexture_ = sdl_.texture(SDL_PIXELFORMAT_RGB888, overlayPicture_->width(),
                                     overlayPicture_->height());
      SDL_SetTextureBlendMode(overlayTexture_.get(), SDL_BLENDMODE_BLEND);
      SDL_SetTextureAlphaMod(overlayTexture_.get(), 210);
      drawOverlay();
      noticePx_ = 4 * layout_.padUnit + 4;
      noticePicture_ = std::make_unique<Picture>(layout_.screen.w, font_.lineHeight(noticePx_) * 3);
      noticeTexture_ = sdl_.texture(SDL_PIXELFORMAT_RGB888, noticePicture_->width(),
                                    noticePicture_->height());
      noticeText_.clear();
    }
    dirty_ = true;
  }

  void drawKeypad() {
    if (!padPicture_ || !padTexture_) return;
    Keypad::draw(*padPicture_, layout_.padUnit, heldPadKey_, font_);
    upload(padTexture_.get(), *padPicture_);
    dirty_ = true;
  }

  void drawOverlay() {
    if (!overlayPicture_ || !overlayTexture_) return;
    Picture& p = *overlayPicture_;
    p.fill(0, 0, p.width(), p.height(), 0x101010);
    const int lineH = font_.lineHeight(overlayPx_);
    for (int i = 0; i < 3; ++i) {
      font_.draw(p, overlayPx_ / 2, overlayPx_ / 4 + i * lineH, meter_.line(i), overlayPx_,
                 0x80FF80);
    }
    upload(overlayTexture_.get(), p);
  }

  // The dimmed screen's notice: what state the applet is in and the key
  // that leaves it.
  void drawNotice(const std::string& word, const std::string& hint) {
    if (noticeText_ == word + hint || !noticePicture_) return;
    noticeText_ = word + hint;
    Picture& p = *noticePicture_;
    p.fill(0, 0, p.width(), p.height(), 0x202428);
    const int lineH = font_.lineHeight(noticePx_);
    const int px = font_.fit(word, noticePx_, p.width() - 8);
    font_.draw(p, (p.width() - font_.width(word, px)) / 2, lineH / 4, word, px, 0xFFFFFF);
    const int hintPx = font_.fit(hint, noticePx_ * 3 / 5, p.width() - 8);
    font_.draw(p, (p.width() - font_.width(hint, hintPx)) / 2, lineH * 3 / 2, hint, hintPx,
               0xC8C8C8);
    upload(noticeTexture_.get(), p);
  }

  void render() {
    SDL_Renderer* r = sdl_.renderer();
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, (kBodyColour >> 16) & 0xFF, (kBodyColour >> 8) & 0xFF,
                           kBodyColour & 0xFF, 0xFF);
    SDL_RenderClear(r);
    SDL_UpdateTexture(screenTexture_.get(), nullptr, handset_.screenPixels(),
                      screenW_ * static_cast<int>(sizeof(std::uint16_t)));
    const SDL_Rect screen = sdlRect(layout_.screen);
    SDL_RenderCopy(r, screenTexture_.get(), nullptr, &screen);
    const bool notice = !running_ || suspended_;
    if (notice) {
      // Dimmed, so that a frozen picture does not look like a hang.
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(r, 0, 0, 0, 150);
      SDL_RenderFillRect(r, &screen);
      if (!running_) {
        drawNotice("Stopped", "F5 or Send starts it");
      } else {
        drawNotice("Suspended", "click the window to resume");
      }
      const SDL_Rect band{screen.x, screen.y + (screen.h - noticePicture_->height()) / 2,
                          noticePicture_->width(), noticePicture_->height()};
      SDL_RenderCopy(r, noticeTexture_.get(), nullptr, &band);
    }
    const SDL_Rect pad = sdlRect(layout_.pad);
    SDL_RenderCopy(r, padTexture_.get(), nullptr, &pad);
    if (overlay_) {
      const SDL_Rect box{screen.x, screen.y, overlayPicture_->width(), overlayPicture_->height()};
      SDL_RenderCopy(r, overlayTexture_.get(), nullptr, &box);
    }
    if (inspector_ && panelTexture_) {
      if (panel_.refresh(handset_)) upload(panelTexture_.get(), *panel_.picture());
      const SDL_Rect box = sdlRect(layout_.panel);
      SDL_RenderCopy(r, panelTexture_.get(), nullptr, &box);
    }
  }

  bool panelCallsChanged() const {
    const host::FrameCalls* calls = handset_.tracedCalls();
    return calls != nullptr && calls->callsSeen() != panelSeen_;
  }

  // F2: the window grows by the panel (at a smaller scale when the display
  // does not hold it at this one) or shrinks back.
  void toggleInspector() {
    inspector_ = !inspector_;
    handset_.setCallRecording(inspector_);  // off is refused with --trace
    const WindowLayout smallest = layoutFor(screenW_, screenH_, 1, 0, 0, inspector_);
    SDL_SetWindowMinimumSize(sdl_.window(), smallest.width, smallest.height);
    if (fullscreen_) {
      int w = 0, h = 0;
      SDL_GetWindowSize(sdl_.window(), &w, &h);
      applyLayout(w, h);
    } else {
      zoom(layout_.scale);
    }
    dirty_ = true;
  }

  void present() {
    render();
    const host::FrameCalls* calls = handset_.tracedCalls();
    if (calls != nullptr) panelSeen_ = calls->callsSeen();
    SDL_RenderPresent(sdl_.renderer());
    std::copy(handset_.screenPixels(), handset_.screenPixels() + shown_.size(), shown_.begin());
    dirty_ = false;
    screenDirty_ = false;
    lastPresent_ = SDL_GetTicks();
    ++presents_;
    if (presentLog_ != nullptr) {
      const Rect& s = layout_.screen;
      const Rect& p = layout_.pad;
      std::fprintf(presentLog_,
                   "present %llu frames %llu uptime %u scale %d window %dx%d screen %d %d %d %d "
                   "pad %d %d %d %d unit %d",
                   static_cast<unsigned long long>(presents_),
                   static_cast<unsigned long long>(handset_.framesStarted()), handset_.uptimeMs(),
                   layout_.scale, layout_.width, layout_.height, s.x, s.y, s.w, s.h, p.x, p.y, p.w,
                   p.h, layout_.padUnit);
      if (inspector_) {
        const Rect& q = layout_.panel;
        std::fprintf(presentLog_, " panel %d %d %d %d frame %llu calls %zu first %zu", q.x, q.y,
                     q.w, q.h, static_cast<unsigned long long>(panel_.shown().frame),
                     panel_.shown().count, panel_.firstListed());
      }
      std::fputc('\n', presentLog_);
      std::fflush(presentLog_);
    }
  }

  void screenshot() {
    const std::string path = freeShotName(options_.shotDir, "quandrix");
    std::string error = "no free name";
    if (!path.empty() && handset_.writeScreenPng(path, &error)) {
      std::printf("quandrix: screenshot %s\n", path.c_str());
      std::fflush(stdout);
    } else {
      std::fprintf(stderr, "quandrix: %s\n", error.c_str());
    }
  }

  // The window as shown, at its size: screen at scale, keypad, overlay and notice.
  void windowShot() {
    render();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_.renderer(), &w, &h);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const bool read = SDL_RenderReadPixels(sdl_.renderer(), nullptr, SDL_PIXELFORMAT_RGB888,
                                           pixels.data(), w * 4) == 0;
    SDL_RenderPresent(sdl_.renderer());
    if (!read) {
      std::fprintf(stderr, "quandrix: can't read the window's pixels: %s\n", SDL_GetError());
      return;
    }
    Picture picture(w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        picture.fill(x, y, 1, 1, pixels[static_cast<std::size_t>(y) * w + x] & 0xFFFFFF);
      }
    }
    const std::string path = freeShotName(options_.shotDir, "quandrix-window");
    std::string error = "no free name";
    if (!path.empty() && picture.writePng(path, &error)) {
      std::printf("quandrix: window screenshot %s\n", path.c_str());
      std::fflush(stdout);
    } else {
      std::fprintf(stderr, "quandrix: %s\n", error.c_str());
    }
  }

  const WindowOptions& options_;
  host::Handset& handset_;
  FILE* presentLog_;
  int screenW_, screenH_;
  std::vector<std::uint16_t> shown_;  // the handset screen as last presented
  SdlWindow sdl_;
  LabelFont font_;
  WindowLayout layout_{};
  Rect usable_{};
  int defaultScale_ = 3;
  Texture screenTexture_, padTexture_, overlayTexture_, noticeTexture_;
  std::unique_ptr<Picture> padPicture_, overlayPicture_, noticePicture_;
  int overlayPx_ = 12, noticePx_ = 16;
  std::string noticeText_;
  FrameMeter meter_;
  HeldKey held_;
  const KeypadKey* heldPadKey_ = nullptr;
  SDL_Scancode heldScancode_ = SDL_SCANCODE_UNKNOWN;
  bool heldByMouse_ = false;
  bool running_ = false;
  bool starting_ = false;
  bool suspended_ = false;
  bool paused_ = false;
  int slowIndex_ = 0;
  std::uint64_t titleFrames_ = 0;
  bool overlay_ = false;
  bool inspector_ = false;  // F2's panel is open
  CallPanel panel_{font_};
  Texture panelTexture_;
  std::uint64_t panelSeen_ = 0;  // calls seen at the last present
  const bool viewer_;            // the model viewer: the mouse orbits and zooms
  ViewerInput viewerInput_;
  bool dragging_ = false;
  bool fullscreen_ = false;
  int windowedW_ = 0, windowedH_ = 0;  // the size before fullscreen
  bool dirty_ = true;         // the window's own parts changed
  bool screenDirty_ = false;  // the handset updated its screen
  bool closed_ = false;
  std::uint32_t lastPresent_ = 0;
  std::uint64_t presents_ = 0;
  // Last, so that a recording still running is finished first on close.
  WindowRecorder recorder_{handset_, options_.shotDir};
};

// SDL_Init and SDL_Quit around the window's life.
struct SdlVideo {
  bool ok = SDL_Init(SDL_INIT_VIDEO) == 0;
  ~SdlVideo() { SDL_Quit(); }
};

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

int RunWindow(int argc, char** argv, unsigned appletClass) {
  WindowOptions options;
  if (!parseWindowOptions(argc, argv, options)) {
    std::fputs(kWindowUsage, stderr);
    return 2;
  }
  options.appletClass = appletClass;
  host::HandsetOptions handsetOptions;
  handsetOptions.screenWidth = options.screen.width;
  handsetOptions.screenHeight = options.screen.height;
  handsetOptions.virtualClock = false;
  handsetOptions.dataDir = options.dataDir;
  handsetOptions.logFile = options.logFile;
  handsetOptions.logVerbose = options.verbose;
  // Traced, so F2's panel can open at any time; calls are recorded only
  // while the panel is open (docs/window.md gives the cost), and always
  // with --trace, which writes them out too.
  handsetOptions.traceCalls = true;
  handsetOptions.traceFile = options.traceFile;
  HandsetWindow* shown = nullptr;
  handsetOptions.onScreenUpdate = [&shown] {
    if (shown != nullptr) shown->screenUpdated();
  };
  // The log is checked before any window opens.
  host::Handset handset(handsetOptions);
  if (!handset.logError().empty()) {
    std::fprintf(stderr, "quandrix: the log %s\n", handset.logError().c_str());
    return 1;
  }
  if (!handset.traceError().empty()) {
    std::fprintf(stderr, "quandrix: the trace %s\n", handset.traceError().c_str());
    return 1;
  }
  handset.setCallRecording(false);  // refused with --trace: the file gets every call
  std::unique_ptr<FILE, FileCloser> presentLog;
  if (!options.presentLog.empty()) {
    presentLog.reset(std::fopen(options.presentLog.c_str(), "w"));
    if (!presentLog) {
      std::fprintf(stderr, "quandrix: the present log %s cannot be opened\n",
                   options.presentLog.c_str());
      return 1;
    }
  }
  SdlVideo video;
  if (!video.ok) {
    std::fprintf(stderr, "quandrix: no display (%s); try: quandrix tour\n", SDL_GetError());
    return 1;
  }
  const std::string fit = host::pageTextFitWarning(options.screen.width);
  if (!fit.empty()) std::fprintf(stderr, "quandrix: %s\n", fit.c_str());
  if (!loadApplet(handset, options)) return 1;

  int status = 0;
  {
    HandsetWindow window(options, handset, presentLog.get());
    shown = &window;
    if (!window.open()) {
      status = 1;
    } else if (!window.start()) {
      std::fprintf(stderr, "quandrix: the applet did not start (see its debug log)\n");
      status = 1;
    } else {
      window.run();
    }
    if (window.running()) handset.sendEvent(EVT_APP_STOP);
    shown = nullptr;
  }
  handset.releaseApplet();
  handset.unloadModule();
  if (handset.liveObjects() != 0) {
    std::fprintf(stderr, "quandrix: %d objects still alive after the applet's release\n",
                 handset.liveObjects());
    status = 1;
  }
  if (!handset.logError().empty()) {
    std::fprintf(stderr, "quandrix: the log %s; lines were lost\n", handset.logError().c_str());
    status = 1;
  }
  handset.closeTrace();
  if (!handset.traceError().empty()) {
    std::fprintf(stderr, "quandrix: the trace %s; calls were lost\n", handset.traceError().c_str());
    status = 1;
  }
  return status;
}

}  // namespace frontends
