#pragma once
// Unnamed temporary files, for bytes kept beyond a bound of memory (a pipe's
// input read again, the rows of a text table laid out later).
#include <string>

namespace nbl::console {

// The folder temporary files go in: TMPDIR, or /tmp where it is unset or
// empty.
std::string TemporaryFolder();

// A file open for reading and writing in `folder` with no name left there,
// closed on exec: its descriptor, or -1 with errno set.
int OpenUnnamedFile(const std::string& folder);

}  // namespace nbl::console
