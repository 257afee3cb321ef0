// Reading a whole outside file safely: only a regular file (a FIFO, a device
// or a directory is refused at once, never waited on), at most a stated
// number of bytes, in one pass. Shared by the host, the runner and the tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Reads the file at `path` whole. False with *error set to the reason
// ("is a directory", "larger than 1 MiB", "cannot open: No such file or
// directory", ...; the caller names the file) when it cannot be read, is
// not a regular file or holds more than maxBytes.
bool readBoundedFile(const std::string& path, std::size_t maxBytes,
                     std::vector<std::uint8_t>* bytes, std::string* error);
bool readBoundedFile(const std::string& path, std::size_t maxBytes, std::string* text,
                     std::string* error);

// "64 MiB", "4 KiB", "100 bytes": a size for messages.
std::string describeSize(std::size_t bytes);

// At most maxChars characters of text for an error message, unprintable
// bytes as \xNN and "..." where it was cut.
std::string excerpt(std::string_view text, std::size_t maxChars = 40);

}  // namespace host
