// The calls the applet made through the platform's and the engine's
// operation tables, decoded, kept in a ring of fixed size that is
// allocated once when tracing starts: a panel reads the current frame's
// calls from here, and each finished call is handed to the listeners (the
// JSON-lines file is one).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

struct TraceCall {
  static constexpr std::size_t kArgsBytes = 1536;
  static constexpr std::size_t kOutBytes = 768;
  static constexpr std::size_t kResultBytes = 24;

  std::uint64_t frame = 0;   // the engine frame the call belongs to (docs/trace.md)
  std::uint64_t timeMs = 0;  // the host's clock when the call began
  const char* interfaceName = "";
  const char* operation = "";
  // JSON objects: the arguments as passed, and what the call wrote through
  // its output pointers (empty when it wrote nothing to show).
  std::array<char, kArgsBytes> args{};
  std::array<char, kOutBytes> out{};
  // "status" (a status answer), "returned" (any other answer) or none
  // (the operation answers nothing), and the answer as JSON.
  const char* resultKey = nullptr;
  std::array<char, kResultBytes> result{};
};

class CallListener {
 public:
  virtual ~CallListener() = default;
  virtual void onCall(const TraceCall& call) = 0;
};

class FrameCalls {
 public:
  static constexpr std::size_t kCapacity = 1024;

  FrameCalls();

  // A slot for a call that is starting; its number is kept in the ring
  // order (a call made inside another comes after it).
  TraceCall& begin(std::uint64_t frame, std::uint64_t timeMs, const char* interfaceName,
                   const char* operation);
  // The call is complete: listeners see it.
  void end(const TraceCall& call);

  void addListener(CallListener* listener) { listeners_.push_back(listener); }

  // Calls still held, oldest first: at(0) to at(size() - 1).
  std::size_t size() const;
  const TraceCall& at(std::size_t index) const;
  std::uint64_t callsSeen() const { return seen_; }
  // The current frame's calls: the newest ones with the newest call's frame
  // (fewer when the frame made more calls than the ring holds).
  std::size_t currentFrameFirst() const;

 private:
  std::vector<TraceCall> ring_;
  std::vector<CallListener*> listeners_;
  std::uint64_t seen_ = 0;
};

}  // namespace host
