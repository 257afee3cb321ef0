// F9 in the window: starts and stops recording the handset screen to an
// animated PNG in the screenshot folder (quandrix-rec-001.png, ...: the
// first free number), on the handset's real clock. Starting and stopping
// are told on standard error and in the window's title; a recording still
// running when the window closes is finished then.
#pragma once

#include <SDL2/SDL.h>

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

  // The window whose title shows the recording (none: no title).
  void setWindow(SDL_Window* window) { window_ = window; }
  void toggle();
  // Each screen update, also inside an event that holds the thread.
  void screenUpdated();

 private:
  void start();
  void stop();
  void showTitle();

  host::Handset& handset_;
  std::string folder_;
  recording::ScreenRecorder recorder_;
  SDL_Window* window_ = nullptr;
};

}  // namespace frontends
