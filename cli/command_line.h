// A program's options as one table: the parser accepts what the table
// lists and the usage text is written from it, so the two cannot differ.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct Option {
  std::string_view name;   // "--screen"
  std::string_view alias;  // "-v"; empty: none
  std::string_view value;  // "WxH"; empty: a flag without a value
  std::string_view help;   // one line
};

inline constexpr Option kHelpOption{"--help", "-h", "", "print this usage and exit"};
inline constexpr Option kVersionOption{"--version", "", "", "print the version and exit"};

// Exit statuses every program uses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct Given {
  const Option* option;
  std::string_view value;  // empty for a flag
};

struct Parsed {
  std::vector<Given> options;           // in command-line order
  std::vector<std::string_view> words;  // everything that is not an option
  bool help = false;                    // --help or -h was given
  bool version = false;                 // --version was given

  // The last value of the option named name, if it was given.
  std::optional<std::string_view> value(std::string_view name) const;
  bool has(std::string_view name) const;
};

// argv without the program name. --help, -h and --version are always
// accepted; a word after "--" is never an option. None, with *error set
// ("unknown option \"--bogus\"", "--out needs a value DIR"), on a bad one.
std::optional<Parsed> parse(std::span<const Option> table, int argc, const char* const* argv,
                            std::string* error);

// "  --screen WxH   screen size..." lines, one per option, help and version last.
std::string optionLines(std::span<const Option> table);

// The closing lines of every usage: the exit statuses.
extern const char kExitStatusLines[];

// A value as the user typed it, cut to a readable excerpt and quoted:
// "5000x10", "aaaaaaaaaaaaaaaaaaaaaaaa...".
std::string quoted(std::string_view value);

}  // namespace cli
