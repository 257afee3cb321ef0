/*
 * Turns script text into a list of Commands, or into the first error with its line. parseScript
 * strips the comment, splits each line into words and hands them to a LineParser, which picks a
 * method by the first word and checks the arguments. What depends on several lines, the pairing of
 * "record" and "record stop", is checked in parseScript itself. Ranges are checked here too, so
 * the narrowing casts into Command lose nothing.
 */
#include "frontends/headless/script.h"

#include <charconv>
#include <sstream>

#include "applet/platform/aee_types.h"
#include "frontends/headless/key_names.h"
#include "host/bounded_file.h"
#include "host/handset.h"

namespace headless {

namespace {

// No command, key, number or shot path needs more; refusing longer words
// keeps the messages that quote them short.
constexpr std::size_t kMaxWordLength = 256;

// Decimal or 0x-hexadecimal, within max.
std::optional<std::uint64_t> parseNumber(const std::string& word, std::uint64_t max) {
  std::string_view s = word;
  int base = 10;
  // "0x1F" loses its prefix and is read in base 16 as 31. A bare "0x" is too short for this
  // branch, is read as decimal and is refused at the 'x'.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    base = 16;
  }
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  // from_chars stops at the first character that is no digit, so the end test refuses "12a". It
  // takes no minus sign for an unsigned type, and a value beyond 64 bits sets ec.
  if (ec != std::errc() || end != s.data() + s.size() || v > max) return std::nullopt;
  return v;
}

struct EventName {
  const char* name;
  std::uint16_t code;
};
constexpr EventName kEvents[] = {
    {"KEY", EVT_KEY},         {"KEY_PRESS", EVT_KEY_PRESS}, {"KEY_RELEASE", EVT_KEY_RELEASE},
    {"COMMAND", EVT_COMMAND}, {"START", EVT_APP_START},     {"STOP", EVT_APP_STOP},
    {"SUSPEND", EVT_APP_SUSPEND}, {"RESUME", EVT_APP_RESUME},
};

// Names are matched exactly, upper case included; any other word must be a number of at most 16
// bits, which lets a script send events the table has no name for.
std::optional<std::uint16_t> eventCode(const std::string& word) {
  for (const EventName& e : kEvents) {
    if (word == e.name) return e.code;
  }
  if (auto n = parseNumber(word, 0xFFFF)) return static_cast<std::uint16_t>(*n);
  return std::nullopt;
}

// Relative, and never above the output folder.
bool isSafeOutputPath(const std::string& path) {
  if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
  std::stringstream parts(path);
  std::string part;
  // Compares whole parts: "a..b" passes, while "a/../b" is refused even though it would stay
  // inside the folder.
  while (std::getline(parts, part, '/')) {
    if (part == "..") return false;
  }
  // A trailing '/' names a folder, not a file; getline yields no empty last part for it, so it is
  // tested here.
  return path.back() != '/';
}

// Parses the words of one line. It needs at least one word, since parse reads words_[0]. Each
// command method checks the arity first, which keeps its later indexing of words_ in range.
class LineParser {
 public:
  LineParser(int line, std::vector<std::string> words, ScriptError* error)
      : line_(line), words_(std::move(words)), error_(error) {}

  std::optional<Command> parse() {
    const std::string& name = words_[0];
    if (name == "key") return key();
    if (name == "event") return event();
    if (name == "wait") return wait();
    if (name == "shot") return shot();
    if (name == "record") return record();
    if (name == "fail") return failCommand();
    if (name == "state" || name == "suspend" || name == "resume") return bare(name);
    return fail("unknown command \"" + host::excerpt(name) + "\"");
  }

 private:
  Command start(Command::Kind kind) const {
    Command c;
    c.kind = kind;
    c.line = line_;
    return c;
  }
  // Returns an empty optional so that a caller can write "return fail(...)"; arity uses it only to
  // set the error.
  std::optional<Command> fail(std::string message) {
    *error_ = {line_, std::move(message)};
    return std::nullopt;
  }
  bool arity(std::size_t min, std::size_t max) {
    // The size less one is the number of arguments without the command name; it cannot wrap, as
    // there is at least one word. "key" alone has 0 arguments and gives "key: expected 1 to 2
    // arguments".
    if (words_.size() - 1 < min || words_.size() - 1 > max) {
      fail(words_[0] + ": expected " +
           (min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max)) +
           " argument" + (max == 1 ? "" : "s"));
      return false;
    }
    return true;
  }
  std::optional<Command> key() {
    if (!arity(1, 2)) return std::nullopt;
    Command c = start(Command::Kind::Key);
    const auto code = keyCode(words_[1]);
    if (!code) return fail("unknown key \"" + host::excerpt(words_[1]) + "\"");
    c.code = *code;
    if (words_.size() == 3) {
      // Parsed without a tighter limit so that a number too large gets its own message: "key 5
      // 2000000" is told the most allowed, not "bad number". Without a number, count stays 1.
      const auto n = parseNumber(words_[2], UINT64_MAX);
      if (!n || *n == 0) return fail("bad number \"" + host::excerpt(words_[2]) + "\"");
      if (*n > kMaxKeyPresses) {
        return fail("key: " + words_[2] + " presses is more than " +
                    std::to_string(kMaxKeyPresses) + ", the most one command may press");
      }
      c.count = static_cast<std::uint32_t>(*n);
    }
    return c;
  }
  std::optional<Command> event() {
    if (!arity(1, 3)) return std::nullopt;
    Command c = start(Command::Kind::Event);
    const auto code = eventCode(words_[1]);
    if (!code) return fail("unknown event \"" + host::excerpt(words_[1]) + "\"");
    c.code = *code;
    if (words_.size() >= 3) {
      // "0" to "9" are key names and numbers: key events take the key.
      const bool keyEvent = c.code == EVT_KEY || c.code == EVT_KEY_PRESS || c.code == EVT_KEY_RELEASE;
      const auto key = keyCode(words_[2]);
      const auto number = parseNumber(words_[2], 0xFFFF);
      // "event KEY 5" sends the code of key 5, but "event COMMAND 5" the number 5. A key name that
      // is no number, such as CLR, is taken as a key for any event.
      if (key && (keyEvent || !number)) {
        c.first = *key;
      } else if (number) {
        c.first = static_cast<std::uint16_t>(*number);
      } else {
        return fail("bad key or number \"" + host::excerpt(words_[2]) + "\"");
      }
    }
    if (words_.size() == 4) {
      const auto n = parseNumber(words_[3], 0xFFFFFFFFu);
      if (!n) return fail("bad number \"" + host::excerpt(words_[3]) + "\"");
      c.second = static_cast<std::uint32_t>(*n);
    }
    return c;
  }
  std::optional<Command> wait() {
    if (!arity(1, 1)) return std::nullopt;
    const auto n = parseNumber(words_[1], UINT64_MAX);
    if (!n) return fail("bad number \"" + host::excerpt(words_[1]) + "\"");
    // Exactly 3600000 passes and 3600001 does not; 0 is allowed, unlike the counts of "key" and
    // "record".
    if (*n > kMaxWaitMs) {
      return fail("wait: " + words_[1] + " ms is more than an hour (" +
                  std::to_string(kMaxWaitMs) + " ms), the most one command may wait");
    }
    Command c = start(Command::Kind::Wait);
    c.count = static_cast<std::uint32_t>(*n);
    return c;
  }
  std::optional<Command> shot() {
    if (!arity(1, 1)) return std::nullopt;
    if (!isSafeOutputPath(words_[1])) {
      return fail("shot: \"" + host::excerpt(words_[1]) +
                  "\" must be a relative path inside --out");
    }
    Command c = start(Command::Kind::Shot);
    c.file = words_[1];
    return c;
  }
  // record FILE [MAXFRAMES] | record stop
  std::optional<Command> record() {
    if (!arity(1, 2)) return std::nullopt;
    // Tested before the path, so the word "stop" is not taken as a file name.
    if (words_[1] == "stop") {
      if (words_.size() != 2) return fail("record stop: expected no further argument");
      return start(Command::Kind::RecordStop);
    }
    if (!isSafeOutputPath(words_[1])) {
      return fail("record: \"" + host::excerpt(words_[1]) +
                  "\" must be a relative path inside --out");
    }
    Command c = start(Command::Kind::Record);
    c.file = words_[1];
    // Without a number the recording may run to the largest count the script allows.
    c.count = kMaxRecordFrames;
    if (words_.size() == 3) {
      const auto n = parseNumber(words_[2], kMaxRecordFrames);
      if (!n || *n == 0) {
        return fail("record: bad frame count \"" + host::excerpt(words_[2]) + "\" (1 to " +
                    std::to_string(kMaxRecordFrames) + ")");
      }
      c.count = static_cast<std::uint32_t>(*n);
    }
    return c;
  }
  // fail NAME [STATUS [always]] | fail clear
  std::optional<Command> failCommand() {
    if (!arity(1, 3)) return std::nullopt;
    Command c = start(Command::Kind::Fail);
    // The command goes back with its operation empty, which Run::execute reads as clearing the
    // faults.
    if (words_[1] == "clear") {
      if (words_.size() != 2) return fail("fail clear: expected no further argument");
      return c;
    }
    if (!host::isFaultName(words_[1])) {
      return fail("fail: unknown operation \"" + host::excerpt(words_[1]) +
                  "\" (a name of the fault table, or create:0x with 8 upper-case hex digits)");
    }
    c.operation = words_[1];
    // The status is optional and stays 1 when left out, but "always" is read only as the fourth
    // word, so it needs a status before it.
    if (words_.size() >= 3) {
      const auto n = parseNumber(words_[2], 0x7FFFFFFF);
      if (!n || *n == 0)
        return fail("fail: bad status \"" + host::excerpt(words_[2]) + "\" (1 to 2147483647)");
      c.status = static_cast<int>(*n);
    }
    if (words_.size() == 4) {
      if (words_[3] != "always")
        return fail("fail: expected \"always\", got \"" + host::excerpt(words_[3]) + "\"");
      c.always = true;
    }
    return c;
  }
  std::optional<Command> bare(const std::string& name) {
    if (!arity(0, 0)) return std::nullopt;
    if (name == "state") return start(Command::Kind::State);
    // "suspend" and "resume" are short forms of "event SUSPEND" and "event RESUME", with first and
    // second left at 0.
    Command c = start(Command::Kind::Event);
    c.code = name == "suspend" ? EVT_APP_SUSPEND : EVT_APP_RESUME;
    return c;
  }

  int line_;
  std::vector<std::string> words_;
  ScriptError* error_;
};

}  // namespace

std::optional<std::vector<Command>> parseScript(const std::string& text, ScriptError* error) {
  std::vector<Command> commands;
  // Follows the script's text, not the run: a recording that reaches its frame limit still counts
  // as open until "record stop". One left open at the end of the script is no error here;
  // Run::finishRecording closes it.
  int recordingSince = 0;  // the line of the `record` in force, 0: none
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // A '#' cuts the line even inside a word: "shot a#1.png" is read as "shot a".
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> parts;
    // Splits at white space and knows no quotes, so a file name cannot contain a space; the '\r'
    // of a Windows line end is dropped as well.
    for (std::string w; words >> w;) {
      if (w.size() > kMaxWordLength) {
        *error = {number, "a word of " + std::to_string(w.size()) + " characters (at most " +
                              std::to_string(kMaxWordLength) + "): \"" + host::excerpt(w) + "\""};
        return std::nullopt;
      }
      parts.push_back(std::move(w));
    }
    // Empty and comment lines give no command but still count in number, so errors name the line
    // as an editor shows it.
    if (parts.empty()) continue;
    auto command = LineParser(number, std::move(parts), error).parse();
    if (!command) return std::nullopt;
    if (command->kind == Command::Kind::Record && recordingSince != 0) {
      *error = {number, "record: already recording (since line " + std::to_string(recordingSince) +
                            "); \"record stop\" first"};
      return std::nullopt;
    }
    if (command->kind == Command::Kind::RecordStop && recordingSince == 0) {
      *error = {number, "record stop: not recording"};
      return std::nullopt;
    }
    // Set only after the checks above, so that a second "record" can name the line of the first.
    if (command->kind == Command::Kind::Record) recordingSince = number;
    if (command->kind == Command::Kind::RecordStop) recordingSince = 0;
    commands.push_back(std::move(*command));
  }
  return commands;
}

}  // namespace headless
