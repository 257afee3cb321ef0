// Opening a file to write where outside input names it: no symbolic link
// is followed (so a link cannot send the output elsewhere), and only a
// regular file is ever truncated (an existing FIFO or device is refused,
// never written to or waited on).
#pragma once

#include <string>

namespace host {

// Opens folder/relativePath for writing, creating missing sub-folders. No
// component of relativePath may be a link or ".."; the folder itself is
// taken as given. The descriptor (the file emptied), or -1 with
// *error set.
int openOutputFileInside(const std::string& folder, const std::string& relativePath,
                         std::string* error);

// Opens path for writing; its last component must not be a link.
int openOutputFile(const std::string& path, std::string* error);

}  // namespace host
