// F9 in the window: starts and stops recording the handset screen to an
// animated PNG in the screenshot folder (quandrix-rec-001.png, ...: the
// first free number, as for F12), on the handset's clock. Starting and
// stopping are told on standard error; the window puts the file's name in
// its title while recording. A recording still running when the window
// closes is finished then.
#pragma once

#include <string>

#include "frontends/recording/screen_recorder.h"

namespace host {
class Handset;
}

namespace frontends {

class WindowRecorder {
 public:
  WindowRecorder(host::Handset& handset, std::string folder);
  ~WindowRecorder();
  WindowRecorder(const WindowRecorder&) = delete;
  WindowRecorder& operator=(const WindowRecorder&) = delete;

  void toggle();
  // Each screen update, also inside an event that holds the thread. True
  // when a limit (or a failed write) ended the recording just now.
  bool screenUpdated();
  bool recording() const { return recorder_.recording(); }
  // The recording's file name without its folder.
  std::string fileName() const;

 private:
  void start();
  void stop();

  host::Handset& handset_;
  std::string folder_;
  recording::ScreenRecorder recorder_;
};

}  // namespace frontends
