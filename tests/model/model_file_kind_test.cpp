// A model file that is not a plain file of sane size (a folder, a FIFO, a
// device, a huge sparse file), loaded through the real host and engine, is
// refused at once: I3DModel_Load fails and the debug log says what the
// file is. Never a hang, never read whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "applet/platform/i3dmodel.h"
#include "applet/platform/ishell.h"
#include "engine/model_file.h"
#include "host/handset.h"
#include "tests/host/outside_files.h"

namespace {

namespace fs = std::filesystem;

class ModelFileKind : public ::testing::TestWithParam<outside_files::Case> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("quandrix_model_kind_" + std::to_string(::getpid()) + "_" + GetParam().name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_P(ModelFileKind, LoadFailsAndTheLogSaysWhy) {
  ASSERT_TRUE(outside_files::make(dir_ / "bad.vxm", GetParam().kind,
                                  std::uint64_t{engine::kVxmMaxFileSize} + 1));
  host::HandsetOptions options;
  options.dataDir = dir_.string();
  options.logToStderr = false;
  host::Handset handset(options);
  void* object = nullptr;
  ASSERT_EQ(ISHELL_CreateInstance(handset.shell(), CLASS_I3DMODEL, &object), SUCCESS);
  auto* model = static_cast<I3DModel*>(object);
  EXPECT_NE(I3DModel_Load(model, "bad.vxm"), SUCCESS);
  bool said = false;
  for (const std::string& line : handset.log()) {
    if (line.find("\"bad.vxm\"") != std::string::npos &&
        line.find(GetParam().reason) != std::string::npos)
      said = true;
  }
  EXPECT_TRUE(said) << (handset.log().empty() ? "(no log line)" : handset.log().back());
  EXPECT_EQ(I3DModel_Release(model), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ModelFileKind, ::testing::ValuesIn(outside_files::kCases),
                         [](const auto& info) { return outside_files::caseName(info.param); });

}  // namespace
