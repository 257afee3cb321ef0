// The command line of a tool that takes a few words (files, sizes) and
// options: the usage written from its table, --help and --version
// answered, and a bad command line reported the same way by every tool.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "cli/command_line.h"

namespace cli {

struct Tool {
  const char* name;      // "quandrix_respack"
  const char* synopsis;  // "MANIFEST PICTURE_DIR OUT.tvk"; several lines joined by '\n'
  const char* about;     // what it does, one or more lines ending in '\n'
  std::span<const Option> options;
  std::size_t minWords;
  std::size_t maxWords;
  std::string (*notes)() = nullptr;  // more lines for the usage, made at run time
};

// "usage: NAME SYNOPSIS", about, every option, the exit statuses.
std::string toolUsage(const Tool& tool);

// A usage error: "NAME: why", the synopsis and where the options are listed
// go to standard error; the status to exit with (2).
int usageError(const Tool& tool, const std::string& why);

// Parses argv (the program's whole argv). For --help or --version it prints
// the answer on standard output and gives 0; for a bad option or the wrong
// number of words it reports a usage error and gives 2; otherwise none,
// with *out set.
std::optional<int> parseTool(const Tool& tool, int argc, const char* const* argv, Parsed* out);

}  // namespace cli
