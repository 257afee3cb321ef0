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
#include "model_generators.h"
#include "model_info.h"
#include "obj_import.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: vxmtool import [--size N] [--texture-size N] [--flat] model.obj out.vxm\n"
               "       vxmtool generate NAME out.vxm\n"
               "       vxmtool info file.vxm\n"
               "models: ");
  for (const vxm::ModelGenerator& g : vxm::modelGenerators()) std::fprintf(stderr, "%s ", g.name);
  std::fprintf(stderr, "\n");
  return 2;
}

// Never through a link at that name, and never into a FIFO or device.
bool writeFile(const std::string& path, const engine::ModelContent& content) {
  const std::vector<std::uint8_t> bytes = engine::writeModelFile(content);
  std::string error;
  const int fd = host::openOutputFile(path, &error);
  if (fd < 0) {
    std::fprintf(stderr, "vxmtool: %s\n", error.c_str());
    return false;
  }
  std::size_t done = 0;
  int err = 0;
  while (done < bytes.size() && err == 0) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += static_cast<std::size_t>(n);
    else if (n == 0) err = EIO;
    else if (errno != EINTR) err = errno;
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    std::fprintf(stderr, "vxmtool: cannot write %s: %s\n", path.c_str(), std::strerror(err));
    return false;
  }
  return true;
}

// True when both names reach one file (through links or other names).
bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool parseNumber(const char* text, double* out) {
  char* end = nullptr;
  *out = std::strtod(text, &end);
  return end != text && *end == '\0';
}

int runImport(const std::vector<std::string>& args) {
  vxm::ImportOptions options;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    double value = 0;
    if (args[i] == "--flat") {
      options.smooth = false;
    } else if ((args[i] == "--size" || args[i] == "--texture-size") && i + 1 < args.size() &&
               parseNumber(args[i + 1].c_str(), &value) && value >= 0 && value < 1e6) {
      if (args[i] == "--size") options.size = value;
      else options.textureSize = static_cast<int>(value);
      ++i;
    } else if (!args[i].empty() && args[i][0] == '-') {
      return usage();
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() != 2) return usage();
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
  if (!warnings.empty()) std::fprintf(stderr, "vxmtool: %s", warnings.c_str());
  if (!writeFile(files[1], content)) return 1;
  std::printf("%s", vxm::describeModel(content).c_str());
  return 0;
}

int runGenerate(const std::vector<std::string>& args) {
  if (args.size() != 2) return usage();
  const vxm::ModelGenerator* generator = vxm::findModelGenerator(args[0]);
  if (generator == nullptr) {
    std::fprintf(stderr, "vxmtool: no model named %s\n", args[0].c_str());
    return usage();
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
  if (args.size() != 1) return usage();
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

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "import") return runImport(args);
  if (command == "generate") return runGenerate(args);
  if (command == "info") return runInfo(args);
  return usage();
}
