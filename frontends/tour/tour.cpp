/*
 * Drives the demo applet and then the model viewer inside host handsets on a virtual clock, and
 * writes numbered PNGs, debug logs and a contact sheet. RunTour parses the options, makes the
 * output folder and runs three stages in a fixed order: the held intro, the menu walk and the
 * viewer. Each stage builds its own Handset, but all share one TourRecorder, whose growing list
 * supplies both the file numbers and the sheet's contents. A stage that fails ends the run with
 * status 1 before the sheet is made, leaving the pictures written so far in the folder.
 */
#include "frontends/tour/tour.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "applet/core/demo_app.h"
#include "cli/option_values.h"
#include "cli/version.h"
#include "frontends/tour/contact_sheet.h"
#include "frontends/tour/screen_size.h"
#include "frontends/tour/tour_options.h"
#include "frontends/tour/tour_walk.h"
#include "frontends/viewer/view_command.h"
#include "frontends/viewer/view_folder.h"
#include "frontends/viewer/viewed_model.h"
#include "host/handset.h"

namespace frontends {
namespace {

struct TourOptions {
  std::string outDir = "quandrix-tour";
  std::string modulePath;  // empty: the applet linked into this program
  // Empty: the demo's handsets get the empty string as it is, while the viewer stage turns it into
  // the build's folder through tourDataDir().
  std::string dataDir;
  std::string traceFile;  // the walk's call trace; empty: none
  ScreenSize screen;
  bool verbose = false;
  bool help = false;
  bool version = false;
};

// The option lines come from the table the parser reads, so a new row shows up in the help by
// itself.
std::string usage() {
  return std::string(kTourSynopsis) +
         "Walks the whole demo on the virtual clock and writes one PNG per screen\n"
         "and contact-sheet.png; the debug logs go to DIR/intro.log and DIR/tour.log.\n" +
         cli::optionLines(kTourOptions) + cli::kExitStatusLines;
}

// Returns false once the reason is on stderr. Help and version are only noted here; RunTour acts
// on them. For {"quandrix", "tour", "--out", "d"} first is 2 and the parser sees the last two
// words.
bool parseOptions(int argc, char** argv, TourOptions& options) {
  // Called as RunTour(argc, argv) of "quandrix tour ..." or with "tour" as argv[0].
  int first = argc > 1 && std::string_view(argv[1]) == "tour" ? 2 : 1;
  std::string error;
  const auto parsed = cli::parse(kTourOptions, argc - first, argv + first, &error);
  // The tour takes no plain words, so the first one left over becomes the error that the branch
  // below prints.
  if (parsed && !parsed->words.empty()) error = "unexpected argument " + cli::quoted(parsed->words[0]);
  if (!parsed || !error.empty()) {
    std::fprintf(stderr, "quandrix tour: %s\n", error.c_str());
    return false;
  }
  options.help = parsed->help;
  options.version = parsed->version;
  // Applied in list order: a later entry of the same name overwrites an earlier one.
  for (const cli::Given& g : parsed->options) {
    const std::string_view name = g.option->name;
    if (name == "--out") {
      options.outDir = g.value;
    } else if (name == "--module") {
      options.modulePath = g.value;
    } else if (name == "--data") {
      options.dataDir = g.value;
    } else if (name == "--trace") {
      options.traceFile = g.value;
    } else if (name == "--verbose") {
      options.verbose = true;
    } else if (name == "--screen") {
      cli::Size size;
      if (!cli::screenSizeValue(name, g.value, &size, &error)) {
        std::fprintf(stderr, "quandrix tour: %s\n", error.c_str());
        return false;
      }
      options.screen = {size.width, size.height};
    }
  }
  return true;
}

host::HandsetOptions handsetOptions(const TourOptions& options, const std::string& logFile) {
  host::HandsetOptions h;
  h.screenWidth = options.screen.width;
  h.screenHeight = options.screen.height;
  h.virtualClock = true;
  h.dataDir = options.dataDir;
  h.logFile = logFile;
  // The logs are the tour's files; the terminal shows them only when asked
  // (the intro's shot fails a creation on purpose).
  h.logToStderr = options.verbose;
  h.logVerbose = options.verbose;
  return h;
}

// On success the caller owes a closeApplet(). On failure nothing stays loaded, as a failed
// creation unloads the module again, so the caller just returns.
bool loadApplet(host::Handset& handset, const TourOptions& options) {
  int status = options.modulePath.empty() ? handset.loadModule(&AEEMod_Load)
                                          : handset.loadModule(options.modulePath);
  if (status != 0) {
    std::fprintf(stderr, "quandrix tour: can't load the applet module (status %d)\n", status);
    return false;
  }
  status = handset.createApplet(CLASS_QUANDRIX);
  if (status != 0) {
    std::fprintf(stderr, "quandrix tour: can't create the applet (status %d)\n", status);
    handset.unloadModule();
    return false;
  }
  return true;
}

// The applet goes first: its release runs code of the module, which must still be loaded then.
void closeApplet(host::Handset& handset) {
  handset.releaseApplet();
  handset.unloadModule();
}

class TourRecorder {
 public:
  explicit TourRecorder(std::filesystem::path outDir) : outDir_(std::move(outDir)) {}

  // Takes the number from the count of screens kept so far: with three held, "rotation" becomes
  // 04-rotation.png and its label "04 Rotation". A failed write keeps nothing, so it uses up no
  // number.
  bool shot(host::Handset& handset, const std::string& name, const std::string& label) {
    char number[8];
    std::snprintf(number, sizeof number, "%02zu", screens_.size() + 1);
    std::string file = std::string(number) + "-" + name + ".png";
    std::string error;
    if (!handset.writeScreenPng((outDir_ / file).string(), &error)) {
      std::fprintf(stderr, "quandrix tour: %s\n", error.c_str());
      return false;
    }
    SheetScreen s;
    s.label = std::string(number) + " " + label;
    s.width = handset.screenWidth();
    s.height = handset.screenHeight();
    const std::uint16_t* px = handset.screenPixels();
    // A copy, because the sheet is drawn after the handset that owns these pixels is gone. The
    // cast widens the product before the multiplication; 176 x 208 gives 36608 pixels.
    s.rgb565.assign(px, px + static_cast<std::size_t>(s.width) * s.height);
    screens_.push_back(std::move(s));
    return true;
  }

  const std::vector<SheetScreen>& screens() const { return screens_; }

 private:
  std::filesystem::path outDir_;
  std::vector<SheetScreen> screens_;
};

// The intro is on screen only while the start event holds the thread. Making
// the first object creation after it fail ends the start right there, with
// the intro still showing; that applet is then released like any failed one.
bool shootIntro(const TourOptions& options, const std::string& logFile, TourRecorder& recorder) {
  host::Handset handset(handsetOptions(options, logFile));
  if (!loadApplet(handset, options)) return false;
  // Armed only after loadApplet(), so that the failure hits an object made by the start event and
  // not one made while the applet itself is created.
  handset.faults().failNext("create:0x0100A004");
  bool started = handset.sendEvent(EVT_APP_START);
  // A refused start is the wanted outcome here, and the picture has to be taken before
  // closeApplet() ends the applet.
  bool ok = !started && recorder.shot(handset, "intro", "Intro");
  if (started) std::fprintf(stderr, "quandrix tour: the intro could not be held on screen\n");
  // Only an applet that did start gets the stop event before its release.
  if (started) handset.sendEvent(EVT_APP_STOP);
  closeApplet(handset);
  return ok;
}

bool walkDemo(const TourOptions& options, const std::string& logFile, TourRecorder& recorder) {
  host::HandsetOptions traced = handsetOptions(options, logFile);
  // Only this stage is traced; the handsets of the intro and the viewer get no trace file.
  traced.traceFile = options.traceFile;
  host::Handset handset(traced);
  // A trace that failed on construction ends the stage before any applet is loaded.
  if (!handset.traceError().empty()) {
    std::fprintf(stderr, "quandrix tour: the trace %s\n", handset.traceError().c_str());
    return false;
  }
  if (!loadApplet(handset, options)) return false;
  bool started = handset.sendEvent(EVT_APP_START);
  if (!started) {
    std::fprintf(stderr, "quandrix tour: the applet did not start (see %s)\n", logFile.c_str());
  }
  // The walk needs a started applet, hence the short circuit. The lambda may hold references
  // because walkTour() calls it only while it runs.
  bool ok = started && walkTour(handset, [&](const std::string& name, const std::string& label) {
    return recorder.shot(handset, name, label);
  });
  // Sent even when the walk broke off early, so that a started applet is stopped before its
  // release.
  if (started) handset.sendEvent(EVT_APP_STOP);
  closeApplet(handset);
  // Counted after the release, when whatever is left was not let go. Skipped after an earlier
  // failure, whose message already explains the result.
  if (ok && handset.liveObjects() != 0) {
    std::fprintf(stderr, "quandrix tour: %d objects still alive after the applet's release\n",
                 handset.liveObjects());
    ok = false;
  }
  // Closed by hand, not left to the destructor, so that an error in finishing the file can still
  // fail the stage.
  handset.closeTrace();
  if (!handset.traceError().empty()) {
    std::fprintf(stderr, "quandrix tour: the trace %s\n", handset.traceError().c_str());
    ok = false;
  }
  return ok;
}

// The data folder the handsets of the tour read: the option's, else the
// build's.
std::string tourDataDir(const TourOptions& options) {
  return options.dataDir.empty() ? std::string(QUANDRIX_DEFAULT_DATA_DIR) : options.dataDir;
}

// The model viewer, the second applet module the host runs, on the demo's
// ladybug: framed on load, then turned a little so that it shows in depth.
bool shootViewer(const TourOptions& options, const std::string& logFile, TourRecorder& recorder) {
  const std::string dataDir = tourDataDir(options);
  engine::ModelContent content;
  std::string error, warnings;
  // Declared before the handset and so destroyed after it: the files stay in place as long as the
  // handset may read them.
  viewer::ViewFolder folder;
  // The steps run in this order and stop at the first failure, which leaves its reason in error.
  if (!viewer::readViewedModel(dataDir + "/ladybug.vxm", &content, &error, &warnings) ||
      !folder.create(&error) || !folder.writeModel(content, "ladybug.vxm", &error)) {
    std::fprintf(stderr, "quandrix tour: the viewer's model: %s\n", error.c_str());
    return false;
  }
  folder.copyTextures(dataDir);
  host::HandsetOptions viewed = handsetOptions(options, logFile);
  // Replaces the folder set by handsetOptions(): the viewer finds its model in the temporary
  // folder, while its module is loaded from the real data folder.
  viewed.dataDir = folder.path();
  host::Handset handset(viewed);
  const std::string module = dataDir + "/quandrix_viewer.so";
  int status = handset.loadModule(module);
  // A failed creation unloads the module here, so both kinds of failure can share the report below
  // with nothing left to close.
  if (status == 0) {
    status = handset.createApplet(viewer::kViewerAppletClass);
    if (status != 0) handset.unloadModule();
  }
  if (status != 0) {
    std::fprintf(stderr, "quandrix tour: can't run the viewer module %s (status %d)\n",
                 module.c_str(), status);
    return false;
  }
  bool ok = handset.sendEvent(EVT_APP_START);
  if (!ok) std::fprintf(stderr, "quandrix tour: the viewer did not start (see %s)\n", logFile.c_str());
  if (ok) {
    // Time for the first frames before any key. With five keys of 20 ms and the final 200 ms, the
    // picture shows the viewer 600 ms after its start.
    handset.advance(300);
    for (std::uint16_t key : {AVK_LEFT, AVK_LEFT, AVK_LEFT, AVK_UP, AVK_UP}) {
      handset.pressKey(key);
      handset.advance(20);
    }
    handset.advance(200);
    ok = recorder.shot(handset, "viewer", "quandrix view ladybug.vxm");
    handset.sendEvent(EVT_APP_STOP);
  }
  closeApplet(handset);
  return ok;
}

}  // namespace

// Returns kExitUsage for bad options, kExitOk for help or version, 1 when a stage or a file fails
// and 0 when everything is written. Help and version return before the output folder is made.
int RunTour(int argc, char** argv) {
  TourOptions options;
  if (!parseOptions(argc, argv, options)) {
    std::fprintf(stderr, "%squandrix tour --help lists every option\n", kTourSynopsis);
    return cli::kExitUsage;
  }
  if (options.help) {
    std::fputs(usage().c_str(), stdout);
    return cli::kExitOk;
  }
  if (options.version) {
    std::fputs(cli::versionLine("quandrix").c_str(), stdout);
    return cli::kExitOk;
  }
  std::error_code ec;
  // A folder that already exists is no error, and it is not emptied: files of other names stay
  // beside the new ones.
  std::filesystem::create_directories(options.outDir, ec);
  if (ec) {
    std::fprintf(stderr, "quandrix tour: can't make %s: %s\n", options.outDir.c_str(),
                 ec.message().c_str());
    return 1;
  }
  std::filesystem::path out(options.outDir);
  std::string logFile = (out / "tour.log").string();

  TourRecorder recorder(out);
  // The order of the stages sets the numbers: the intro is 01, the walk follows and the viewer
  // comes last.
  if (!shootIntro(options, (out / "intro.log").string(), recorder)) return 1;
  if (!walkDemo(options, logFile, recorder)) return 1;
  if (!shootViewer(options, (out / "viewer.log").string(), recorder)) return 1;

  // Made only when all stages have passed. The walk's 4 menus and 11 pages, each page shown twice,
  // give 1 + 1 + 4 + 22 + 1 = 29 screens with intro, main menu and viewer.
  Picture sheet = makeContactSheet("Quandrix - the tour", recorder.screens());
  std::string sheetPath = (out / "contact-sheet.png").string();
  std::string error;
  if (!sheet.writePng(sheetPath, &error)) {
    std::fprintf(stderr, "quandrix tour: %s\n", error.c_str());
    return 1;
  }
  std::printf("quandrix tour: %zu screens and %s written to %s\n", recorder.screens().size(),
              "contact-sheet.png", options.outDir.c_str());
  return 0;
}

}  // namespace frontends
