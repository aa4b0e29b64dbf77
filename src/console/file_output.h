#pragma once
// Output to a file descriptor, the one write routine of both programs: whole
// buffers written, retrying on EINTR and short writes, and waiting with poll
// while a descriptor that someone left non-blocking is full; the error of a
// failed write kept for the caller to report.
#include <string>
#include <string_view>

namespace nbl::console {

// Writes every byte. 0, or the errno of the write that failed (EPIPE when
// the reader has closed a pipe; SIGPIPE must be ignored for that). A full
// non-blocking descriptor (EAGAIN) is waited for, never taken as a failure.
int WriteAllOrError(int fd, std::string_view bytes);

// The text of an errno, for a message.
std::string ErrorText(int error);

// Whether a file descriptor is a terminal.
bool IsTerminal(int fd);

}  // namespace nbl::console
