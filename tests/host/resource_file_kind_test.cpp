// A resource file that is not a plain file of sane size (a folder, a FIFO,
// a device, a huge sparse file) is refused at once with a log line that
// says what it is: never a hang, never read whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/host/host_fixture.h"
#include "tests/host/outside_files.h"

namespace host_test {
namespace {

namespace fs = std::filesystem;

class ResourceFileKind : public ::testing::TestWithParam<outside_files::Case> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("quandrix_resource_kind_" + std::to_string(::getpid()) + "_" + GetParam().name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_P(ResourceFileKind, IsRefusedWithAReason) {
  // 65 MiB: past the resource file's 64 MiB cap.
  ASSERT_TRUE(outside_files::make(dir_ / "quandrix.tvk", GetParam().kind, 65u << 20));
  host::HandsetOptions options = quietOptions();
  options.dataDir = dir_.string();
  host::Handset handset(options);
  AECHAR buf[30];
  EXPECT_EQ(ISHELL_LoadResString(handset.shell(), "quandrix.tvk", 13, buf, sizeof buf), 0);
  ASSERT_FALSE(handset.log().empty());
  const std::string& line = handset.log().front();
  EXPECT_EQ(line.rfind("host: quandrix.tvk: ", 0), 0u) << line;
  EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Kinds, ResourceFileKind, ::testing::ValuesIn(outside_files::kCases),
                         [](const auto& info) { return outside_files::caseName(info.param); });

}  // namespace
}  // namespace host_test
