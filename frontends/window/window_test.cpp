// The real window under a private Xvfb server: keys typed and clicks made
// with xdotool reach the applet, and F12's screenshots show the result.
// References come from the same applet run here on the virtual clock.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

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
#include "frontends/window/held_key.h"
#include "frontends/window/keypad.h"
#include "host/handset.h"
#include "tests/recording/apng_reader.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kScale = 2;
constexpr int kBorder = 16;  // the window's margin around screen and keypad

struct Png {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  // Rows from y0 on, as bytes.
  std::vector<std::uint8_t> rowsFrom(int y0) const {
    return {rgb.begin() + static_cast<std::ptrdiff_t>(y0) * width * 3, rgb.end()};
  }
};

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
    window_ = spawn({QUANDRIX_WINDOW_PROGRAM, "--scale", std::to_string(kScale), "--shots",
                     (dir_ / "shots").string(), "--log", (dir_ / "window.log").string()},
                    (dir_ / "window.out").string());
    ASSERT_GT(window_, 0);
    ASSERT_EQ(std::system("xdotool search --sync --name '^Quandrix$' > /dev/null"), 0);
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

  void xdotool(const std::string& args) {
    ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
  }

  // F12, then the screenshot it wrote.
  bool screenshot(Png& out) {
    int before = shots_;
    // The title starts with Quandrix (it names a recording while one runs).
    if (std::system("xdotool search --name '^Quandrix' key --window %1 F12") != 0) return false;
    char name[32];
    std::snprintf(name, sizeof name, "quandrix-%03d.png", before + 1);
    fs::path path = dir_ / "shots" / name;
    for (int i = 0; i < 100 && !fs::exists(path); ++i) pause(50);
    pause(100);  // let the writer finish the file
    shots_ = before + 1;
    return readPng(path, out);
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

  void clickKey(std::uint16_t code) {
    for (int i = 0; i < frontends::Keypad::keyCount(); ++i) {
      const frontends::KeypadKey& k = frontends::Keypad::keys()[i];
      if (k.code != code) continue;
      int x = kBorder + refs_.mainMenu.width * kScale + kBorder + k.x + k.w / 2;
      int y = kBorder + k.y + k.h / 2;
      xdotool("search --name '^Quandrix$' mousemove --window %1 " + std::to_string(x) + " " +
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
};

TEST_F(WindowTest, KeysAndClicksDriveTheDemoAndClosingStopsIt) {
  Png shot;
  ASSERT_TRUE(waitForScreen([&](const Png& p) { return p.rgb == refs_.mainMenu.rgb; }, shot))
      << "the main menu never showed";

  // Enter (Select) chooses the first topic.
  xdotool("search --name '^Quandrix$' key --window %1 Return");
  ASSERT_TRUE(waitForScreen([&](const Png& p) { return samePanel(p, refs_.transformMenu); }, shot))
      << "Enter did not open the Transform menu";

  // Escape (CLR) back to the main menu, then the keypad: Down and Select clicked.
  xdotool("search --name '^Quandrix$' key --window %1 Escape");
  ASSERT_TRUE(waitForScreen([&](const Png& p) { return p.rgb == refs_.mainMenu.rgb; }, shot))
      << "Escape did not lead back to the main menu";
  clickKey(AVK_DOWN);
  clickKey(AVK_SELECT);
  ASSERT_TRUE(waitForScreen([&](const Png& p) { return samePanel(p, refs_.projectionMenu); }, shot))
      << "clicks on Down and Select did not open the Projection menu";

  // Focus to the root window and back: suspend, then resume.
  xdotool("search --maxdepth 0 --name '' windowfocus %1");
  EXPECT_TRUE(waitForLog("Event: 2, wParam: 0")) << "losing the focus did not suspend";
  xdotool("search --name '^Quandrix$' windowfocus %1");
  EXPECT_TRUE(waitForLog("Event: 3, wParam: 0")) << "regaining the focus did not resume";

  // SDL turns SIGTERM into a quit, as closing the window does.
  ASSERT_EQ(kill(window_, SIGTERM), 0);
  EXPECT_EQ(waitExit(window_), 0) << readFile(dir_ / "window.out.err");
  window_ = -1;
  std::string log = readFile(dir_ / "window.log");
  EXPECT_NE(log.find("Event: 1, wParam: 0"), std::string::npos) << "no stop event";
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
