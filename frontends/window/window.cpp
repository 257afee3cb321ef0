#include "frontends/window/window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "applet/core/demo_app.h"
#include "frontends/tour/picture.h"
#include "frontends/window/held_key.h"
#include "frontends/window/key_map.h"
#include "frontends/window/keypad.h"
#include "frontends/window/recorder.h"
#include "frontends/window/window_options.h"
#include "host/handset.h"
#include "host/page_text_fit.h"

namespace frontends {
namespace {

constexpr int kBorder = 16;
constexpr std::uint32_t kBodyColour = 0x1A1D22;
constexpr std::uint32_t kSliceMs = 4;     // real time the handset's loop runs per turn
constexpr std::uint32_t kPresentMs = 16;  // about 60 pictures a second

// Owns SDL's window, renderer and the two textures (screen, keypad side).
class SdlWindow {
 public:
  ~SdlWindow() {
    if (keypad_) SDL_DestroyTexture(keypad_);
    if (screen_) SDL_DestroyTexture(screen_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
  }

  bool open(int width, int height, int screenW, int screenH, int padW, int padH) {
    // Nearest-neighbour scaling keeps the handset's pixels crisp.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    window_ = SDL_CreateWindow("Quandrix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_SHOWN);
    if (!window_) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return false;
    screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                screenW, screenH);
    keypad_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                padW, padH);
    return screen_ && keypad_;
  }

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Texture* screen() const { return screen_; }
  SDL_Texture* keypad() const { return keypad_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* screen_ = nullptr;
  SDL_Texture* keypad_ = nullptr;
};

class HandsetWindow {
 public:
  HandsetWindow(const WindowOptions& options, host::Handset& handset)
      : options_(options),
        handset_(handset),
        screenW_(handset.screenWidth()),
        screenH_(handset.screenHeight()),
        padPicture_(Keypad::width(), Keypad::height()),
        recorder_(handset, options.shotDir) {
    screenRect_ = {kBorder, kBorder, screenW_ * options.scale, screenH_ * options.scale};
    padRect_ = {screenRect_.x + screenRect_.w + kBorder, kBorder, Keypad::width(),
                Keypad::height()};
  }

  bool open() {
    int width = padRect_.x + padRect_.w + kBorder;
    int height = kBorder + std::max(screenRect_.h, padRect_.h) + kBorder;
    if (!sdl_.open(width, height, screenW_, screenH_, padRect_.w, padRect_.h)) {
      std::fprintf(stderr, "quandrix: can't open the window: %s\n", SDL_GetError());
      return false;
    }
    recorder_.setWindow(sdl_.window());
    drawKeypad();
    present();
    return true;
  }

  // Shows the screen as last updated (also from inside an event).
  void showScreen() {
    recorder_.screenUpdated();
    if (sdl_.renderer() != nullptr) present();
  }

  // Runs until the window is closed.
  void run() {
    std::uint32_t lastPresent = SDL_GetTicks();
    while (!closed_) {
      SDL_Event event;
      while (SDL_PollEvent(&event)) handle(event);
      for (int n = held_.repeatsDue(handset_.uptimeMs()); n > 0; --n) sendPress(held_.key());
      handset_.advance(kSliceMs);
      std::uint32_t now = SDL_GetTicks();
      if (now - lastPresent >= kPresentMs) {
        present();
        lastPresent = now;
      }
    }
  }

 private:
  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT: closed_ = true; break;
      case SDL_KEYDOWN: {
        if (event.key.repeat) break;  // the handset's own repeat is in HeldKey
        if (event.key.keysym.sym == SDLK_F12) {
          screenshot();
          break;
        }
        if (event.key.keysym.sym == SDLK_F9) {
          recorder_.toggle();
          break;
        }
        std::uint16_t key = handsetKeyFor(event.key.keysym.sym, event.key.keysym.mod);
        if (key) {
          keyDown(key);
          heldScancode_ = event.key.keysym.scancode;
        }
        break;
      }
      case SDL_KEYUP:
        if (held_.key() && !heldByMouse_ && event.key.keysym.scancode == heldScancode_) keyUp();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
          std::uint16_t key = Keypad::keyAt(event.button.x - padRect_.x, event.button.y - padRect_.y);
          if (key) {
            keyDown(key);
            heldByMouse_ = true;
          }
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && heldByMouse_) keyUp();
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) suspend();
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) resume();
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) present();
        break;
      default: break;
    }
  }

  void sendPress(std::uint16_t key) {
    handset_.sendEvent(EVT_KEY_PRESS, key);
    handset_.sendEvent(EVT_KEY, key);
  }

  // One handset key at a time, as on the handset: a second one lets go of the first.
  void keyDown(std::uint16_t key) {
    if (held_.key()) keyUp();
    held_.press(key, handset_.uptimeMs());
    sendPress(key);
    drawKeypad();
  }

  void keyUp() {
    std::uint16_t key = held_.release();
    heldByMouse_ = false;
    if (!key) return;
    handset_.sendEvent(EVT_KEY_RELEASE, key);
    drawKeypad();
  }

  void suspend() {
    if (suspended_) return;
    keyUp();  // the key-up would go to another window
    handset_.sendEvent(EVT_APP_SUSPEND);
    suspended_ = true;
  }

  void resume() {
    if (!suspended_) return;
    suspended_ = false;
    handset_.sendEvent(EVT_APP_RESUME);
  }

  void screenshot() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(options_.shotDir, ec);
    for (int n = 1; n < 10000; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "quandrix-%03d.png", n);
      fs::path path = fs::path(options_.shotDir) / name;
      if (fs::exists(path, ec)) continue;
      std::string error;
      if (handset_.writeScreenPng(path.string(), &error)) {
        std::printf("quandrix: screenshot %s\n", path.string().c_str());
        std::fflush(stdout);
      } else {
        std::fprintf(stderr, "quandrix: %s\n", error.c_str());
      }
      return;
    }
  }

  void drawKeypad() {
    Keypad::draw(padPicture_, 0, 0, held_.key());
    SDL_UpdateTexture(sdl_.keypad(), nullptr, padPicture_.pixels(),
                      padPicture_.width() * static_cast<int>(sizeof(std::uint32_t)));
  }

  void present() {
    SDL_Renderer* r = sdl_.renderer();
    SDL_SetRenderDrawColor(r, (kBodyColour >> 16) & 0xFF, (kBodyColour >> 8) & 0xFF,
                           kBodyColour & 0xFF, 0xFF);
    SDL_RenderClear(r);
    SDL_UpdateTexture(sdl_.screen(), nullptr, handset_.screenPixels(),
                      screenW_ * static_cast<int>(sizeof(std::uint16_t)));
    SDL_RenderCopy(r, sdl_.screen(), nullptr, &screenRect_);
    SDL_RenderCopy(r, sdl_.keypad(), nullptr, &padRect_);
    SDL_RenderPresent(r);
  }

  const WindowOptions& options_;
  host::Handset& handset_;
  int screenW_, screenH_;
  SDL_Rect screenRect_{}, padRect_{};
  SdlWindow sdl_;
  Picture padPicture_;
  WindowRecorder recorder_;  // finishes a recording when the window closes
  HeldKey held_;
  SDL_Scancode heldScancode_ = SDL_SCANCODE_UNKNOWN;
  bool heldByMouse_ = false;
  bool suspended_ = false;
  bool closed_ = false;
};

bool loadApplet(host::Handset& handset, const WindowOptions& options) {
  int status = options.modulePath.empty() ? handset.loadModule(&AEEMod_Load)
                                          : handset.loadModule(options.modulePath);
  if (status != 0) {
    std::fprintf(stderr, "quandrix: can't load the applet module (status %d)\n", status);
    return false;
  }
  status = handset.createApplet(CLASS_QUANDRIX);
  if (status != 0) {
    std::fprintf(stderr, "quandrix: can't create the applet (status %d)\n", status);
    handset.unloadModule();
    return false;
  }
  return true;
}

// SDL_Init and SDL_Quit around the window's life.
struct SdlVideo {
  bool ok = SDL_Init(SDL_INIT_VIDEO) == 0;
  ~SdlVideo() { SDL_Quit(); }
};

}  // namespace

int RunWindow(int argc, char** argv) {
  WindowOptions options;
  if (!parseWindowOptions(argc, argv, options)) {
    std::fputs(kWindowUsage, stderr);
    return 2;
  }
  host::HandsetOptions handsetOptions;
  handsetOptions.screenWidth = options.screen.width;
  handsetOptions.screenHeight = options.screen.height;
  handsetOptions.virtualClock = false;
  handsetOptions.dataDir = options.dataDir;
  handsetOptions.logFile = options.logFile;
  // The intro is drawn inside the start event, which holds the thread for
  // 1.5 s: every screen update is shown at once.
  HandsetWindow* shown = nullptr;
  handsetOptions.onScreenUpdate = [&shown] {
    if (shown != nullptr) shown->showScreen();
  };
  // The log is checked before any window opens.
  host::Handset handset(handsetOptions);
  if (!handset.logError().empty()) {
    std::fprintf(stderr, "quandrix: the log %s\n", handset.logError().c_str());
    return 1;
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
  bool started = false;
  {
    HandsetWindow window(options, handset);
    shown = &window;
    if (!window.open()) {
      status = 1;
    } else if (!(started = handset.sendEvent(EVT_APP_START))) {
      std::fprintf(stderr, "quandrix: the applet did not start (see its debug log)\n");
      status = 1;
    } else {
      window.run();
    }
    shown = nullptr;
  }
  if (started) handset.sendEvent(EVT_APP_STOP);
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
  return status;
}

}  // namespace frontends
