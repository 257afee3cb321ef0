/*
 * Runs an applet through a script on a handset with a virtual clock and turns the outcome into an
 * exit status. runHeadless parses the options and the whole script before it makes the output
 * folder or the handset, so a mistake in either is reported before anything runs. Run then carries
 * out one Command at a time, and the handset's screen-update callback feeds the recorder that Run
 * starts and stops. A failed command ends the script but not the shutdown: the recording is
 * closed, the applet stopped and released, and the module unloaded, in that order.
 */
#include "frontends/headless/headless.h"

#include <filesystem>
#include <iostream>

#include "applet/platform/aee_types.h"
#include "cli/version.h"
#include "frontends/headless/headless_options.h"
#include "frontends/headless/script.h"
#include "frontends/recording/screen_recorder.h"
#include "host/bounded_file.h"
#include "host/handset.h"
#include "host/output_file.h"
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

// Holds references only, so the options, handset and recorder must outlive it. Its methods print
// their own error with script name and line; the caller only has to stop.
class Run {
 public:
  Run(const Options& o, host::Handset& h, recording::ScreenRecorder& r)
      : options_(o), handset_(h), recorder_(r) {}

  // False when a command fails (the message is printed).
  bool execute(const Command& c) {
    switch (c.kind) {
      case Command::Kind::Key:
        for (std::uint32_t i = 0; i < c.count; ++i) handset_.pressKey(c.code);
        return true;
      case Command::Kind::Event:
        // The applet's answer is dropped: an event it does not handle is no failure of the script,
        // unlike EVT_APP_START in runHeadless.
        handset_.sendEvent(c.code, c.first, c.second);
        return true;
      case Command::Kind::Wait:
        handset_.advance(c.count);
        return true;
      case Command::Kind::Shot:
        return shot(c);
      case Command::Kind::State:
        // Flushed so that a program reading the output through a pipe gets the state now, not when
        // the buffer fills.
        std::cout << handset_.stateJson() << '\n' << std::flush;
        return true;
      case Command::Kind::Fail:
        // "fail clear" arrives as a Fail command without an operation name.
        if (c.operation.empty()) {
          handset_.faults().clear();
        } else if (c.always) {
          handset_.faults().failAlways(c.operation, c.status);
        } else {
          handset_.faults().failNext(c.operation, c.status);
        }
        return true;
      case Command::Kind::Record:
        return record(c);
      case Command::Kind::RecordStop:
        return stopRecording(c.line);
    }
    return false;
  }

  // After each command: a limit or a write error may have ended the
  // recording while the clock ran. False for a write error.
  bool checkRecording(const Command& c) {
    // A notice alone does not end the run: it is printed and the script goes on unless failed() is
    // also true.
    const std::string notice = recorder_.takeNotice();
    if (!notice.empty()) std::cerr << options_.script << ":" << c.line << ": " << notice << '\n';
    return !recorder_.failed();
  }

  // At the end of the script (or of a failed run), before the applet stops.
  bool finishRecording(int line) { return !recorder_.recording() || stopRecording(line); }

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

  // The same output-path rules as `shot`.
  bool record(const Command& c) {
    std::string error;
    const int fd = host::openOutputFileInside(options_.outDir, c.file, &error);
    recording::Limits limits;
    // Only the frame limit comes from the script; the other limits keep their defaults.
    limits.maxFrames = c.count;
    // The order matters: with a negative descriptor start is not called, and error still holds the
    // reason the file could not be opened.
    if (fd < 0 || !recorder_.start(fd, options_.outDir + "/" + c.file, handset_.screenPixels(),
                                   handset_.uptimeMs(), limits, &error)) {
      std::cerr << options_.script << ":" << c.line << ": " << error << '\n';
      return false;
    }
    return true;
  }

  // Takes a line rather than a Command because finishRecording also calls it, with the line of the
  // last command tried.
  bool stopRecording(int line) {
    std::string error;
    if (!recorder_.stop(handset_.uptimeMs(), &error)) {
      std::cerr << options_.script << ":" << line << ": " << error << '\n';
      return false;
    }
    return true;
  }

  const Options& options_;
  host::Handset& handset_;
  recording::ScreenRecorder& recorder_;
};

}  // namespace

// The build's folder wins over the one beside the program. When neither exists the build's name is
// returned all the same, so the later module error shows a path. The error_code overloads make a
// missing or unreadable folder count as "no" instead of throwing.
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
  // Help and version come back from parseOptions without a script, so they must be handled before
  // the script is read.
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
  // The result of the creation is not looked at; the is_directory test decides, and it accepts a
  // folder that was there before.
  fs::create_directories(options->outDir, ec);
  if (!fs::is_directory(options->outDir, ec)) {
    std::cerr << "quandrix: cannot create output folder " << options->outDir << '\n';
    return 1;
  }

  // Only a warning: the run goes on at the requested size.
  const std::string fit = host::pageTextFitWarning(options->screenWidth);
  if (!fit.empty()) std::cerr << "quandrix: " << fit << '\n';

  // Every screen update goes to the recorder while a `record` runs.
  recording::ScreenRecorder recorder(options->screenWidth, options->screenHeight);
  // The callback has to be in the options before the handset exists, so it reaches the handset
  // through this pointer. Until the pointer is set, a screen update is ignored.
  const host::Handset* recorded = nullptr;
  host::HandsetOptions ho;
  ho.screenWidth = options->screenWidth;
  ho.screenHeight = options->screenHeight;
  ho.virtualClock = true;
  ho.dataDir = options->dataDir.empty() ? defaultDataDir(programPath) : options->dataDir;
  ho.logFile = options->logFile;
  ho.logVerbose = options->verbose;
  ho.traceFile = options->traceFile;
  // Captures by reference: recorder and recorded are declared before the handset, so they are
  // destroyed after it and stay valid for updates during its destruction.
  ho.onScreenUpdate = [&recorder, &recorded] {
    if (recorded != nullptr && recorder.recording())
      recorder.update(recorded->screenPixels(), recorded->uptimeMs());
  };
  host::Handset handset(ho);
  recorded = &handset;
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
  // The module is already loaded here, so this exit has to unload it; there is no applet to
  // release.
  if (handset.createApplet(appletClass) != 0) {
    std::cerr << "quandrix: the module did not create the applet\n";
    handset.unloadModule();
    return 1;
  }

  // A refused start sets the status to 1 but the script still runs; nothing later sets it back to
  // 0.
  int status = 0;
  if (!handset.sendEvent(EVT_APP_START)) {
    std::cerr << "quandrix: the applet did not start\n";
    status = 1;
  }
  Run run(*options, handset, recorder);
  int line = 0;
  for (const Command& c : *commands) {
    line = c.line;
    // When execute fails, checkRecording is skipped and line keeps the failing command's number
    // for finishRecording.
    if (!run.execute(c) || !run.checkRecording(c)) {
      status = 1;
      break;
    }
  }
  // Closed before EVT_APP_STOP, so what the applet draws while stopping is not recorded.
  if (!run.finishRecording(line)) status = 1;
  handset.sendEvent(EVT_APP_STOP);
  // The applet's code lives in the module, so it must be released before the module is unloaded.
  handset.releaseApplet();
  handset.unloadModule();
  std::cout << handset.stateJson() << '\n' << std::flush;
  // Asked a second time: the check after construction catches a log that could not be opened, this
  // one errors during the run.
  if (!handset.logError().empty()) {
    std::cerr << "quandrix: the log " << handset.logError() << "; lines were lost\n";
    status = 1;
  }
  // Closed before the error is read, so that a failure in the closing itself also counts.
  handset.closeTrace();
  if (!handset.traceError().empty()) {
    std::cerr << "quandrix: the trace " << handset.traceError() << "; calls were lost\n";
    status = 1;
  }
  return status;
}

}  // namespace headless
