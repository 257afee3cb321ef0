// What a file that is not a regular file is, for the messages of the file
// reader and the output-file opener.
#pragma once

#include <sys/stat.h>

namespace host {

inline const char* notRegularFileReason(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  if (S_ISLNK(mode)) return "is a symbolic link";
  return "is not a regular file";
}

}  // namespace host
