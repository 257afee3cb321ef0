/*
 * Loads a regular file into a vector or a string under a byte cap, and formats sizes and text
 * extracts for messages. Both overloads share one template, which opens first and checks type and
 * size on the open descriptor, so the checks apply to the very file that is read. The result is
 * moved to the caller after the last read, so a failure leaves the output untouched.
 */
#include "host/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/file_kind.h"

namespace host {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

template <typename Buffer>
bool readInto(const std::string& path, std::size_t maxBytes, Buffer* out, std::string* error) {
  const auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  // O_NONBLOCK: opening a FIFO with no writer must not wait; the type is
  // checked before anything is read.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return fail(std::string("cannot open: ") + std::strerror(errno));
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return fail(std::string("cannot stat: ") + std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return fail(notRegularFileReason(info.st_mode));
  const std::string tooLarge = "larger than " + describeSize(maxBytes);
  if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) return fail(tooLarge);

  // The recorded size is a hint (a file may grow or shrink meanwhile, and
  // some report 0); the cap holds whatever the reads return.
  Buffer bytes;
  // The spare byte lets the end of file show without growing the buffer: a 100-byte file gets 101
  // bytes, the first read can fill 100 and the next returns 0.
  bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (used > maxBytes) return fail(tooLarge);
      // Here used is at most maxBytes, so the buffer grows by at least one byte and read is not
      // asked for 0 bytes, which would look like the end. From 1 byte it grows to 4098 if the cap
      // allows.
      bytes.resize(std::min(maxBytes + 1, used * 2 + 4096));
    }
    const ssize_t n = ::read(file.get(), bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::string("read error: ") + std::strerror(errno));
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
    if (used > maxBytes) return fail(tooLarge);
  }
  bytes.resize(used);
  *out = std::move(bytes);
  return true;
}

}  // namespace

bool readBoundedFile(const std::string& path, std::size_t maxBytes,
                     std::vector<std::uint8_t>* bytes, std::string* error) {
  return readInto(path, maxBytes, bytes, error);
}

bool readBoundedFile(const std::string& path, std::size_t maxBytes, std::string* text,
                     std::string* error) {
  return readInto(path, maxBytes, text, error);
}

std::string describeSize(std::size_t bytes) {
  // Only exact multiples are shortened: 2048 gives "2 KiB", 1536 stays "1536 bytes".
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

std::string excerpt(std::string_view text, std::size_t maxChars) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The limit counts input characters, so escapes can make the result longer; text of exactly
    // maxChars gets no dots.
    if (i == maxChars) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace host
