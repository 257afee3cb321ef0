/*
 * Sorts a program's arguments into options, plain words and the help and version flags, and
 * formats the usage lines from the same option table. Parsed results hold pointers into the table
 * and views into argv, so both must outlive them.
 */
#include "cli/command_line.h"

#include <algorithm>

namespace cli {

namespace {

constexpr std::size_t kExcerpt = 24;

const Option* find(std::span<const Option> table, std::string_view word) {
  for (const Option& o : table) {
    // An option without an alias must not match an empty word, hence the check.
    if (word == o.name || (!o.alias.empty() && word == o.alias)) return &o;
  }
  return nullptr;
}

}  // namespace

const char kExitStatusLines[] =
    "exit status: 0 done, 1 failed (the reason is printed), 2 bad command line\n";

// A repeated option takes its last value: "--out a --out b" gives b. A flag that was given yields
// an empty view, not none.
std::optional<std::string_view> Parsed::value(std::string_view name) const {
  std::optional<std::string_view> last;
  for (const Given& g : options) {
    if (g.option->name == name) last = g.value;
  }
  return last;
}

bool Parsed::has(std::string_view name) const {
  return std::any_of(options.begin(), options.end(),
                     [&](const Given& g) { return g.option->name == name; });
}

std::optional<Parsed> parse(std::span<const Option> table, int argc, const char* const* argv,
                            std::string* error) {
  Parsed parsed;
  bool optionsEnded = false;
  for (int i = 0; i < argc; ++i) {
    const std::string_view word = argv[i];
    // An empty word or a lone "-" counts as a plain word. A negative number such as "-5" looks
    // like an option unless it follows "--".
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      parsed.words.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    // Checked before the table, so a table entry cannot override it. Parsing goes on, and a later
    // bad option still fails.
    if (word == kHelpOption.name || word == kHelpOption.alias) {
      parsed.help = true;
      continue;
    }
    if (word == kVersionOption.name) {
      parsed.version = true;
      continue;
    }
    const Option* option = find(table, word);
    if (option == nullptr) {
      *error = "unknown option " + quoted(word);
      return std::nullopt;
    }
    std::string_view value;
    if (!option->value.empty()) {
      if (i + 1 >= argc) {
        *error = std::string(option->name) + " needs a value " + std::string(option->value);
        return std::nullopt;
      }
      // The next word is taken whatever it looks like: "--out --help" gives --out the value
      // "--help".
      value = argv[++i];
    }
    parsed.options.push_back({option, value});
  }
  return parsed;
}

std::string optionLines(std::span<const Option> table) {
  std::vector<Option> all(table.begin(), table.end());
  all.push_back(kHelpOption);
  all.push_back(kVersionOption);
  std::vector<std::string> heads;
  std::size_t width = 0;
  for (const Option& o : all) {
    // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict, wrongly) on
    // "literal" + std::string.
    std::string head = "  ";
    head += o.name;
    if (!o.alias.empty()) {
      head += ", ";
      head += o.alias;
    }
    if (!o.value.empty()) {
      head += " ";
      head += o.value;
    }
    width = std::max(width, head.size());
    heads.push_back(std::move(head));
  }
  std::string text;
  for (std::size_t i = 0; i < all.size(); ++i) {
    // width is the longest head, so the subtraction cannot wrap; with width 12, a head of 8 gets 6
    // spaces.
    text += heads[i] + std::string(width + 2 - heads[i].size(), ' ') + std::string(all[i].help) +
            "\n";
  }
  return text;
}

std::string quoted(std::string_view value) {
  std::string text = "\"";
  for (std::size_t i = 0; i < value.size() && i < kExcerpt; ++i) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    text += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  if (value.size() > kExcerpt) text += "...";
  return text + "\"";
}

}  // namespace cli
