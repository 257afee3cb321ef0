/*
 * Turns event and key codes into the platform's names, and key names back into codes, by linear
 * search of two constant tables. Nothing is allocated and there is no state: the names handed out
 * are string literals, so callers may keep them. describeEvent combines both lookups into one line
 * of text and falls back to numbers for whatever the tables lack.
 */
#include "host/event_names.h"

#include <cstdio>

#include "applet/platform/aee_types.h"

namespace host {

namespace {

struct Named {
  std::uint16_t code;
  const char* name;
};

constexpr Named kEvents[] = {
    {EVT_APP_START, "EVT_APP_START"},     {EVT_APP_STOP, "EVT_APP_STOP"},
    {EVT_APP_SUSPEND, "EVT_APP_SUSPEND"}, {EVT_APP_RESUME, "EVT_APP_RESUME"},
    {EVT_KEY, "EVT_KEY"},                 {EVT_KEY_PRESS, "EVT_KEY_PRESS"},
    {EVT_KEY_RELEASE, "EVT_KEY_RELEASE"}, {EVT_COMMAND, "EVT_COMMAND"},
};

constexpr Named kKeys[] = {
    {AVK_0, "AVK_0"},         {AVK_1, "AVK_1"},         {AVK_2, "AVK_2"},
    {AVK_3, "AVK_3"},         {AVK_4, "AVK_4"},         {AVK_5, "AVK_5"},
    {AVK_6, "AVK_6"},         {AVK_7, "AVK_7"},         {AVK_8, "AVK_8"},
    {AVK_9, "AVK_9"},         {AVK_STAR, "AVK_STAR"},   {AVK_POUND, "AVK_POUND"},
    {AVK_CLR, "AVK_CLR"},     {AVK_UP, "AVK_UP"},       {AVK_DOWN, "AVK_DOWN"},
    {AVK_LEFT, "AVK_LEFT"},   {AVK_RIGHT, "AVK_RIGHT"}, {AVK_SELECT, "AVK_SELECT"},
};

template <std::size_t N>
const char* nameIn(const Named (&table)[N], std::uint16_t code) {
  for (const Named& n : table) {
    if (n.code == code) return n.name;
  }
  return nullptr;
}

// For these events the first parameter is a key code; for the others it is printed as a plain
// number.
bool isKeyEvent(std::uint16_t code) {
  return code == EVT_KEY || code == EVT_KEY_PRESS || code == EVT_KEY_RELEASE;
}

}  // namespace

const char* eventName(std::uint16_t code) { return nameIn(kEvents, code); }
const char* keyName(std::uint16_t code) { return nameIn(kKeys, code); }

std::optional<std::uint16_t> keyCodeNamed(std::string_view name) {
  for (const Named& k : kKeys) {
    if (name == k.name) return k.code;
  }
  return std::nullopt;
}

// For a key event the key's name is preferred, else its code in hex, so a first of 0 is still
// shown. Another named event drops a zero first: EVT_COMMAND with 7 gives "EVT_COMMAND 7", with 0
// just "EVT_COMMAND".
void describeEvent(std::uint16_t code, std::uint16_t first, char* out, std::size_t size) {
  const char* event = eventName(code);
  const char* key = isKeyEvent(code) ? keyName(first) : nullptr;
  if (event != nullptr && key != nullptr) {
    std::snprintf(out, size, "%s %s", event, key);
  } else if (event != nullptr && first == 0 && !isKeyEvent(code)) {
    std::snprintf(out, size, "%s", event);
  } else if (event != nullptr) {
    std::snprintf(out, size, isKeyEvent(code) ? "%s key 0x%X" : "%s %u", event,
                  static_cast<unsigned>(first));
  } else {
    std::snprintf(out, size, "event 0x%X %u", static_cast<unsigned>(code),
                  static_cast<unsigned>(first));
  }
}

}  // namespace host
