// vxmtool as a user runs it, on inputs that are not the file it wants: a
// folder, a FIFO, a device or a huge sparse file is refused with a reason
// (never a hang, an abort or a read of the whole thing), an output that is
// the input is refused before anything is written, and an output that is a
// FIFO is never opened for writing.
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/host/outside_files.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int status;  // -1 when killed by a signal (an abort)
  std::string err;
};

std::string readText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class VxmtoolFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A parameterised test's name holds a '/', which would nest the folder
    // and leave its parent behind.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir_ = fs::temp_directory_path() / ("quandrix_vxmtool_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  Result vxmtool(const std::string& arguments) {
    const std::string command = std::string("cd '") + dir_.string() + "' && '" + VXMTOOL_PROGRAM +
                                "' " + arguments + " >/dev/null 2>stderr";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readText(dir_ / "stderr")};
  }
  fs::path dir_;
};

class VxmtoolInputKind : public VxmtoolFiles,
                         public ::testing::WithParamInterface<outside_files::Case> {};

TEST_P(VxmtoolInputKind, InfoAndImportRefuseIt) {
  ASSERT_TRUE(outside_files::make(dir_ / "input", GetParam().kind));
  for (const char* command : {"info input", "import input out.vxm"}) {
    const Result r = vxmtool(command);
    EXPECT_EQ(r.status, 1) << command << ": " << r.err;
    EXPECT_NE(r.err.find("input: " + std::string(GetParam().reason)), std::string::npos)
        << command << ": " << r.err;
  }
  EXPECT_FALSE(fs::exists(dir_ / "out.vxm"));
}

TEST_P(VxmtoolInputKind, ImportRefusesAMaterialLibraryOfThatKind) {
  ASSERT_TRUE(outside_files::make(dir_ / "input", GetParam().kind));
  std::ofstream(dir_ / "a.obj") << "mtllib input\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  const Result r = vxmtool("import a.obj out.vxm");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("input: " + std::string(GetParam().reason)), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "out.vxm"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, VxmtoolInputKind, ::testing::ValuesIn(outside_files::kCases),
                         [](const auto& info) { return outside_files::caseName(info.param); });

constexpr const char* kTriangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

TEST_F(VxmtoolFiles, ImportRefusesToWriteOverItsInput) {
  std::ofstream(dir_ / "a.obj") << kTriangle;
  fs::create_symlink("a.obj", dir_ / "alias.obj");
  for (const char* command : {"import a.obj a.obj", "import a.obj alias.obj", "import alias.obj a.obj"}) {
    const Result r = vxmtool(command);
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_NE(r.err.find("the output is the input file"), std::string::npos) << command << ": " << r.err;
    EXPECT_EQ(readText(dir_ / "a.obj"), kTriangle) << command;
  }
}

TEST_F(VxmtoolFiles, OutputThatIsAFifoIsRefused) {
  std::ofstream(dir_ / "a.obj") << kTriangle;
  ASSERT_EQ(::mkfifo((dir_ / "out.vxm").c_str(), 0644), 0);
  for (const char* command : {"import a.obj out.vxm", "generate sphere out.vxm"}) {
    const Result r = vxmtool(command);
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_NE(r.err.find("is a FIFO"), std::string::npos) << command << ": " << r.err;
  }
}

}  // namespace
