/*
 * Turns the command line into Options, using the kOptions table both for parsing and for the help
 * text. cli::parse splits the arguments, then parseOptions copies the values by option name and
 * checks what the mode requires. An option added to the table also needs a branch there, or its
 * value is dropped.
 */
#include "frontends/headless/headless_options.h"

#include "cli/option_values.h"

namespace headless {

const char kSynopsis[] = "usage: quandrix --headless --script FILE [OPTION...]\n";

std::string usage() {
  return std::string(kSynopsis) +
         "Runs the applet from a script on the virtual clock (docs/headless.md).\n" +
         cli::optionLines(kOptions) + cli::kExitStatusLines;
}

std::optional<Options> parseOptions(int argc, const char* const* argv, std::string* error) {
  const auto parsed = cli::parse(kOptions, argc, argv, error);
  if (!parsed) return std::nullopt;
  Options o;
  o.help = parsed->help;
  o.version = parsed->version;
  // Returns before the checks below, so "--help" works without "--script".
  if (o.help || o.version) return o;
  if (!parsed->words.empty()) {
    *error = "unexpected argument " + cli::quoted(parsed->words.front());
    return std::nullopt;
  }
  for (const cli::Given& g : parsed->options) {
    const std::string_view name = g.option->name;
    const std::string value(g.value);
    if (name == "--script") o.script = value;
    else if (name == "--out") o.outDir = value;
    else if (name == "--log") o.logFile = value;
    else if (name == "--data") o.dataDir = value;
    else if (name == "--module") o.modulePath = value;
    else if (name == "--verbose") o.verbose = true;
    else if (name == "--screen") {
      // "176x208" gives width 176 and height 208; a refused size ends the parse.
      cli::Size size;
      if (!cli::screenSizeValue(name, g.value, &size, error)) return std::nullopt;
      o.screenWidth = size.width;
      o.screenHeight = size.height;
    }
  }
  if (!parsed->has("--headless")) {
    *error = "--headless missing";
    return std::nullopt;
  }
  // Also catches a "--script" given with an empty value.
  if (o.script.empty()) {
    *error = "--script FILE is required";
    return std::nullopt;
  }
  return o;
}

}  // namespace headless
