// Where nbl-table's output goes.
#include "table/output.h"

#include <cerrno>

#include "console/console.h"
#include "console/file_output.h"

namespace nbl::table {

// Hands each piece straight to the stream or descriptor, keeping none back; the stream's state is
// tested after the write, so one that had already failed throws too.
void StreamOutput::Write(std::string_view bytes) {
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out_) throw console::OutputFailed{0};
}

void FileOutput::Write(std::string_view bytes) { console::WriteAll(fd_, bytes); }

void MessageOutput::Write(std::string_view bytes) { static_cast<void>(console::WriteAllOrError(fd_, bytes)); }

}  // namespace nbl::table
