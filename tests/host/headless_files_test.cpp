// The runner's own files from outside: a script path that is not a plain
// file of sane size is refused before anything runs, an overlong word is
// quoted only in part, and a `shot` never follows a link inside --out or
// writes into a FIFO.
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
  int status;
  std::string err;
};

// The process id and the test's own word keep runs side by side apart. Whatever an earlier run
// left under the same name is removed first, and out is made at once because runScript passes it
// as --out.
fs::path testFolder(const std::string& what) {
  const fs::path dir = fs::temp_directory_path() /
                       ("quandrix_headless_files_" + std::to_string(::getpid()) + "_" + what);
  fs::remove_all(dir);
  fs::create_directories(dir / "out");
  return dir;
}

std::string readText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Goes through the shell with the paths in single quotes, so a path must not hold a single quote
// itself. Stdout is thrown away; stderr goes to a file in dir that is read back once the runner
// has ended.
Result runScript(const fs::path& dir, const fs::path& script) {
  const std::string command = std::string("'") + QUANDRIX_PROGRAM + "' --headless --script '" +
                              script.string() + "' --out '" + (dir / "out").string() +
                              "' --module '" + HOST_TEST_APPLET + "' >/dev/null 2>'" +
                              (dir / "stderr").string() + "'";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readText(dir / "stderr")};
}

class ScriptFileKind : public ::testing::TestWithParam<outside_files::Case> {
 protected:
  void SetUp() override { dir_ = testFolder(std::string("script_") + GetParam().name); }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_P(ScriptFileKind, IsRefusedBeforeAnythingRuns) {
  ASSERT_TRUE(outside_files::make(dir_ / "script", GetParam().kind));
  const Result r = runScript(dir_, dir_ / "script");
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("cannot read script"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(GetParam().reason), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScriptFileKind, ::testing::ValuesIn(outside_files::kCases),
                         [](const auto& info) { return outside_files::caseName(info.param); });

// Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a runner
// that simply opened it would hang this test. The exit status is 1, where a bad script file gives
// 2.
TEST(HeadlessModuleFile, AFifoAsTheModuleIsRefusedNotWaitedOn) {
  const fs::path dir = testFolder("module_fifo");
  ASSERT_EQ(::mkfifo((dir / "module.so").c_str(), 0644), 0);
  std::ofstream(dir / "script.txt") << "state\n";
  const std::string command = std::string("'") + QUANDRIX_PROGRAM + "' --headless --script '" +
                              (dir / "script.txt").string() + "' --module '" +
                              (dir / "module.so").string() + "' >/dev/null 2>'" +
                              (dir / "stderr").string() + "'";
  const int raw = std::system(command.c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
  EXPECT_NE(readText(dir / "stderr").find("module.so: is a FIFO"), std::string::npos)
      << readText(dir / "stderr");
  fs::remove_all(dir);
}

TEST(HeadlessScriptWords, AnOverlongWordIsQuotedOnlyInPart) {
  const fs::path dir = testFolder("long_word");
  std::ofstream(dir / "script.txt") << "wait 10\nkey " << std::string(100000, 'A') << "\n";
  const Result r = runScript(dir, dir / "script.txt");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(":2: a word of 100000 characters"), std::string::npos) << r.err.substr(0, 200);
  EXPECT_LT(r.err.size(), 300u);
  fs::remove_all(dir);
}

// What sits in --out before the run, and the shot that must not get through.
struct ShotCase {
  const char* name;
  const char* shot;
  void (*prepare)(const fs::path& dir);  // dir/out is the output folder
};

const ShotCase kShotCases[] = {
    {"LinkedFolder", "link/escape.png",
     [](const fs::path& dir) {
       // elsewhere lies beside out but still in the test's folder, so a stray write is seen and is
       // cleaned up at tear-down.
       fs::create_directories(dir / "elsewhere");
       fs::create_directory_symlink(dir / "elsewhere", dir / "out" / "link");
     }},
    {"LinkedFolderDeeper", "sub/link/escape.png",
     [](const fs::path& dir) {
       fs::create_directories(dir / "elsewhere");
       // A real folder comes before the link, so looking at the first part of the path alone would
       // miss it.
       fs::create_directories(dir / "out" / "sub");
       fs::create_directory_symlink(dir / "elsewhere", dir / "out" / "sub" / "link");
     }},
    {"LinkedFile", "escape.png",
     [](const fs::path& dir) {
       fs::create_directories(dir / "elsewhere");
       // The known text lets the test tell an untouched file from one written through the link.
       std::ofstream(dir / "elsewhere" / "escape.png") << "keep me";
       fs::create_symlink(dir / "elsewhere" / "escape.png", dir / "out" / "escape.png");
     }},
    {"DanglingLink", "escape.png",
     [](const fs::path& dir) {
       fs::create_directories(dir / "elsewhere");
       // The target does not exist; an open that creates files would follow the link and make it
       // outside out.
       fs::create_symlink(dir / "elsewhere" / "escape.png", dir / "out" / "escape.png");
     }},
    {"Fifo", "fifo.png",
     [](const fs::path& dir) { ASSERT_EQ(::mkfifo((dir / "out" / "fifo.png").c_str(), 0644), 0); }},
};

class ShotTarget : public ::testing::TestWithParam<ShotCase> {
 protected:
  void SetUp() override { dir_ = testFolder(std::string("shot_") + GetParam().name); }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_P(ShotTarget, IsRefusedAndNothingIsWrittenOutside) {
  GetParam().prepare(dir_);
  std::ofstream(dir_ / "script.txt") << "wait 10\nshot " << GetParam().shot << "\n";
  const Result r = runScript(dir_, dir_ / "script.txt");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find(":2: cannot write"), std::string::npos) << r.err;
  // Covers both kinds of case: the outside file is either still missing or still holds the text
  // prepare gave it.
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere" / "escape.png") &&
               readText(dir_ / "elsewhere" / "escape.png") != "keep me")
      << "written through the link";
  struct stat info {};
  // lstat looks at the last part of the path itself and not at what it links to, so a link or FIFO
  // left in place passes and a plain file put there fails.
  if (::lstat((dir_ / "out" / GetParam().shot).c_str(), &info) == 0) {
    EXPECT_FALSE(S_ISREG(info.st_mode)) << "replaced what was there";
  }
}

TEST(HeadlessShot, PlainRelativePathsStillWriteInsideOut) {
  const fs::path dir = testFolder("plain_paths");
  std::ofstream(dir / "out" / "dot.png") << std::string(1 << 20, 'x');  // replaced whole
  std::ofstream(dir / "script.txt") << "wait 10\nshot ./dot.png\nshot a//b.png\nshot x/./y/z.png\n";
  const Result r = runScript(dir, dir / "script.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* file : {"dot.png", "a/b.png", "x/y/z.png"})
    EXPECT_TRUE(fs::is_regular_file(dir / "out" / file)) << file;
  // Both shots show the same screen, with no wait between them, so they should be equally long.
  // Had the old 1048576 bytes not been cut off, dot.png would be the longer one.
  EXPECT_EQ(fs::file_size(dir / "out" / "dot.png"), fs::file_size(dir / "out" / "a" / "b.png"));
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Targets, ShotTarget, ::testing::ValuesIn(kShotCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
