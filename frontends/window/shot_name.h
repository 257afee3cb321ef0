// The window's output names: the first free "prefix-NNN.png" in a folder,
// shared by F12's screenshots and F9's recordings.
#pragma once

#include <string>

namespace frontends {

// folder/prefix-001.png, -002, ...: the first that does not exist (the
// folder is made if missing); empty when 9999 are taken.
std::string freeShotName(const std::string& folder, const char* prefix);

}  // namespace frontends
