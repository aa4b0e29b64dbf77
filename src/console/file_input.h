#pragma once
// Whole files read for a front end that takes a file of inputs (nbl-table's
// --impacts): every byte up to the end, retrying on EINTR and waiting on a
// non-blocking descriptor, with the error of a failed open or read kept for
// the caller to report.
#include <string>

namespace nbl::console {

// Reads a file descriptor to its end into text. 0, or the errno of the read
// that failed.
int ReadAllOrError(int fd, std::string& text);

// Opens a file by its path and reads it to its end. 0, or the errno of the
// open or read that failed.
int ReadFileOrError(const std::string& path, std::string& text);

}  // namespace nbl::console
