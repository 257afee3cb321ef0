// Files that a careless or hostile user hands to a reader instead of the
// file it wants: a folder, a FIFO with no writer, an endless device, and a
// sparse file far larger than any real one. Shared by the tests of every
// reader (host, runner, tools).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace outside_files {

enum class Kind { Directory, Fifo, EndlessDevice, HugeSparseFile };

struct Case {
  const char* name;  // for the test name
  Kind kind;
  const char* reason;  // what the error must say
};

// The table every reader is run over. `oversize` is a size above the
// reader's cap (the sparse file takes no disk space).
inline constexpr Case kCases[] = {
    {"Directory", Kind::Directory, "is a directory"},
    {"Fifo", Kind::Fifo, "is a FIFO"},
    {"DevZero", Kind::EndlessDevice, "is a device"},
    {"HugeSparseFile", Kind::HugeSparseFile, "larger than"},
};

// Makes `path` as the kind (the device as a link to /dev/zero). False when
// it cannot be made.
inline bool make(const std::filesystem::path& path, Kind kind,
                 std::uint64_t oversize = std::uint64_t{2} << 30) {
  switch (kind) {
    case Kind::Directory:
      return ::mkdir(path.c_str(), 0755) == 0;
    case Kind::Fifo:
      return ::mkfifo(path.c_str(), 0644) == 0;
    case Kind::EndlessDevice:
      return ::symlink("/dev/zero", path.c_str()) == 0;
    case Kind::HugeSparseFile: {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) return false;
      const bool sized = ::ftruncate(fd, static_cast<off_t>(oversize)) == 0;
      return ::close(fd) == 0 && sized;
    }
  }
  return false;
}

inline std::string caseName(const Case& c) { return c.name; }

}  // namespace outside_files
