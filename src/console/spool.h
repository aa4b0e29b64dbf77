#pragma once
// Bytes kept for a second pass over them: the first ones in memory, up to a
// bound, and the rest in a temporary file that has no name (made in TMPDIR,
// else /tmp, and removed at once), so that a table of any size is held in a
// bounded memory and nothing is left behind.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace nbl::console {

// The temporary file could not be made, written or read: the errno, and the
// folder it was made in.
struct SpoolFailed {
  int error;
  std::string folder;
};

class Spool {
 public:
  explicit Spool(std::size_t memory);
  ~Spool();
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;
  // Adds bytes at the end and returns where they begin. Throws SpoolFailed.
  std::uint64_t Append(std::string_view bytes);
  std::uint64_t size() const { return size_; }
  // The bytes [at, at + n) of what was added: a view of them where they are
  // in memory, else read into room (n bytes at least), which the view then
  // shows. Any number of threads may read at once, once nothing is added.
  // Throws SpoolFailed.
  std::string_view Read(std::uint64_t at, std::size_t n, char* room) const;

 private:
  std::size_t memory_;
  std::unique_ptr<char[]> kept_;
  std::size_t capacity_ = 0;
  std::uint64_t size_ = 0;
  int fd_ = -1;
  std::string folder_;
};

}  // namespace nbl::console
