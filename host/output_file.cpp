#include "host/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "host/file_kind.h"

namespace host {
namespace {

// The path's names; empty and "." parts name the folder they are in, as
// for any path ("a//b", "./b").
std::vector<std::string> components(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

// Steps into sub-folder `name` of dir (made if missing) without following
// a link. The new descriptor, or -1 with errno set.
int enterFolder(int dir, const std::string& name) {
  if (::mkdirat(dir, name.c_str(), 0777) != 0 && errno != EEXIST) return -1;
  return ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Why `name` in dir could not be entered as a folder.
std::string whatStandsThere(int dir, const std::string& name) {
  struct stat info {};
  if (::fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
    return " is a symbolic link";
  return " is not a folder";
}

int openInside(const std::string& folder, const std::string& relativePath,
               const std::string& shown, std::string* error) {
  const auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = "cannot write " + shown + ": " + why;
    return -1;
  };
  const std::vector<std::string> parts = components(relativePath);
  if (parts.empty() || relativePath.front() == '/' || relativePath.back() == '/')
    return fail("not a relative file name");
  for (const std::string& part : parts) {
    if (part == "..") return fail("\"..\" is not allowed");
  }
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return fail(std::strerror(errno));
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const int next = enterFolder(dir, parts[i]);
    const int saved = errno;
    // ELOOP or ENOTDIR: a link or a file stands where a folder must be.
    const std::string why = next >= 0 ? std::string()
                            : saved == ELOOP || saved == ENOTDIR
                                ? parts[i] + whatStandsThere(dir, parts[i])
                                : parts[i] + ": " + std::strerror(saved);
    ::close(dir);
    if (next < 0) return fail(why);
    dir = next;
  }
  // Whatever stands there that is not a regular file is refused unopened
  // (opening a device can act on it). The check is repeated on what is
  // opened: no O_TRUNC until then. O_NONBLOCK: a FIFO with no reader fails
  // at once (ENXIO) instead of waiting for one.
  struct stat before {};
  if (::fstatat(dir, parts.back().c_str(), &before, AT_SYMLINK_NOFOLLOW) == 0 &&
      !S_ISREG(before.st_mode)) {
    ::close(dir);
    return fail(notRegularFileReason(before.st_mode));
  }
  const int fd = ::openat(dir, parts.back().c_str(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  const int saved = errno;
  ::close(dir);
  if (fd < 0) {
    return fail(saved == ELOOP   ? "is a symbolic link"
                : saved == ENXIO ? "is a FIFO, not a regular file"
                                 : std::strerror(saved));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(std::strerror(err));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return fail(notRegularFileReason(info.st_mode));
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (::ftruncate(fd, 0) != 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(std::strerror(err));
  }
  return fd;
}

}  // namespace

int openOutputFileInside(const std::string& folder, const std::string& relativePath,
                         std::string* error) {
  return openInside(folder, relativePath, folder + "/" + relativePath, error);
}

int openOutputFile(const std::string& path, std::string* error) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return openInside(".", path, path, error);
  return openInside(slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1), path, error);
}

}  // namespace host
