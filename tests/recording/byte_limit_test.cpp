// The recorder's byte limit, on the real applet and host: the handset's
// screen updates go to a recorder whose limit is a few frames' worth; the
// frame that would pass it is taken back and the file finished.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "applet/core/demo_app.h"
#include "applet/platform/aee_module.h"
#include "frontends/recording/screen_recorder.h"
#include "host/handset.h"
#include "host/output_file.h"
#include "tests/recording/apng_reader.h"

namespace {

namespace fs = std::filesystem;

TEST(RecordingByteLimit, TheFramePastTheLimitIsTakenBackAndTheFileStaysValid) {
  const fs::path dir = fs::temp_directory_path() / ("quandrix_byte_limit_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "clip.png";

  recording::ScreenRecorder recorder(176, 208);
  const host::Handset* recorded = nullptr;
  host::HandsetOptions options;
  options.logToStderr = false;
  options.onScreenUpdate = [&] {
    if (recorded != nullptr) recorder.update(recorded->screenPixels(), recorded->uptimeMs());
  };
  host::Handset handset(options);
  recorded = &handset;
  ASSERT_EQ(handset.loadModule(&AEEMod_Load), 0);
  ASSERT_EQ(handset.createApplet(CLASS_QUANDRIX), 0);
  ASSERT_TRUE(handset.sendEvent(EVT_APP_START));
  // The texture page: its cube turns on every frame.
  handset.advance(100);
  for (int i = 0; i < 3; ++i) handset.pressKey(AVK_DOWN);
  handset.pressKey(AVK_SELECT);
  handset.advance(200);
  handset.pressKey(AVK_SELECT);
  handset.advance(100);

  constexpr std::uint64_t kLimit = 100000;  // a frame of this page is about 12 KB
  std::string error;
  const int fd = host::openOutputFile(file.string(), &error);
  ASSERT_GE(fd, 0) << error;
  recording::Limits limits;
  limits.maxBytes = kLimit;
  ASSERT_TRUE(recorder.start(fd, file.string(), handset.screenPixels(), handset.uptimeMs(), limits,
                             &error))
      << error;
  handset.advance(1000);
  EXPECT_FALSE(recorder.recording());
  const std::string notice = recorder.takeNotice();
  EXPECT_NE(notice.find("stopped at its limit of 100000 bytes"), std::string::npos) << notice;
  EXPECT_TRUE(recorder.stop(handset.uptimeMs(), &error)) << error;
  EXPECT_FALSE(recorder.failed());

  EXPECT_LE(fs::file_size(file), kLimit);
  std::string why;
  const auto a = apng_test::readApng(file, &why);
  ASSERT_TRUE(a.has_value()) << why;
  EXPECT_GT(a->frames.size(), 1u);
  EXPECT_EQ(a->frames.size(), recorder.frames());
  EXPECT_EQ(a->totalMs(), recorder.recordedMs());
  EXPECT_LT(recorder.recordedMs(), 1000u);

  handset.sendEvent(EVT_APP_STOP);
  handset.releaseApplet();
  handset.unloadModule();
  fs::remove_all(dir);
}

}  // namespace
