/*
 * Filters log lines by source and writes those that pass as one flushed line, prefixed in verbose
 * mode with the event last stored through swapEvent.
 */
#include "host/log_terminal.h"

#include "host/event_names.h"

namespace host {

bool LogTerminal::shows(LogSource source) const {
  return out_ != nullptr && (verbose_ || source == LogSource::kHandset);
}

LogTerminal::Event LogTerminal::swapEvent(Event next) {
  const Event previous = event_;
  event_ = next;
  return previous;
}

bool LogTerminal::write(const char* line, std::size_t n, LogSource source) {
  if (!shows(source)) return true;
  if (verbose_) {
    char event[64] = "no event";
    if (event_.active) describeEvent(event_.code, event_.first, event, sizeof event);
    if (std::fprintf(out_, "[%s] ", event) < 0) return false;
  }
  const bool written = std::fwrite(line, 1, n, out_) == n && std::fputc('\n', out_) != EOF;
  // The flush is the left operand so that it runs even after a short write.
  return std::fflush(out_) == 0 && written;
}

}  // namespace host
