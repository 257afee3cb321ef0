// vxmtool: makes and inspects ".vxm" model files.
//   vxmtool import [--size N] [--texture-size N] [--flat] model.obj out.vxm
//   vxmtool generate NAME out.vxm      (NAME: ladybug, sphere, field2)
//   vxmtool info file.vxm
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/bounded_file.h"
#include "host/output_file.h"
#include "cli/option_values.h"
#include "model_generators.h"
#include "vxmtool_command_line.h"
#include "model_info.h"
#include "obj_import.h"

namespace {

using vxm::kVxmtoolTool;

int usage(const std::string& why) { return cli::usageError(kVxmtoolTool, why); }

// Never through a link at that name, and never into a FIFO or device.
bool writeFile(const std::string& path, const engine::ModelContent& content) {
  // The file image is finished in memory before the output is opened, so the loop below has one
  // buffer to send and one length to reach.
  const std::vector<std::uint8_t> bytes = engine::writeModelFile(content);
  std::string error;
  const int fd = host::openOutputFile(path, &error);
  if (fd < 0) {
    std::fprintf(stderr, "vxmtool: %s\n", error.c_str());
    return false;
  }
  std::size_t done = 0;
  int err = 0;
  // A short write moves done forward and the loop sends the rest. EINTR leaves err at zero, so the
  // same bytes are tried again, while a result of 0 becomes EIO, as otherwise the loop could spin
  // without progress.
  while (done < bytes.size() && err == 0) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += static_cast<std::size_t>(n);
    else if (n == 0) err = EIO;
    else if (errno != EINTR) err = errno;
  }
  // Some file systems report a failed write only at close, so its result counts too. An earlier
  // write error is kept, since it is the first cause.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    std::fprintf(stderr, "vxmtool: cannot write %s: %s\n", path.c_str(), std::strerror(err));
    return false;
  }
  return true;
}

// True when both names reach one file (through links or other names).
bool sameFile(const std::string& a, const std::string& b) {
  // Device and inode together identify a file, whatever its path. If either stat fails, as when
  // the output does not exist yet, the answer is false and the import goes on.
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

int runImport(const cli::Parsed& parsed, const std::vector<std::string>& files) {
  vxm::ImportOptions options;
  for (const cli::Given& g : parsed.options) {
    std::string error;
    if (g.option->name == "--flat") {
      options.smooth = false;
    } else if (g.option->name == "--size") {
      // Option values are checked before the file names are counted, so a bad value is the first
      // thing reported.
      if (!cli::numberValue("--size", g.value, 0, vxm::kMaxImportSize, &options.size, &error))
        return usage(error);
    } else {
      // This branch takes every option that is not --flat or --size, so a further import option
      // needs its own branch ahead of it.
      long texels = 0;
      if (!cli::intValue("--texture-size", g.value, 0, vxm::kMaxTextureSize, &texels, &error))
        return usage(error);
      options.textureSize = static_cast<int>(texels);
    }
  }
  if (files.size() != 2) return usage("import: expected model.obj out.vxm");
  // This must come before the write: the output would replace the OBJ file it was made from.
  if (sameFile(files[0], files[1])) {
    std::fprintf(stderr, "vxmtool: %s: the output is the input file\n", files[1].c_str());
    return 1;
  }
  engine::ModelContent content;
  std::string error, warnings;
  if (!vxm::importObj(files[0], options, &content, &error, &warnings)) {
    std::fprintf(stderr, "vxmtool: %s\n", error.c_str());
    return 1;
  }
  // The format adds no newline because the warning text carries its own line ends; the prefix
  // appears once, before the first warning.
  if (!warnings.empty()) std::fprintf(stderr, "vxmtool: %s", warnings.c_str());
  // The summary is printed after the write has succeeded, so a failed import leaves standard
  // output empty.
  if (!writeFile(files[1], content)) return 1;
  std::printf("%s", vxm::describeModel(content).c_str());
  return 0;
}

int runGenerate(const std::vector<std::string>& args) {
  if (args.size() != 2) return usage("generate: expected NAME out.vxm");
  const vxm::ModelGenerator* generator = vxm::findModelGenerator(args[0]);
  if (generator == nullptr) {
    return usage("generate: no model named " + cli::quoted(args[0]) +
                 " (allowed: " + vxm::modelNames() + ")");
  }
  engine::ModelContent content;
  std::string error;
  if (!generator->generate(&content, &error)) {
    std::fprintf(stderr, "vxmtool: %s: %s\n", args[0].c_str(), error.c_str());
    return 1;
  }
  return writeFile(args[1], content) ? 0 : 1;
}

int runInfo(const std::vector<std::string>& args) {
  if (args.size() != 1) return usage("info: expected file.vxm");
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!host::readBoundedFile(args[0], engine::kVxmMaxFileSize, &bytes, &error)) {
    std::fprintf(stderr, "vxmtool: %s: %s\n", args[0].c_str(), error.c_str());
    return 1;
  }
  engine::ModelContent content;
  if (!engine::parseModelFile(bytes, &content, &error)) {
    std::fprintf(stderr, "vxmtool: %s: %s\n", args[0].c_str(), error.c_str());
    return 1;
  }
  std::printf("%s", vxm::describeModel(content).c_str());
  return 0;
}

}  // namespace

std::string vxm::modelNames() {
  std::string names;
  // The separator goes in front of each name except the first, giving "ladybug, sphere, field2".
  for (const vxm::ModelGenerator& g : vxm::modelGenerators())
    names += (names.empty() ? "" : ", ") + std::string(g.name);
  return names;
}

std::string vxm::modelNamesLine() { return "models (generate NAME): " + modelNames() + "\n"; }

int main(int argc, char** argv) {
  cli::Parsed parsed;
  if (auto status = cli::parseTool(kVxmtoolTool, argc, argv, &parsed)) return *status;
  // Reading words[0] relies on parseTool having returned a status when no command word was given.
  const std::string command(parsed.words[0]);
  const std::vector<std::string> args(parsed.words.begin() + 1, parsed.words.end());
  if (command == "import") return runImport(parsed, args);
  // Import has returned by now, so an option left here belongs to another command. An unknown
  // command with an option gets this message, not the one about its name.
  if (!parsed.options.empty())
    return usage(std::string(parsed.options[0].option->name) + " is for import only");
  if (command == "generate") return runGenerate(args);
  if (command == "info") return runInfo(args);
  return usage("no command " + cli::quoted(command) + " (allowed: import, generate, info)");
}
