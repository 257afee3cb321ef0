#include "frontends/window/recorder.h"

#include <cstdio>
#include <filesystem>

#include "host/handset.h"
#include "host/output_file.h"

namespace frontends {

WindowRecorder::WindowRecorder(host::Handset& handset, std::string folder)
    : handset_(handset),
      folder_(std::move(folder)),
      recorder_(handset.screenWidth(), handset.screenHeight()) {}

WindowRecorder::~WindowRecorder() {
  if (recorder_.recording()) stop();
}

void WindowRecorder::toggle() {
  if (recorder_.recording()) {
    stop();
  } else {
    start();
  }
}

void WindowRecorder::screenUpdated() {
  if (!recorder_.recording()) return;
  recorder_.update(handset_.screenPixels(), handset_.uptimeMs());
  const std::string notice = recorder_.takeNotice();
  if (!notice.empty()) {
    std::fprintf(stderr, "quandrix: %s\n", notice.c_str());
    showTitle();
  }
}

// The screenshots' naming: the first number free in the folder.
void WindowRecorder::start() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  for (int n = 1; n < 10000; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "quandrix-rec-%03d.png", n);
    const fs::path path = fs::path(folder_) / name;
    if (fs::exists(fs::symlink_status(path, ec))) continue;
    std::string error;
    const int fd = host::openOutputFile(path.string(), &error);
    if (fd < 0 || !recorder_.start(fd, path.string(), handset_.screenPixels(), handset_.uptimeMs(),
                                   recording::kDefaultLimits, &error)) {
      std::fprintf(stderr, "quandrix: %s\n", error.c_str());
      return;
    }
    std::fprintf(stderr, "quandrix: recording %s (F9 stops)\n", path.string().c_str());
    showTitle();
    return;
  }
  std::fprintf(stderr, "quandrix: no free recording name in %s\n", folder_.c_str());
}

void WindowRecorder::stop() {
  std::string error;
  if (recorder_.stop(handset_.uptimeMs(), &error)) {
    std::fprintf(stderr, "quandrix: recorded %s (%u frames, %llu ms)\n", recorder_.name().c_str(),
                 recorder_.frames(), static_cast<unsigned long long>(recorder_.recordedMs()));
  } else {
    std::fprintf(stderr, "quandrix: %s\n", error.c_str());
  }
  showTitle();
}

void WindowRecorder::showTitle() {
  if (window_ == nullptr) return;
  const std::string title = recorder_.recording()
                                ? "Quandrix - recording " +
                                      std::filesystem::path(recorder_.name()).filename().string()
                                : std::string("Quandrix");
  SDL_SetWindowTitle(window_, title.c_str());
}

}  // namespace frontends
