#pragma once
// Output to a file descriptor for a front end that writes no dialogue
// (nbl-table): whole buffers written, retrying on EINTR and short writes,
// with the error of a failed write kept for the caller to report.
#include <string>
#include <string_view>

namespace nbl::console {

// Writes every byte. 0, or the errno of the write that failed (EPIPE when
// the reader has closed a pipe; SIGPIPE must be ignored for that).
int WriteAllOrError(int fd, std::string_view bytes);

// The text of an errno, for a message.
std::string ErrorText(int error);

// Whether a file descriptor is a terminal.
bool IsTerminal(int fd);

}  // namespace nbl::console
