// A handset with no applet, for driving host objects directly, and helpers
// to read what reached the screen.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "applet/platform/platform.h"
#include "host/handset.h"

namespace host_test {

// The ink of a drawing: the smallest rectangle holding every pixel that is
// not the given background.
struct Box {
  int left, top, right, bottom;  // right and bottom exclusive; empty when left >= right
  bool empty() const { return left >= right; }
};
Box inkBox(const host::Handset& h, std::uint32_t background = 0xFFFFFF);

// Wide text from 8-bit text, for the display's operations.
std::u16string wide(const char* text);
inline const AECHAR* chars(const std::u16string& s) {
  return reinterpret_cast<const AECHAR*>(s.c_str());
}

// The debug log kept in memory only, so test output stays readable.
inline host::HandsetOptions quietOptions() {
  host::HandsetOptions o;
  o.logToStderr = false;
  return o;
}

class HostTest : public ::testing::Test {
 protected:
  HostTest() : handset(quietOptions()) {}
  void SetUp() override;
  void TearDown() override;

  // An object of the class from the shell, released at tear-down.
  template <class T>
  T* create(ClassId cls) {
    void* object = nullptr;
    EXPECT_EQ(ISHELL_CreateInstance(handset.shell(), cls, &object), 0);
    if (object != nullptr) created_.push_back(object);
    return static_cast<T*>(object);
  }
  // The display, with the screen cleared to white and shown.
  void clearScreen();
  void show() { IDISPLAY_UpdateEx(display, 0); }
  std::uint32_t pixel(int x, int y) const { return handset.screenPixelRgb(x, y); }
  bool logHas(const std::string& line) const;

  host::Handset handset;
  IDisplay* display = nullptr;

 private:
  std::vector<void*> created_;
};

}  // namespace host_test
