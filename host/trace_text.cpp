/*
 * Builds JSON in the caller's buffer and works out commas from the last byte written instead of
 * keeping a state for each level. Keys and values call separate first, and put drops everything
 * once the buffer is full. The order of keys and values is not checked, so callers must keep it
 * valid. finish comes last: until it has run, the buffer has no terminator.
 */
#include "host/trace_text.h"

#include <cstdio>
#include <cstring>

namespace host {

namespace {
constexpr char kTruncated[] = "{\"truncated\":true}";
}

TraceText::TraceText(char* buffer, std::size_t capacity, Start start)
    : buffer_(buffer), capacity_(capacity) {
  static_assert(sizeof kTruncated <= 32);
  if (start == Start::kObject) beginObject();
}

void TraceText::put(char c) {
  // One byte stays for the terminator.
  if (length_ + 1 >= capacity_) {
    truncated_ = true;
    return;
  }
  buffer_[length_++] = c;
}

void TraceText::put(const char* s, std::size_t n) {
  for (std::size_t i = 0; i < n && !truncated_; ++i) put(s[i]);
}

void TraceText::separate() {
  if (length_ == 0) return;
  const char last = buffer_[length_ - 1];
  // After {"x":1 the last byte is a digit, so the next key gets a comma; after {"x": the value
  // gets none. A string ends in its closing quote, so a bracket inside it does not mislead this
  // test.
  if (last != '{' && last != '[' && last != ':') put(',');
}

TraceText& TraceText::key(const char* name, std::size_t length) {
  separate();
  put('"');
  put(name, length);
  put('"');
  put(':');
  return *this;
}

TraceText& TraceText::key(const char* name) { return key(name, std::strlen(name)); }

TraceText& TraceText::number(std::int64_t value) {
  separate();
  // The longest value, the smallest 64-bit number, takes 20 characters with its sign, so 24 bytes
  // are enough.
  char digits[24];
  const int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
  put(digits, static_cast<std::size_t>(n));
  return *this;
}

TraceText& TraceText::boolean(bool value) {
  separate();
  if (value) {
    put("true", 4);
  } else {
    put("false", 5);
  }
  return *this;
}

TraceText& TraceText::null() {
  separate();
  put("null", 4);
  return *this;
}

TraceText& TraceText::word(const char* text) {
  separate();
  put('"');
  put(text, std::strlen(text));
  put('"');
  return *this;
}

void TraceText::putEscaped(std::uint32_t c) {
  if (c == '"' || c == '\\') {
    put('\\');
    put(static_cast<char>(c));
  } else if (c >= 0x20 && c < 0x7F) {
    put(static_cast<char>(c));
  } else {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c & 0xFFFF));
    put(escape, 6);
  }
}

TraceText& TraceText::text(const char* text) {
  if (text == nullptr) return null();
  separate();
  put('"');
  std::size_t i = 0;
  for (; text[i] != '\0' && i < kMaxChars; ++i) putEscaped(static_cast<unsigned char>(text[i]));
  if (text[i] != '\0') put("...", 3);
  put('"');
  return *this;
}

TraceText& TraceText::wideText(const AECHAR* text, int count) {
  if (text == nullptr) return null();
  separate();
  put('"');
  // Without a count the limit is one past kMaxChars, so the test after the loop may look at the
  // character at index 64 and tell a longer text from one of exactly 64.
  const std::size_t limit = count < 0 ? kMaxChars + 1 : static_cast<std::size_t>(count);
  std::size_t i = 0;
  for (; i < limit && i < kMaxChars && text[i] != 0; ++i) putEscaped(text[i]);
  // i < limit comes before the read: with a count of 64 the character after the counted ones is
  // not touched.
  if (i == kMaxChars && i < limit && text[i] != 0) put("...", 3);
  put('"');
  return *this;
}

TraceText& TraceText::beginObject() {
  separate();
  put('{');
  ++depth_;
  return *this;
}

TraceText& TraceText::endObject() {
  put('}');
  --depth_;
  return *this;
}

TraceText& TraceText::beginArray() {
  separate();
  put('[');
  ++depth_;
  return *this;
}

TraceText& TraceText::endArray() {
  put(']');
  --depth_;
  return *this;
}

std::size_t TraceText::finish() {
  while (depth_ > 0 && !truncated_) endObject();
  if (truncated_) {
    // Checked after the loop, since a closing brace may itself overflow. The copy includes the
    // terminator and overwrites the start of the cut text; the 32-byte minimum leaves room for it.
    std::memcpy(buffer_, kTruncated, sizeof kTruncated);
    length_ = sizeof kTruncated - 1;
    return length_;
  }
  buffer_[length_] = '\0';
  return length_;
}

}  // namespace host
