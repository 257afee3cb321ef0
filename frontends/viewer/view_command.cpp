#include "frontends/viewer/view_command.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/version.h"
#include "frontends/headless/headless.h"
#include "frontends/viewer/view_folder.h"
#include "frontends/viewer/viewed_model.h"
#if QUANDRIX_HAVE_WINDOW
#include "frontends/window/window.h"
#endif

namespace viewer {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: quandrix view FILE [--scale N] [--screen WxH] [--data DIR] [--log FILE] [--trace FILE]\n"
    "       quandrix view FILE --headless --script S [--out DIR] [--screen WxH] [--log FILE]\n"
    "the first opens the window (a drag orbits, the wheel zooms); the second runs a script\n"
    "FILE: a Wavefront .obj (imported as vxmtool import does) or a .vxm model\n";

// The value after the last `option` among args, or empty.
std::string optionValue(const std::vector<std::string>& args, const char* option) {
  std::string value;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == option) value = args[i + 1];
  }
  return value;
}

bool hasArg(const std::vector<std::string>& args, const char* arg) {
  for (const std::string& a : args) {
    if (a == arg) return true;
  }
  return false;
}

bool hasDisplay() {
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

}  // namespace

int runView(int argc, char** argv, const char* programPath) {
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::cout << kUsage;
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
    std::cout << cli::versionLine("quandrix");
    return 0;
  }
  if (argc < 2 || argv[1][0] == '-') {
    std::cerr << "quandrix: view needs a model file\n" << kUsage;
    return 2;
  }
  const std::string file = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  const bool headless = hasArg(args, "--headless");
#if QUANDRIX_HAVE_WINDOW
  if (!headless && !hasDisplay()) {
#else
  if (!headless) {
#endif
    std::cerr << "quandrix: view without --headless needs a display\n" << kUsage;
    return 2;
  }
  std::string dataDir = optionValue(args, "--data");
  if (dataDir.empty()) dataDir = headless::defaultDataDir(programPath);
  std::string module = optionValue(args, "--module");
  if (module.empty()) module = dataDir + "/quandrix_viewer.so";

  engine::ModelContent content;
  std::string error, warnings;
  const bool readable = readViewedModel(file, &content, &error, &warnings);
  if (!warnings.empty()) std::cerr << "quandrix: " << warnings;
  if (!readable) {
    std::cerr << "quandrix: " << error << '\n';
    // Headless there is nothing to show it on; the window shows it.
    if (headless) return 1;
  }

  ViewFolder folder;
  std::string folderError;
  const bool written = folder.create(&folderError) &&
                       (readable ? folder.writeModel(content, fs::path(file).filename().string(),
                                                     &folderError)
                                 : folder.writeError(error, &folderError));
  if (!written) {
    std::cerr << "quandrix: " << folderError << '\n';
    return 1;
  }
  folder.copyTextures(dataDir);

  // Later options win: the handset runs in the view's folder, with the
  // viewer module from the real data folder.
  args.insert(args.begin(), programPath != nullptr ? programPath : "quandrix");
  for (const std::string& extra : {std::string("--data"), folder.path(), std::string("--module"), module}) {
    args.push_back(extra);
  }
  std::vector<char*> pointers;
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  const int count = static_cast<int>(pointers.size()) - 1;
  if (headless) {
    return headless::runHeadless(count - 1, pointers.data() + 1, programPath, kViewerAppletClass);
  }
#if QUANDRIX_HAVE_WINDOW
  return RunWindow(count, pointers.data(), kViewerAppletClass);
#else
  return 2;
#endif
}

}  // namespace viewer
