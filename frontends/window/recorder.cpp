/*
 * Ties the window's record key to a ScreenRecorder. Once toggle has started a recording, every
 * screenUpdated hands over the current pixels stamped with the handset's uptime, so pausing or
 * slowing that clock affects the recorded times too. The recording ends by toggle, by the recorder
 * itself, or in the destructor.
 */
#include "frontends/window/recorder.h"

#include <cstdio>
#include <filesystem>

#include "frontends/window/shot_name.h"
#include "host/handset.h"
#include "host/output_file.h"

namespace frontends {

WindowRecorder::WindowRecorder(host::Handset& handset, std::string folder)
    : handset_(handset),
      folder_(std::move(folder)),
      recorder_(handset.screenWidth(), handset.screenHeight()) {}

// Finishing the file reads the handset's clock, so the handset must outlive this object.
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

bool WindowRecorder::screenUpdated() {
  if (!recorder_.recording()) return false;
  recorder_.update(handset_.screenPixels(), handset_.uptimeMs());
  // An ending inside update shows up only as a notice; the true returned here makes the window
  // refresh its title.
  const std::string notice = recorder_.takeNotice();
  if (notice.empty()) return false;
  std::fprintf(stderr, "quandrix: %s\n", notice.c_str());
  return true;
}

std::string WindowRecorder::fileName() const {
  return std::filesystem::path(recorder_.name()).filename().string();
}

void WindowRecorder::start() {
  const std::string path = freeShotName(folder_, "quandrix-rec");
  if (path.empty()) {
    std::fprintf(stderr, "quandrix: no free recording name in %s\n", folder_.c_str());
    return;
  }
  // The same rules as a screenshot's file: no link followed, only a
  // regular file replaced.
  std::string error;
  const int fd = host::openOutputFile(path, &error);
  // The recorder starts only if the file opened, and either failure leaves its text in error. The
  // current picture is handed over at once, without waiting for a screen update.
  if (fd < 0 || !recorder_.start(fd, path, handset_.screenPixels(), handset_.uptimeMs(),
                                 recording::kDefaultLimits, &error)) {
    std::fprintf(stderr, "quandrix: %s\n", error.c_str());
    return;
  }
  std::fprintf(stderr, "quandrix: recording %s (F9 stops)\n", path.c_str());
}

void WindowRecorder::stop() {
  std::string error;
  if (recorder_.stop(handset_.uptimeMs(), &error)) {
    std::fprintf(stderr, "quandrix: recorded %s (%u frames, %llu ms)\n", recorder_.name().c_str(),
                 recorder_.frames(), static_cast<unsigned long long>(recorder_.recordedMs()));
  } else {
    std::fprintf(stderr, "quandrix: %s\n", error.c_str());
  }
}

}  // namespace frontends
