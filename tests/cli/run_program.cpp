/*
 * Starts a program as a child process, waits for it to end and hands back its exit status and both
 * output streams. Each stream goes to a file in a fresh temporary directory, so a child that
 * prints a lot cannot block on a full pipe while the parent waits. The files are read once the
 * child is gone, then the directory is deleted.
 */
#include "tests/cli/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace cli_test {

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The environment without any display, plus a made-up one when asked: the
// programs must not look at it for --help, --version or a bad command line.
std::vector<std::string> environment(Display display) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    // The "=" is part of the comparison, so a variable whose name merely starts with DISPLAY is
    // kept.
    if (std::strncmp(*e, "DISPLAY=", 8) == 0 || std::strncmp(*e, "WAYLAND_DISPLAY=", 16) == 0)
      continue;
    env.emplace_back(*e);
  }
  if (display == Display::kSet) env.emplace_back("DISPLAY=:97");
  return env;
}

}  // namespace

// argv[0] must be present and be a path, since posix_spawn does not search PATH. If the temporary
// directory cannot be made, the default Output with status -1 comes back.
Output runProgram(const std::vector<std::string>& argv, Display display) {
  char pattern[] = "/tmp/quandrix-cli-test-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return {};
  const fs::path dir = pattern;
  const std::string outPath = (dir / "out").string(), errPath = (dir / "err").string();

  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> env = environment(display);
  std::vector<char*> envp;
  // env must be complete before these pointers are taken, as its growth could move the strings. It
  // stays alive until the spawn has returned.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const bool started =
      posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  Output result;
  if (started) {
    int raw = 0;
    pid_t waited = -1;
    // A signal to the parent can interrupt waitpid with EINTR, so the wait is repeated until the
    // child is reaped.
    do {
      waited = waitpid(pid, &raw, 0);
    } while (waited < 0 && errno == EINTR);
    result.status = waited == pid && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  fs::remove_all(dir);
  return result;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  // getline drops the newline: "a\n\nb\n" gives "a", "" and "b", with no empty line at the end.
  for (std::string line; std::getline(s, line);) lines.push_back(line);
  return lines;
}

}  // namespace cli_test
