/*
 * Handles what tools share at start-up: parsing, answering help and version requests, checking the
 * argument count and reporting usage errors. A tool calls parseTool first and exits with the
 * status it returns, or carries on when there is none.
 */
#include "cli/tool_command_line.h"

#include <cstdio>
#include <sstream>

#include "cli/version.h"

namespace cli {

namespace {

// Every synopsis line after "usage: NAME ", the later ones lined up.
std::string synopsisLines(const Tool& tool) {
  std::string text;
  std::istringstream lines(tool.synopsis);
  bool first = true;
  for (std::string line; std::getline(lines, line); first = false) {
    // The padding is as wide as "usage: ", seven characters.
    text += (first ? "usage: " : "       ") + std::string(tool.name) + " " + line + "\n";
  }
  return text;
}

}  // namespace

std::string toolUsage(const Tool& tool) {
  return synopsisLines(tool) + tool.about + optionLines(tool.options) +
         (tool.notes != nullptr ? tool.notes() : std::string()) + kExitStatusLines;
}

int usageError(const Tool& tool, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n%s%s --help lists every option\n", tool.name, why.c_str(),
               synopsisLines(tool).c_str(), tool.name);
  return kExitUsage;
}

std::optional<int> parseTool(const Tool& tool, int argc, const char* const* argv, Parsed* out) {
  std::string error;
  auto parsed = parse(tool.options, argc - 1, argv + 1, &error);
  if (!parsed) return usageError(tool, error);
  // Help and version are answered before the words are counted, so they work without the required
  // arguments; help wins when both are given.
  if (parsed->help) {
    std::fputs(toolUsage(tool).c_str(), stdout);
    return kExitOk;
  }
  if (parsed->version) {
    std::fputs(versionLine(tool.name).c_str(), stdout);
    return kExitOk;
  }
  const std::size_t n = parsed->words.size();
  if (n < tool.minWords || n > tool.maxWords) {
    // With limits 1 and 2 and no words, the message reads "expected 1 to 2 arguments, got 0".
    const std::string want = tool.minWords == tool.maxWords
                                 ? std::to_string(tool.minWords)
                                 : std::to_string(tool.minWords) + " to " + std::to_string(tool.maxWords);
    return usageError(tool, "expected " + want + " argument" + (tool.maxWords == 1 ? "" : "s") +
                                ", got " + std::to_string(n));
  }
  *out = std::move(*parsed);
  // None means go on; this is the one path that fills *out.
  return std::nullopt;
}

}  // namespace cli
