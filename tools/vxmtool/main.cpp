// vxmtool: makes and inspects ".vxm" model files.
//   vxmtool import [--size N] [--texture-size N] [--flat] model.obj out.vxm
//   vxmtool generate NAME out.vxm      (NAME: ladybug, sphere, field2)
//   vxmtool info file.vxm
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

bool writeFile(const std::string& path, const engine::ModelContent& content) {
  const std::vector<std::uint8_t> bytes = engine::writeModelFile(content);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "vxmtool: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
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
  std::ifstream in(args[0], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "vxmtool: cannot open %s\n", args[0].c_str());
    return 1;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  engine::ModelContent content;
  std::string error;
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
