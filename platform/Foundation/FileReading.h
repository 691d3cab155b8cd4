#pragma once
// Reading a small file whole, with a bound, and saying in plain words why a file
// operation failed.
// Thread: any.

#include <cstddef>
#include <string>

// What went wrong in a file operation that set `code` (an errno value), in a few plain
// words: "no such file or folder", "permission denied", "it is a folder".
std::string fileErrorText(int code);

// Reads the regular file at `path` into `contents` when it holds at most `maximumBytes`.
// Anything else is refused before it is read: a folder, a device, a pipe or a socket
// (whose reading may never end or never start), and a file larger than the bound. A
// file whose size is not known in advance (one the system makes up as it is read) is
// read up to the bound and refused beyond it. False, with the reason in plain words in
// `error`, when the file is refused or cannot be read.
bool readRegularFile(const std::string& path, std::size_t maximumBytes, std::string& contents,
                     std::string& error);
