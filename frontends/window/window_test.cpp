// The real window under a private Xvfb server: keys typed and clicks made
// with xdotool reach the applet, and F12's screenshots show the result;
// Shift+F12 shows the window as drawn, the title bar the clock's state and
// the present log each picture the window presents.
// References come from the same applet run here on the virtual clock.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "applet/core/demo_app.h"
#include "frontends/window/frame_meter.h"
#include "frontends/window/held_key.h"
#include "frontends/window/key_map.h"
#include "frontends/window/keypad.h"
#include "frontends/window/viewer_input.h"
#include "frontends/window/window_layout.h"
#include "host/handset.h"
#include "tests/recording/apng_reader.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kScale = 2;
constexpr std::uint32_t kPadColour = 0x2B2F36;  // the keypad's background

struct Png {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  // Rows from y0 on, as bytes.
  std::vector<std::uint8_t> rowsFrom(int y0) const {
    return {rgb.begin() + static_cast<std::ptrdiff_t>(y0) * width * 3, rgb.end()};
  }
  std::uint32_t at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2];
  }
};

// One line of the window's present log.
struct Present {
  long count = -1;
  long frames = 0;
  int scale = 0, width = 0, height = 0, unit = 0;
  frontends::Rect screen, pad;
  // F2's panel, when open: where it is, the frame it lists and its calls.
  frontends::Rect panel;
  long panelFrame = -1, panelCalls = -1, panelFirst = -1;
};

// True when shot (the whole window) shows the handset screen ref at the
// present's place and scale, pixel for pixel (within the rounding of 5 and
// 6 bits to 8, which SDL and the PNG writer may do differently).
bool showsScreen(const Png& shot, const Present& p, const Png& ref) {
  if (shot.width != p.width || shot.height != p.height) return false;
  for (int y = 0; y < p.screen.h; ++y) {
    for (int x = 0; x < p.screen.w; ++x) {
      const std::uint32_t a = shot.at(p.screen.x + x, p.screen.y + y);
      const std::uint32_t b = ref.at(x / p.scale, y / p.scale);
      for (int shift = 0; shift <= 16; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
            7) {
          return false;
        }
      }
    }
  }
  return true;
}

bool inside(const frontends::Rect& r, int width, int height) {
  return r.x >= 0 && r.y >= 0 && r.x + r.w <= width && r.y + r.h <= height;
}

bool readPng(const fs::path& path, Png& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

bool onPath(const char* tool) {
  std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

pid_t spawn(const std::vector<std::string>& args, const std::string& outFile) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (outFile + ".err").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int waitExit(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The screens the window should show, from the applet on the virtual clock.
struct References {
  Png mainMenu, transformMenu, projectionMenu;
};

void shoot(host::Handset& h, const fs::path& path, Png& out) {
  ASSERT_TRUE(h.writeScreenPng(path.string()));
  ASSERT_TRUE(readPng(path, out));
}

void makeReferences(const fs::path& dir, References& refs) {
  host::HandsetOptions options;
  options.logFile = (dir / "reference.log").string();
  host::Handset h(options);
  ASSERT_EQ(h.loadModule(&AEEMod_Load), 0);
  ASSERT_EQ(h.createApplet(CLASS_QUANDRIX), 0);
  ASSERT_TRUE(h.sendEvent(EVT_APP_START));
  h.advance(50);
  shoot(h, dir / "ref-main.png", refs.mainMenu);
  h.pressKey(AVK_SELECT);
  h.advance(200);
  shoot(h, dir / "ref-transform.png", refs.transformMenu);
  h.pressKey(AVK_CLR);
  h.advance(100);
  h.pressKey(AVK_DOWN);
  h.pressKey(AVK_SELECT);
  h.advance(200);
  shoot(h, dir / "ref-projection.png", refs.projectionMenu);
  h.sendEvent(EVT_APP_STOP);
  h.releaseApplet();
  h.unloadModule();
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    char pattern[] = "/tmp/quandrix-window-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    makeReferences(dir_, refs_);
    if (HasFatalFailure()) return;

    // A display number of our own; -displayfd tells which one the server took.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> xvfb = {"Xvfb", "-displayfd", fd, "-screen", "0", "1024x768x24",
                                     "-nolisten", "tcp"};
    xvfb_ = spawn(xvfb, (dir_ / "xvfb.out").string());
    close(fds[1]);
    ASSERT_GT(xvfb_, 0);
    char number[16] = {};
    ssize_t n = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    ASSERT_GT(n, 0) << "Xvfb gave no display number";
    display_ = ":" + std::string(number, number + std::strcspn(number, "\n"));
    setenv("DISPLAY", display_.c_str(), 1);

    // The software renderer, without SDL's accelerated window framebuffer,
    // keeps the GL driver out of the run: SDL unloads a driver it loaded
    // before the leak checker looks, and memory the driver still held shows
    // as leaked from a module that is gone, which no suppression can name.
    // The leak check stays on; allocations that third-party libraries keep
    // for the process's life are suppressed by library name only.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    const char* lsan = std::getenv("LSAN_OPTIONS");
    if (lsan == nullptr || std::strstr(lsan, "suppressions=") == nullptr) {
      setenv("LSAN_OPTIONS",
             ((lsan ? std::string(lsan) + ":" : std::string()) +
              "suppressions=" + QUANDRIX_LSAN_SUPPRESSIONS)
                 .c_str(),
             1);
    }
    std::vector<std::string> command = program();
    for (const std::string& arg :
         {std::string("--scale"), std::to_string(startScale()), std::string("--shots"),
          (dir_ / "shots").string(), std::string("--log"), (dir_ / "window.log").string(),
          std::string("--present-log"), (dir_ / "present.log").string()}) {
      command.push_back(arg);
    }
    for (const std::string& arg : extraArgs()) command.push_back(arg);
    window_ = spawn(command, (dir_ / "window.out").string());
    ASSERT_GT(window_, 0);
    ASSERT_EQ(std::system("xdotool search --sync --name '^Quandrix' > /dev/null"), 0);
  }

  void TearDown() override {
    if (window_ > 0) {
      kill(window_, SIGKILL);
      waitExit(window_);
    }
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      waitExit(xvfb_);
    }
    if (!dir_.empty() && !HasFailure()) fs::remove_all(dir_);
  }

  virtual int startScale() const { return kScale; }
  // The program and its first words, before the window's options.
  virtual std::vector<std::string> program() const { return {QUANDRIX_WINDOW_PROGRAM}; }
  virtual std::vector<std::string> extraArgs() const { return {}; }

  // SDL turns SIGTERM into a quit, as closing the window does.
  void closeWindow() {
    ASSERT_EQ(kill(window_, SIGTERM), 0);
    EXPECT_EQ(waitExit(window_), 0) << readFile(dir_ / "window.out.err");
    window_ = -1;
  }

  // A handset screenshot once two in a row are the same (the window runs
  // on the real clock; a still picture is what is compared).
  bool stillScreen(Png& out) {
    Png previous;
    if (!screenshot(previous)) return false;
    for (int attempt = 0; attempt < 40; ++attempt) {
      pause(150);
      if (!screenshot(out)) return false;
      if (out.rgb == previous.rgb) return true;
      previous = out;
    }
    return false;
  }

  void xdotool(const std::string& args) {
    ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
  }

  // F12, then the screenshot it wrote.
  bool screenshot(Png& out) {
    int before = shots_;
    if (std::system("xdotool search --name '^Quandrix' key --window %1 F12") != 0) return false;
    char name[32];
    std::snprintf(name, sizeof name, "quandrix-%03d.png", before + 1);
    fs::path path = dir_ / "shots" / name;
    for (int i = 0; i < 100 && !fs::exists(path); ++i) pause(50);
    pause(100);  // let the writer finish the file
    shots_ = before + 1;
    return readPng(path, out);
  }

  // Shift+F12, then the picture of the whole window it wrote.
  bool windowShot(Png& out) {
    int before = windowShots_;
    if (std::system("xdotool search --name '^Quandrix' key --window %1 shift+F12") != 0) return false;
    char name[40];
    std::snprintf(name, sizeof name, "quandrix-window-%03d.png", before + 1);
    fs::path path = dir_ / "shots" / name;
    for (int i = 0; i < 100 && !fs::exists(path); ++i) pause(50);
    pause(100);
    windowShots_ = before + 1;
    return readPng(path, out);
  }

  std::string title() {
    std::string out;
    FILE* p = popen("xdotool search --name '^Quandrix' getwindowname 2>/dev/null", "r");
    if (p == nullptr) return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
    pclose(p);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  bool waitForTitle(const std::function<bool(const std::string&)>& matches) {
    for (int attempt = 0; attempt < 60; ++attempt) {
      if (matches(title())) return true;
      pause(100);
    }
    return false;
  }

  // The last line of the present log.
  Present lastPresent() {
    std::istringstream lines(readFile(dir_ / "present.log"));
    std::string line, last;
    while (std::getline(lines, line)) last = line;
    Present p;
    std::sscanf(last.c_str(),
                "present %ld frames %ld uptime %*u scale %d window %dx%d screen %d %d %d %d pad %d "
                "%d %d %d unit %d",
                &p.count, &p.frames, &p.scale, &p.width, &p.height, &p.screen.x, &p.screen.y,
                &p.screen.w, &p.screen.h, &p.pad.x, &p.pad.y, &p.pad.w, &p.pad.h, &p.unit);
    const std::size_t at = last.find(" panel ");
    if (at != std::string::npos) {
      std::sscanf(last.c_str() + at, " panel %d %d %d %d frame %ld calls %ld first %ld",
                  &p.panel.x, &p.panel.y, &p.panel.w, &p.panel.h, &p.panelFrame, &p.panelCalls,
                  &p.panelFirst);
    }
    return p;
  }

  // Waits for a picture presented after `after` that matches.
  bool waitForPresent(long after, const std::function<bool(const Present&)>& matches,
                      Present& last) {
    for (int attempt = 0; attempt < 60; ++attempt) {
      last = lastPresent();
      if (last.count > after && matches(last)) return true;
      pause(100);
    }
    return false;
  }

  // Screenshots until one matches (the window runs on the real clock).
  bool waitForScreen(const std::function<bool(const Png&)>& matches, Png& last) {
    for (int attempt = 0; attempt < 40; ++attempt) {
      if (screenshot(last) && matches(last)) return true;
      pause(250);
    }
    return false;
  }

  bool waitForLog(const std::string& line) {
    for (int attempt = 0; attempt < 40; ++attempt) {
      if (readFile(dir_ / "window.log").find(line) != std::string::npos) return true;
      pause(100);
    }
    return false;
  }

  // The soft-key panel below the scene holds still while the scene animates.
  static bool samePanel(const Png& a, const Png& b) {
    int y0 = b.height * 7 / 10;
    return a.width == b.width && a.height == b.height && a.rowsFrom(y0) == b.rowsFrom(y0);
  }

  void clickKey(std::uint16_t code,
                frontends::PadAction action = frontends::PadAction::kHandsetKey) {
    for (int i = 0; i < frontends::Keypad::keyCount(); ++i) {
      const frontends::KeypadKey& k = frontends::Keypad::keys()[i];
      if (k.action != action || (action == frontends::PadAction::kHandsetKey && k.code != code)) {
        continue;
      }
      const Present p = lastPresent();
      int x = p.pad.x + (k.x + k.w / 2) * p.unit;
      int y = p.pad.y + (k.y + k.h / 2) * p.unit;
      xdotool("search --name '^Quandrix' mousemove --window %1 " + std::to_string(x) + " " +
              std::to_string(y) + " click 1");
      return;
    }
    FAIL() << "no such key on the pad";
  }

  fs::path dir_;
  References refs_;
  std::string display_;
  pid_t xvfb_ = -1, window_ = -1;
  int shots_ = 0;
  int windowShots_ = 0;
};

TEST_F(WindowTest, KeysAndClicksDriveTheDemoAndClosingStopsIt) {
  Png shot;
  ASSERT_TRUE(waitForScreen([&](const Png& p) { return p.rgb == refs_.mainMenu.rgb; }, shot))
      << "the main menu never showed";

  // Enter (Select) chooses the first topic.
  xdotool("search --name '^Quandrix' key --window %1 Return");
  ASSERT_TRUE(waitForScreen([&](const Png& p) { return samePanel(p, refs_.transformMenu); }, shot))
      << "Enter did not open the Transform menu";

  // Escape (CLR) back to the main menu, then the keypad: Down and Select clicked.
  xdotool("search --name '^Quandrix' key --window %1 Escape");
  ASSERT_TRUE(waitForScreen([&](const Png& p) { return p.rgb == refs_.mainMenu.rgb; }, shot))
      << "Escape did not lead back to the main menu";
  clickKey(AVK_DOWN);
  clickKey(AVK_SELECT);
  ASSERT_TRUE(waitForScreen([&](const Png& p) { return samePanel(p, refs_.projectionMenu); }, shot))
      << "clicks on Down and Select did not open the Projection menu";

  // Focus to the root window and back: suspend, then resume.
  xdotool("search --maxdepth 0 --name '' windowfocus %1");
  EXPECT_TRUE(waitForLog("Event: 2, wParam: 0")) << "losing the focus did not suspend";
  xdotool("search --name '^Quandrix' windowfocus %1");
  EXPECT_TRUE(waitForLog("Event: 3, wParam: 0")) << "regaining the focus did not resume";

  // SDL turns SIGTERM into a quit, as closing the window does.
  ASSERT_EQ(kill(window_, SIGTERM), 0);
  EXPECT_EQ(waitExit(window_), 0) << readFile(dir_ / "window.out.err");
  window_ = -1;
  std::string log = readFile(dir_ / "window.log");
  EXPECT_NE(log.find("Event: 1, wParam: 0"), std::string::npos) << "no stop event";
}

// Ctrl+Plus, Ctrl+Minus and Ctrl+0 resize the window by whole scales, as
// far as the display (1024 x 768) allows; a window resized by hand, or
// made fullscreen with F11, shows the largest scale that fits it. The
// keypad stays inside every time.
TEST_F(WindowTest, ZoomKeysAndResizingPickTheScaleAndKeepTheKeypadInside) {
  Png shot;
  ASSERT_TRUE(waitForScreen([&](const Png& p) { return p.rgb == refs_.mainMenu.rgb; }, shot));
  struct Step {
    const char* action;  // an xdotool command for the window
    int scale;           // the scale shown after it
  };
  const Step steps[] = {
      {"key --window %1 ctrl+plus", 3},  {"key --window %1 ctrl+plus", 3},  // 4 does not fit
      {"key --window %1 ctrl+minus", 2}, {"key --window %1 ctrl+minus", 1},
      {"key --window %1 ctrl+minus", 1}, {"key --window %1 ctrl+0", 2},
      {"windowsize --sync %1 900 700", 3}, {"windowsize --sync %1 700 560", 2},
      {"windowsize --sync %1 500 400", 1},
      {"key --window %1 F11", 3},  // fullscreen: the display's 1024 x 768
      {"key --window %1 F11", 1},  // back to 500 x 400
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.action);
    const long before = lastPresent().count;
    xdotool("search --name '^Quandrix' " + std::string(step.action));
    Present p;
    ASSERT_TRUE(waitForPresent(before, [&](const Present& q) { return q.scale == step.scale; }, p))
        << "shown at scale " << p.scale;
    EXPECT_TRUE(inside(p.pad, p.width, p.height));
    EXPECT_TRUE(inside(p.screen, p.width, p.height));
    EXPECT_LE(p.screen.x + p.screen.w, p.pad.x) << "screen and keypad overlap";
    EXPECT_GE(p.unit, 2) << "keypad labels too small to read";
    // The window as drawn: the menu at that scale, the keypad where it says.
    ASSERT_TRUE(windowShot(shot));
    EXPECT_TRUE(showsScreen(shot, p, refs_.mainMenu));
    EXPECT_EQ(shot.at(p.pad.x, p.pad.y), kPadColour);
    EXPECT_EQ(shot.at(p.pad.x + p.pad.w - 1, p.pad.y + p.pad.h - 1), kPadColour);
  }
}

// F3's figures are drawn into the window only: the handset's own
// screenshot (F12) stays the menu, pixel for pixel.
TEST_F(WindowTest, F3ShowsTheOverlayInTheWindowButNotOnTheHandsetScreen) {
  Png shot, window;
  ASSERT_TRUE(waitForScreen([&](const Png& p) { return p.rgb == refs_.mainMenu.rgb; }, shot));
  ASSERT_TRUE(windowShot(window));
  EXPECT_TRUE(showsScreen(window, lastPresent(), refs_.mainMenu)) << "an overlay before F3";

  xdotool("search --name '^Quandrix' key --window %1 F3");
  ASSERT_TRUE(windowShot(window));
  EXPECT_FALSE(showsScreen(window, lastPresent(), refs_.mainMenu)) << "F3 showed no overlay";
  ASSERT_TRUE(screenshot(shot));
  EXPECT_EQ(shot.rgb, refs_.mainMenu.rgb) << "the overlay reached the handset's screen";

  xdotool("search --name '^Quandrix' key --window %1 F3");
  ASSERT_TRUE(windowShot(window));
  EXPECT_TRUE(showsScreen(window, lastPresent(), refs_.mainMenu)) << "F3 did not hide it";
  closeWindow();
}

long framePaused(const std::string& title) {
  const std::string tag = "paused at frame ";
  const std::size_t at = title.find(tag);
  return at == std::string::npos ? -1 : std::atol(title.c_str() + at + tag.size());
}

// P stops the clock: the Textures page, whose cube turns on the engine's
// animation events, holds still however long one waits and starts no
// frame; period moves it on by exactly one frame each time, and a few
// steps turn the cube; Shift+period slows the clock; P again lets it run.
TEST_F(WindowTest, PauseHoldsTheClockAndPeriodStepsExactlyOneFrame) {
  Png shot;
  ASSERT_TRUE(waitForScreen([&](const Png& p) { return p.rgb == refs_.mainMenu.rgb; }, shot));
  // Textures & Blending, then its first page.
  xdotool("search --name '^Quandrix' key --window %1 Down Down Down Return");
  ASSERT_TRUE(waitForTitle([](const std::string& t) { return t == "Quandrix"; }));
  pause(300);
  xdotool("search --name '^Quandrix' key --window %1 Return");
  Png first, later;
  ASSERT_TRUE(screenshot(first));
  ASSERT_TRUE(waitForScreen([&](const Png& p) { return p.rgb != first.rgb; }, later))
      << "the page does not animate";

  xdotool("search --name '^Quandrix' key --window %1 p");
  ASSERT_TRUE(waitForTitle([](const std::string& t) { return framePaused(t) > 0; })) << title();
  const long frame = framePaused(title());
  ASSERT_TRUE(screenshot(first));
  const long presents = lastPresent().count;
  pause(800);
  ASSERT_TRUE(screenshot(later));
  EXPECT_EQ(first.rgb, later.rgb) << "the scene moved while paused";
  EXPECT_EQ(framePaused(title()), frame);
  EXPECT_EQ(lastPresent().count, presents) << "the paused window kept presenting";

  for (long next = frame + 1; next <= frame + 8; ++next) {
    xdotool("search --name '^Quandrix' key --window %1 period");
    ASSERT_TRUE(waitForTitle([&](const std::string& t) { return framePaused(t) >= next; }));
    EXPECT_EQ(framePaused(title()), next);
  }
  // The cube turns every other frame or so: eight frames turn it.
  ASSERT_TRUE(waitForScreen([&](const Png& p) { return p.rgb != first.rgb; }, later))
      << "the steps drew nothing new";

  xdotool("search --name '^Quandrix' key --window %1 shift+period");
  EXPECT_TRUE(waitForTitle([](const std::string& t) { return t.find("1/2 speed") != t.npos; }))
      << title();
  xdotool("search --name '^Quandrix' key --window %1 p");
  EXPECT_TRUE(waitForTitle([](const std::string& t) { return t == "Quandrix - 1/2 speed"; }))
      << title();
  ASSERT_TRUE(screenshot(first));
  EXPECT_TRUE(waitForScreen([&](const Png& p) { return p.rgb != first.rgb; }, later))
      << "the clock did not run again";
}

// Losing the focus dims the screen under the word "Suspended"; the focus
// back shows the screen as it was.
TEST_F(WindowTest, LosingTheFocusShowsTheSuspendedStateAndRegainingItResumes) {
  Png shot, window;
  ASSERT_TRUE(waitForScreen([&](const Png& p) { return p.rgb == refs_.mainMenu.rgb; }, shot));
  xdotool("search --maxdepth 0 --name '' windowfocus %1");
  ASSERT_TRUE(waitForTitle([](const std::string& t) { return t == "Quandrix - suspended"; }))
      << title();
  ASSERT_TRUE(waitForLog("Event: 2, wParam: 0"));
  ASSERT_TRUE(windowShot(window));
  const Present p = lastPresent();
  EXPECT_FALSE(showsScreen(window, p, refs_.mainMenu));
  // The top-left corner is dimmed: darker than the menu's own pixel there.
  const std::uint32_t dimmed = window.at(p.screen.x + 1, p.screen.y + 1);
  const std::uint32_t plain = refs_.mainMenu.at(0, 0);
  EXPECT_LT((dimmed >> 8) & 0xFF, (plain >> 8) & 0xFF);

  xdotool("search --name '^Quandrix' windowfocus %1");
  ASSERT_TRUE(waitForTitle([](const std::string& t) { return t == "Quandrix"; })) << title();
  ASSERT_TRUE(waitForLog("Event: 3, wParam: 0"));
  ASSERT_TRUE(windowShot(window));
  EXPECT_TRUE(showsScreen(window, lastPresent(), refs_.mainMenu));
}

// End stops and releases the applet (nothing stays alive) and F5 starts a
// fresh one; the keypad's End and Send do the same.
TEST_F(WindowTest, EndStopsTheAppletAndRestartBringsTheMainMenuBack) {
  Png shot;
  ASSERT_TRUE(waitForScreen([&](const Png& p) { return p.rgb == refs_.mainMenu.rgb; }, shot));
  auto stoppedCount = [&] {
    const std::string out = readFile(dir_ / "window.out");
    int n = 0;
    for (std::size_t at = 0; (at = out.find("the applet stopped; 0 objects alive", at)) != out.npos;
         ++at) {
      ++n;
    }
    return n;
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "End and F5" : "the keypad's End and Send");
    xdotool("search --name '^Quandrix' key --window %1 Return");
    ASSERT_TRUE(waitForScreen([&](const Png& p) { return samePanel(p, refs_.transformMenu); }, shot));
    if (round == 0) {
      xdotool("search --name '^Quandrix' key --window %1 End");
    } else {
      clickKey(0, frontends::PadAction::kEnd);
    }
    ASSERT_TRUE(waitForTitle([](const std::string& t) { return t == "Quandrix - stopped"; }))
        << title();
    EXPECT_EQ(stoppedCount(), round + 1) << readFile(dir_ / "window.out");
    if (round == 0) {
      xdotool("search --name '^Quandrix' key --window %1 F5");
    } else {
      clickKey(0, frontends::PadAction::kSend);
    }
    ASSERT_TRUE(waitForTitle([](const std::string& t) { return t == "Quandrix"; })) << title();
    ASSERT_TRUE(waitForScreen([&](const Png& p) { return p.rgb == refs_.mainMenu.rgb; }, shot))
        << "the restart did not show the main menu";
  }
  EXPECT_NE(readFile(dir_ / "window.out").find("the applet started again"), std::string::npos);
  // The second applet is stopped and released at the close, with nothing
  // left alive (nor leaked, in the sanitizer build).
  closeWindow();
}

// With nothing animating and no input the window presents nothing: a count
// of pictures, not a measure of time.
TEST_F(WindowTest, AnIdleMainMenuIsNotRedrawn) {
  Png shot;
  ASSERT_TRUE(waitForScreen([&](const Png& p) { return p.rgb == refs_.mainMenu.rgb; }, shot));
  const long before = lastPresent().count;
  pause(1500);
  EXPECT_LE(lastPresent().count - before, 1);
}

// A --scale larger than the display holds is clamped, with one line saying so.
class WindowTooLargeTest : public WindowTest {
 protected:
  int startScale() const override { return 8; }
};

TEST_F(WindowTooLargeTest, TheScaleIsClampedToTheDisplayWithAMessage) {
  Present p;
  ASSERT_TRUE(waitForPresent(-1, [](const Present&) { return true; }, p));
  EXPECT_EQ(p.scale, 3);
  EXPECT_TRUE(inside(p.pad, p.width, p.height));
  EXPECT_NE(readFile(dir_ / "window.out.err")
                .find("quandrix: --scale 8 does not fit the display (1024x768 usable); using 3\n"),
            std::string::npos)
      << readFile(dir_ / "window.out.err");
}

// A log that cannot be opened stops the window before it opens, with the
// reason; no display is needed (a window that opened would be stopped by
// the time limit and fail the test).
TEST(WindowLog, ALogThatCannotBeOpenedIsReportedAndFailsTheRun) {
  char pattern[] = "/tmp/quandrix-window-log-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  const std::string command = std::string("timeout 60 env -u DISPLAY SDL_VIDEODRIVER=dummy '") +
                              QUANDRIX_WINDOW_PROGRAM + "' --log '" + dir.string() + "' 2>'" +
                              (dir / "err").string() + "'";
  const int raw = std::system(command.c_str());
  const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  const std::string err = readFile(dir / "err");
  EXPECT_EQ(status, 1) << err;
  EXPECT_NE(err.find("quandrix: the log " + dir.string() + " cannot be opened: Is a directory"),
            std::string::npos)
      << err;
  fs::remove_all(dir);
}

// A trace file that cannot be written stops the window before it opens,
// as the log does.
TEST(WindowTrace, ATraceThatCannotBeOpenedIsReportedAndFailsTheRun) {
  char pattern[] = "/tmp/quandrix-window-trace-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  const std::string command = std::string("timeout 60 env -u DISPLAY SDL_VIDEODRIVER=dummy '") +
                              QUANDRIX_WINDOW_PROGRAM + "' --trace '" + dir.string() + "' 2>'" +
                              (dir / "err").string() + "'";
  const int raw = std::system(command.c_str());
  const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  const std::string err = readFile(dir / "err");
  EXPECT_EQ(status, 1) << err;
  EXPECT_NE(err.find("quandrix: the trace cannot write " + dir.string() + ": is a directory"),
            std::string::npos)
      << err;
  fs::remove_all(dir);
}

// A held arrow repeats after a pause, then steadily; other keys never do.
TEST(HeldKey, ArrowsRepeatOnTheirScheduleOtherKeysNever) {
  using frontends::HeldKey;
  struct Case {
    std::uint16_t key;
    std::uint32_t pressedAt;  // near the top: the millisecond clock wraps while held
  };
  for (Case c : {Case{AVK_UP, 1000}, Case{AVK_RIGHT, 0xFFFFFF00u}}) {
    HeldKey held;
    held.press(c.key, c.pressedAt);
    EXPECT_EQ(held.repeatsDue(c.pressedAt + HeldKey::kFirstRepeatMs - 1), 0);
    EXPECT_EQ(held.repeatsDue(c.pressedAt + HeldKey::kFirstRepeatMs), 1);
    EXPECT_EQ(held.repeatsDue(c.pressedAt + HeldKey::kFirstRepeatMs + 3 * HeldKey::kRepeatMs), 3);
    EXPECT_EQ(held.release(), c.key);
    EXPECT_EQ(held.repeatsDue(c.pressedAt + 10000), 0);
  }
  for (std::uint16_t key : {AVK_SELECT, AVK_CLR, AVK_5, AVK_POUND}) {
    HeldKey held;
    held.press(key, 0);
    EXPECT_EQ(held.repeatsDue(5000), 0) << key;
  }
  // After a long stall (a slow frame, a debugger) it does not replay the gap.
  HeldKey held;
  held.press(AVK_DOWN, 0);
  EXPECT_LE(held.repeatsDue(60000), 10);
  EXPECT_EQ(held.repeatsDue(60000), 0);
}

// Every scale lays out the screen and the keypad side by side inside the
// window, and fitScale picks the largest that fits.
TEST(WindowLayout, EveryScaleFitsItsOwnWindowAndFitScaleIsTheLargest) {
  for (int scale = 1; scale <= 8; ++scale) {
    SCOPED_TRACE(scale);
    const frontends::WindowLayout l = frontends::layoutFor(176, 208, scale);
    EXPECT_EQ(l.screen.w, 176 * scale);
    EXPECT_TRUE(inside(l.screen, l.width, l.height));
    EXPECT_TRUE(inside(l.pad, l.width, l.height));
    EXPECT_LE(l.screen.x + l.screen.w, l.pad.x);
    EXPECT_EQ(frontends::fitScale(176, 208, l.width, l.height), scale);
    EXPECT_EQ(frontends::fitScale(176, 208, l.width - 1, l.height), std::max(scale - 1, 1));
  }
  // A larger area centres the content.
  const frontends::WindowLayout l = frontends::layoutFor(176, 208, 1, 1000, 1000);
  EXPECT_EQ(l.width, 1000);
  EXPECT_LE(std::abs(l.screen.x - (1000 - (l.pad.x + l.pad.w))), 1);
}

// With F2's panel the window is wider by the panel and a margin; the panel
// sits right of the keypad, as tall as the screen or the keypad, at every
// scale.
TEST(WindowLayout, ThePanelSitsRightOfTheKeypadAndCountsInTheFit) {
  for (int scale = 1; scale <= 8; ++scale) {
    SCOPED_TRACE(scale);
    const frontends::WindowLayout bare = frontends::layoutFor(176, 208, scale);
    const frontends::WindowLayout l = frontends::layoutFor(176, 208, scale, 0, 0, true);
    EXPECT_EQ(bare.panel.w, 0);
    EXPECT_EQ(l.panel.w, frontends::kPanelUnits * l.padUnit);
    EXPECT_EQ(l.width, bare.width + l.panel.w + 5 * scale);
    EXPECT_EQ(l.height, bare.height);
    EXPECT_EQ(l.panel.h, std::max(l.screen.h, l.pad.h));
    EXPECT_TRUE(inside(l.panel, l.width, l.height));
    EXPECT_LT(l.pad.x + l.pad.w, l.panel.x);
    EXPECT_EQ(frontends::fitScale(176, 208, l.width, l.height, true), scale);
    EXPECT_EQ(frontends::fitScale(176, 208, l.width - 1, l.height, true), std::max(scale - 1, 1));
  }
}

// Drags become arrow presses, one per kDragPixels handset pixels at the
// scale; what is left over counts towards the next move of the same drag.
TEST(ViewerInput, DragsBecomeArrowPressesAndKeepTheirRest) {
  struct Case {
    const char* name;
    int scale;
    std::vector<std::pair<int, int>> moves;
    std::vector<std::uint16_t> keys;
  };
  const int k = frontends::ViewerInput::kDragPixels;
  const Case cases[] = {
      {"one step right", 1, {{k, 0}}, {AVK_RIGHT}},
      {"short of a step", 2, {{2 * k - 1, 0}}, {}},
      {"rest carried", 2, {{k, 0}, {k, 0}}, {AVK_RIGHT}},
      {"left and up", 1, {{-2 * k, -k}}, {AVK_LEFT, AVK_LEFT, AVK_UP}},
      {"back and forth", 1, {{k - 1, 0}, {-(k - 1), k}}, {AVK_DOWN}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frontends::ViewerInput input;
    input.begin();
    std::vector<std::uint16_t> pressed;
    for (const auto& [dx, dy] : c.moves) {
      input.drag(dx, dy, c.scale, [&](std::uint16_t key) { pressed.push_back(key); });
    }
    EXPECT_EQ(pressed, c.keys);
  }
  EXPECT_EQ(frontends::ViewerInput::wheelKey(1), AVK_2);
  EXPECT_EQ(frontends::ViewerInput::wheelKey(-1), AVK_8);
  EXPECT_EQ(frontends::ViewerInput::zoomKey(SDLK_UP, KMOD_LSHIFT), AVK_2);
  EXPECT_EQ(frontends::ViewerInput::zoomKey(SDLK_DOWN, KMOD_RCTRL), AVK_8);
  EXPECT_EQ(frontends::ViewerInput::zoomKey(SDLK_UP, KMOD_NONE), 0);
  EXPECT_EQ(frontends::ViewerInput::zoomKey(SDLK_LEFT, KMOD_LSHIFT), 0);
}

TEST(WindowKeys, TheWindowsOwnKeysComeBeforeTheHandsets) {
  using frontends::WindowCommand;
  struct Case {
    SDL_Keycode sym;
    std::uint16_t mod;
    WindowCommand command;
  };
  const Case cases[] = {
      {SDLK_F12, 0, WindowCommand::kScreenshot},    {SDLK_F12, KMOD_LSHIFT, WindowCommand::kWindowShot},
      {SDLK_F11, 0, WindowCommand::kFullscreen},    {SDLK_F3, 0, WindowCommand::kOverlay},
      {SDLK_F9, 0, WindowCommand::kRecord},         {SDLK_F2, 0, WindowCommand::kInspector},
      {SDLK_EQUALS, KMOD_LCTRL, WindowCommand::kZoomIn},
      {SDLK_KP_PLUS, KMOD_RCTRL, WindowCommand::kZoomIn},
      {SDLK_MINUS, KMOD_LCTRL, WindowCommand::kZoomOut},
      {SDLK_0, KMOD_LCTRL, WindowCommand::kZoomReset},
      {SDLK_0, 0, WindowCommand::kNone},  // the handset's 0
      {SDLK_p, 0, WindowCommand::kPause},           {SDLK_PERIOD, 0, WindowCommand::kStep},
      {SDLK_PERIOD, KMOD_LSHIFT, WindowCommand::kSlowMotion},
      {SDLK_END, 0, WindowCommand::kEnd},           {SDLK_F5, 0, WindowCommand::kRestart},
      {SDLK_RETURN, 0, WindowCommand::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frontends::windowCommandFor(c.sym, c.mod), c.command) << SDL_GetKeyName(c.sym);
  }
}

// The overlay's figures over one second: frames counted only from the calls
// that started them, their time averaged per frame.
TEST(FrameMeter, CountsFramesPerSecondAndAveragesTheirTime) {
  frontends::FrameMeter meter;
  meter.start(1000);
  for (int i = 0; i < 50; ++i) meter.turn(i, i + 1, 0.002);
  meter.turn(50, 50, 5.0);  // a call that started no frame does not count
  EXPECT_FALSE(meter.roll(1999, 700));
  EXPECT_EQ(meter.msUntilRoll(1999), 1u);
  EXPECT_TRUE(meter.roll(2000, 700));
  EXPECT_STREQ(meter.line(0), "fps 50");
  EXPECT_STREQ(meter.line(1), "frame 2.00 ms");
  EXPECT_STREQ(meter.line(2), "tris 700");
  EXPECT_TRUE(meter.roll(3000, 700));  // no frames in the second second
  EXPECT_STREQ(meter.line(0), "fps 0");
  EXPECT_STREQ(meter.line(1), "frame - ms");
}

}  // namespace

namespace {

// F9 starts and stops a recording; one still running when the window
// closes is finished then. The real clock decides how many frames there
// are, so only the file's validity, its size and its timing are checked.
TEST_F(WindowTest, F9RecordsTheScreenAndClosingFinishesTheRecording) {
  Png shot;
  ASSERT_TRUE(waitForScreen([&](const Png& p) { return p.rgb == refs_.mainMenu.rgb; }, shot))
      << "the main menu never showed";
  const auto waitForError = [&](const std::string& text) {
    for (int attempt = 0; attempt < 40; ++attempt) {
      if (readFile(dir_ / "window.out.err").find(text) != std::string::npos) return true;
      pause(100);
    }
    return false;
  };
  const fs::path first = dir_ / "shots" / "quandrix-rec-001.png";
  const fs::path second = dir_ / "shots" / "quandrix-rec-002.png";

  // The title names the recording, so windows are found by its start.
  xdotool("search --name '^Quandrix' key --window %1 F9");
  ASSERT_TRUE(waitForError("quandrix: recording " + first.string() + " (F9 stops)"))
      << readFile(dir_ / "window.out.err");
  EXPECT_EQ(std::system("xdotool search --name '^Quandrix - recording quandrix-rec-001.png$' "
                        ">/dev/null"),
            0);
  xdotool("search --name '^Quandrix' key --window %1 Return");
  ASSERT_TRUE(waitForScreen([&](const Png& p) { return samePanel(p, refs_.transformMenu); }, shot));
  xdotool("search --name '^Quandrix' key --window %1 F9");
  ASSERT_TRUE(waitForError("quandrix: recorded " + first.string()))
      << readFile(dir_ / "window.out.err");
  EXPECT_EQ(std::system("xdotool search --name '^Quandrix$' >/dev/null"), 0);

  xdotool("search --name '^Quandrix' key --window %1 F9");
  ASSERT_TRUE(waitForError("quandrix: recording " + second.string()));
  ASSERT_EQ(kill(window_, SIGTERM), 0);
  EXPECT_EQ(waitExit(window_), 0) << readFile(dir_ / "window.out.err");
  window_ = -1;
  EXPECT_NE(readFile(dir_ / "window.out.err").find("quandrix: recorded " + second.string()),
            std::string::npos);

  for (const fs::path& path : {first, second}) {
    std::string why;
    const auto a = apng_test::readApng(path, &why);
    ASSERT_TRUE(a.has_value()) << path << ": " << why;
    EXPECT_EQ(a->width, refs_.mainMenu.width);
    EXPECT_EQ(a->height, refs_.mainMenu.height);
    EXPECT_GE(a->frames.size(), 1u);
  }
  // The first recording began on the main menu and saw the Transform menu.
  std::string why;
  const auto a = apng_test::readApng(first, &why);
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->frames.front().canvas, refs_.mainMenu.rgb);
  EXPECT_GT(a->frames.size(), 1u);
}

}  // namespace

namespace {

// The window with --trace: F2's panel and the JSON lines come from the
// same calls.
class WindowInspectorTest : public WindowTest {
 protected:
  std::vector<std::string> extraArgs() const override {
    return {"--trace", (dir_ / "calls.jsonl").string()};
  }

  // One present more after `key`, which changes only the window's own parts.
  void presentAfter(const std::string& key) {
    const long before = lastPresent().count;
    xdotool("search --name '^Quandrix' key --window %1 " + key);
    Present p;
    ASSERT_TRUE(waitForPresent(before, [](const Present&) { return true; }, p)) << key;
  }
};

// Distinct colours in a rectangle of the window's picture.
std::size_t coloursIn(const Png& shot, const frontends::Rect& r) {
  std::vector<std::uint32_t> seen;
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) {
      const std::uint32_t c = shot.at(x, y);
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
  }
  return seen.size();
}

// F2 opens the panel to the right of the keypad and the window grows by
// it; F2 closes it again. An idle menu with the panel open still presents
// nothing. On a paused 3-D page the panel lists exactly as many calls as
// --trace wrote for the frame it shows, that frame's I3D_StartFrame among
// them.
TEST_F(WindowInspectorTest, F2ShowsTheFramesCallsAsTheTraceFileHoldsThem) {
  Png shot, window;
  ASSERT_TRUE(waitForScreen([&](const Png& p) { return p.rgb == refs_.mainMenu.rgb; }, shot));
  const Present closed = lastPresent();
  EXPECT_EQ(closed.panel.w, 0) << "a panel before F2";

  xdotool("search --name '^Quandrix' key --window %1 F2");
  Present open;
  ASSERT_TRUE(waitForPresent(closed.count, [](const Present& p) { return p.panel.w > 0; }, open));
  EXPECT_EQ(open.scale, kScale);
  EXPECT_EQ(open.width, closed.width + open.panel.w + 5 * kScale);
  EXPECT_TRUE(inside(open.panel, open.width, open.height));
  EXPECT_GE(open.panel.x, open.pad.x + open.pad.w) << "the panel overlaps the keypad";
  EXPECT_GT(open.panelCalls, 0);
  ASSERT_TRUE(windowShot(window));
  EXPECT_TRUE(showsScreen(window, open, refs_.mainMenu));
  EXPECT_NE(window.at(open.panel.x, open.panel.y), window.at(0, 0)) << "panel is the background";
  EXPECT_GE(coloursIn(window, open.panel), 3u) << "no text in the panel";

  const long idle = lastPresent().count;
  pause(1500);
  EXPECT_LE(lastPresent().count - idle, 1) << "the panel redraws an idle menu";

  xdotool("search --name '^Quandrix' key --window %1 F2");
  Present shut;
  ASSERT_TRUE(waitForPresent(idle, [](const Present& p) { return p.panel.w == 0; }, shut));
  EXPECT_EQ(shut.width, closed.width);
  xdotool("search --name '^Quandrix' key --window %1 F2");
  ASSERT_TRUE(waitForPresent(shut.count, [](const Present& p) { return p.panel.w > 0; }, open));

  // The rotation page, paused; F3 twice presents the settled panel.
  xdotool("search --name '^Quandrix' key --window %1 Return");
  ASSERT_TRUE(waitForScreen([&](const Png& p) { return samePanel(p, refs_.transformMenu); }, shot));
  xdotool("search --name '^Quandrix' key --window %1 Return");
  Present page;
  ASSERT_TRUE(waitForPresent(open.count, [](const Present& p) { return p.frames > 5; }, page));
  xdotool("search --name '^Quandrix' key --window %1 p");
  ASSERT_TRUE(waitForTitle([](const std::string& t) { return framePaused(t) > 0; }));
  presentAfter("F3");
  presentAfter("F3");
  // Paused between a frame's last calls and the next frame's first, the
  // panel can list a short frame; single steps reach a whole one, long
  // enough for the wheel to scroll.
  for (int step = 0; step < 5 && lastPresent().panelCalls < 40; ++step) {
    xdotool("search --name '^Quandrix' key --window %1 period");
    ASSERT_TRUE(waitForTitle([](const std::string& t) { return framePaused(t) > 0; }));
    presentAfter("F3");
    presentAfter("F3");
  }
  const Present shown = lastPresent();
  ASSERT_GE(shown.panelCalls, 40) << "no whole frame in the panel";
  ASSERT_GT(shown.panelFrame, 1);
  EXPECT_GT(shown.panelCalls, 1);
  EXPECT_EQ(shown.panelFirst, 0);

  // The wheel over the panel scrolls its list, three calls a notch.
  const std::string inPanel = std::to_string(shown.panel.x + shown.panel.w / 2) + " " +
                              std::to_string(shown.panel.y + shown.panel.h / 4);
  xdotool("search --name '^Quandrix' mousemove --window %1 " + inPanel + " click --repeat 2 5");
  Present scrolled;
  EXPECT_TRUE(waitForPresent(shown.count, [](const Present& p) { return p.panelFirst == 6; },
                             scrolled))
      << "first call listed: " << scrolled.panelFirst << " of " << scrolled.panelCalls
      << " at present " << scrolled.count << " after " << shown.count;
  EXPECT_EQ(scrolled.panelCalls, shown.panelCalls);
  closeWindow();

  std::istringstream lines(readFile(dir_ / "calls.jsonl"));
  std::string line;
  const std::string frame = "{\"frame\":" + std::to_string(shown.panelFrame) + ",";
  long total = 0, inFrame = 0, starts = 0;
  while (std::getline(lines, line)) {
    ++total;
    ASSERT_EQ(line.rfind("{\"frame\":", 0), 0u) << line;
    ASSERT_EQ(line.back(), '}') << line;
    if (line.rfind(frame, 0) == 0) {
      ++inFrame;
      if (line.find("\"op\":\"I3D_StartFrame\"") != std::string::npos) ++starts;
    }
  }
  EXPECT_GT(total, shown.panelCalls);
  EXPECT_EQ(inFrame, shown.panelCalls) << "frame " << shown.panelFrame;
  EXPECT_GE(starts, 1);
}

#ifdef QUANDRIX_PROGRAM
// The model viewer in the window: `quandrix view FILE`.
class ViewerWindowTest : public WindowTest {
 protected:
  std::vector<std::string> program() const override {
    return {QUANDRIX_PROGRAM, "view", std::string(QUANDRIX_DATA_DIR) + "/ladybug.vxm"};
  }

  // The picture after `action` (an xdotool command for the window), from
  // the framed view (5) with the viewer's overlay off.
  void after(const std::string& action, Png& out) {
    xdotool("search --name '^Quandrix' key --window %1 5");
    xdotool("search --name '^Quandrix' " + action);
    ASSERT_TRUE(stillScreen(out)) << action;
  }
};

// A drag on the screen turns the model as the arrow keys do, one press per
// ViewerInput::kDragPixels handset pixels; the wheel and Shift+Up zoom in
// as 2 does.
TEST_F(ViewerWindowTest, DragOrbitsAndTheWheelZoomsAsTheirKeysDo) {
  Present first;
  ASSERT_TRUE(waitForPresent(-1, [](const Present&) { return true; }, first));
  xdotool("search --name '^Quandrix' key --window %1 0");  // the overlay's frame time moves
  const frontends::Rect& s = first.screen;
  const int step = frontends::ViewerInput::kDragPixels * first.scale;
  const std::string centre = std::to_string(s.x + s.w / 2) + " " + std::to_string(s.y + s.h / 2);
  auto drag = [&](int dx, int dy) {
    return "mousemove --window %1 " + centre + " mousedown 1 mousemove_relative -- " +
           std::to_string(dx) + " " + std::to_string(dy) + " mouseup 1";
  };

  Png framed, keys, mouse;
  after("key --window %1 5", framed);
  struct Case {
    const char* name;
    std::string byKeys, byMouse;
  };
  const Case cases[] = {
      {"right", "key --window %1 Right Right Right", drag(3 * step, 0)},
      {"up and left", "key --window %1 Left Up Up", drag(-step - 1, -2 * step - 1)},
      {"wheel in", "key --window %1 2", "click --window %1 4"},
      {"wheel out twice", "key --window %1 8 8", "click --repeat 2 --window %1 5"},
      {"shift+up", "key --window %1 2", "key --window %1 shift+Up"},
      {"ctrl+down", "key --window %1 8", "key --window %1 ctrl+Down"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    after(c.byKeys, keys);
    EXPECT_NE(keys.rgb, framed.rgb) << "the keys changed nothing";
    after(c.byMouse, mouse);
    EXPECT_EQ(mouse.rgb, keys.rgb);
  }
  closeWindow();
}
#endif  // QUANDRIX_PROGRAM

}  // namespace
