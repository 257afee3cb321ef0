// JSON text written into a fixed buffer, for the call trace: no allocation,
// so tracing a frame allocates nothing. A text that would not fit becomes
// {"truncated":true}, which is still valid JSON.
#pragma once

#include <cstddef>
#include <cstdint>

#include "applet/platform/aee_types.h"

namespace host {

class TraceText {
 public:
  // Longest text or string value copied, in characters; longer ones end in "...".
  static constexpr std::size_t kMaxChars = 64;

  // What the text is: an object (its keys and values follow) or one value.
  enum class Start { kObject, kValue };

  // buffer holds capacity bytes (at least 32), the terminator included.
  TraceText(char* buffer, std::size_t capacity, Start start = Start::kObject);

  // A key of the current object; name may be a part of a longer text.
  TraceText& key(const char* name, std::size_t length);
  TraceText& key(const char* name);
  TraceText& number(std::int64_t value);
  TraceText& boolean(bool value);
  TraceText& null();
  TraceText& word(const char* text);  // a string known to need no escapes
  TraceText& text(const char* text);  // 8-bit text to its terminator, escaped
  // Wide text: to the terminator when count < 0, else at most count characters.
  TraceText& wideText(const AECHAR* text, int count = -1);
  TraceText& beginObject();
  TraceText& endObject();
  TraceText& beginArray();
  TraceText& endArray();

  // Closes what is open and returns the text's length.
  std::size_t finish();
  bool truncated() const { return truncated_; }

 private:
  void separate();
  void put(char c);
  void put(const char* s, std::size_t n);
  void putEscaped(std::uint32_t c);

  char* buffer_;
  std::size_t capacity_;
  std::size_t length_ = 0;
  int depth_ = 0;
  bool truncated_ = false;
};

}  // namespace host
