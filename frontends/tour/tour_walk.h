// The tour's walk through the demo: the screens it visits, in order, and
// the keys that reach each of them from the one before.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/handset.h"

namespace frontends {

struct TourPage {
  const char* name;   // file name part, e.g. "rotation"
  const char* label;  // contact-sheet label
};

struct TourTopic {
  const char* name;
  const char* label;
  const TourPage* pages;
  int pageCount;
};

// The four topics of the main menu, in menu order, with their pages.
const TourTopic* tourTopics();
int tourTopicCount();

// Called for every screen reached: its name (without number) and label.
using TourShotFn = std::function<bool(const std::string& name, const std::string& label)>;

// Walks a started applet from the main menu through every topic menu and
// page, each page also with its help shown, calling shot at every screen.
// Stops early when shot returns false; returns false then.
bool walkTour(host::Handset& handset, const TourShotFn& shot);

}  // namespace frontends
