#include "frontends/headless/headless.h"

#include <filesystem>
#include <iostream>

#include "applet/platform/aee_types.h"
#include "cli/version.h"
#include "frontends/headless/headless_options.h"
#include "frontends/headless/script.h"
#include "host/bounded_file.h"
#include "host/handset.h"
#include "host/page_text_fit.h"

#ifndef QUANDRIX_DEFAULT_DATA_DIR
#define QUANDRIX_DEFAULT_DATA_DIR "data"
#endif

namespace headless {

namespace fs = std::filesystem;

namespace {

// Far beyond any hand-written or generated script; a wrong path (a device,
// a huge file) is refused instead of read whole.
constexpr std::size_t kMaxScriptSize = 1 << 20;

class Run {
 public:
  Run(const Options& o, host::Handset& h) : options_(o), handset_(h) {}

  // False when a command fails (the message is printed).
  bool execute(const Command& c) {
    switch (c.kind) {
      case Command::Kind::Key:
        for (std::uint32_t i = 0; i < c.count; ++i) handset_.pressKey(c.code);
        return true;
      case Command::Kind::Event:
        handset_.sendEvent(c.code, c.first, c.second);
        return true;
      case Command::Kind::Wait:
        handset_.advance(c.count);
        return true;
      case Command::Kind::Shot:
        return shot(c);
      case Command::Kind::State:
        std::cout << handset_.stateJson() << '\n' << std::flush;
        return true;
      case Command::Kind::Fail:
        if (c.operation.empty()) {
          handset_.faults().clear();
        } else if (c.always) {
          handset_.faults().failAlways(c.operation, c.status);
        } else {
          handset_.faults().failNext(c.operation, c.status);
        }
        return true;
    }
    return false;
  }

 private:
  // The file name comes from the script: no link inside --out is followed.
  bool shot(const Command& c) {
    std::string error;
    if (!handset_.writeScreenPngInside(options_.outDir, c.file, &error)) {
      std::cerr << options_.script << ":" << c.line << ": " << error << '\n';
      return false;
    }
    return true;
  }

  const Options& options_;
  host::Handset& handset_;
};

}  // namespace

std::string defaultDataDir(const char* programPath) {
  std::error_code ec;
  if (fs::is_directory(QUANDRIX_DEFAULT_DATA_DIR, ec)) return QUANDRIX_DEFAULT_DATA_DIR;
  if (programPath != nullptr) {
    const fs::path beside = fs::absolute(programPath, ec).parent_path() / "data";
    if (fs::is_directory(beside, ec)) return beside.string();
  }
  return QUANDRIX_DEFAULT_DATA_DIR;
}

int runHeadless(int argc, const char* const* argv, const char* programPath,
                std::uint32_t appletClass) {
  std::string error;
  const auto options = parseOptions(argc, argv, &error);
  if (!options) {
    std::cerr << "quandrix: " << error << '\n'
              << kSynopsis << "quandrix --headless --help lists every option\n";
    return cli::kExitUsage;
  }
  if (options->help) {
    std::cout << usage();
    return cli::kExitOk;
  }
  if (options->version) {
    std::cout << cli::versionLine("quandrix");
    return cli::kExitOk;
  }
  std::string text, why;
  if (!host::readBoundedFile(options->script, kMaxScriptSize, &text, &why)) {
    std::cerr << "quandrix: cannot read script " << options->script << ": " << why << '\n';
    return 2;
  }
  ScriptError scriptError{};
  const auto commands = parseScript(text, &scriptError);
  if (!commands) {
    std::cerr << options->script << ":" << scriptError.line << ": " << scriptError.message << '\n';
    return 2;
  }
  std::error_code ec;
  fs::create_directories(options->outDir, ec);
  if (!fs::is_directory(options->outDir, ec)) {
    std::cerr << "quandrix: cannot create output folder " << options->outDir << '\n';
    return 1;
  }

  const std::string fit = host::pageTextFitWarning(options->screenWidth);
  if (!fit.empty()) std::cerr << "quandrix: " << fit << '\n';

  host::HandsetOptions ho;
  ho.screenWidth = options->screenWidth;
  ho.screenHeight = options->screenHeight;
  ho.virtualClock = true;
  ho.dataDir = options->dataDir.empty() ? defaultDataDir(programPath) : options->dataDir;
  ho.logFile = options->logFile;
  ho.logVerbose = options->verbose;
  ho.traceFile = options->traceFile;
  host::Handset handset(ho);
  if (!handset.logError().empty()) {
    std::cerr << "quandrix: the log " << handset.logError() << '\n';
    return 1;
  }
  if (!handset.traceError().empty()) {
    std::cerr << "quandrix: the trace " << handset.traceError() << '\n';
    return 1;
  }

  const std::string module =
      options->modulePath.empty() ? ho.dataDir + "/quandrix_applet.so" : options->modulePath;
  if (handset.loadModule(module) != 0) {
    std::cerr << "quandrix: cannot load the applet module " << module << '\n';
    return 1;
  }
  if (handset.createApplet(appletClass) != 0) {
    std::cerr << "quandrix: the module did not create the applet\n";
    handset.unloadModule();
    return 1;
  }

  int status = 0;
  if (!handset.sendEvent(EVT_APP_START)) {
    std::cerr << "quandrix: the applet did not start\n";
    status = 1;
  }
  Run run(*options, handset);
  for (const Command& c : *commands) {
    if (!run.execute(c)) {
      status = 1;
      break;
    }
  }
  handset.sendEvent(EVT_APP_STOP);
  handset.releaseApplet();
  handset.unloadModule();
  std::cout << handset.stateJson() << '\n' << std::flush;
  if (!handset.logError().empty()) {
    std::cerr << "quandrix: the log " << handset.logError() << "; lines were lost\n";
    status = 1;
  }
  handset.closeTrace();
  if (!handset.traceError().empty()) {
    std::cerr << "quandrix: the trace " << handset.traceError() << "; calls were lost\n";
    status = 1;
  }
  return status;
}

}  // namespace headless
