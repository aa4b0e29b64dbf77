/*
 * Splits one growing run of bytes at offset memory_: kept_ holds what lies below it, and byte
 * memory_ is byte 0 of the file. Append fills the memory completely before it touches the file, so
 * Read can place a byte from its offset alone.
 */
#include "console/spool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <utility>

#include "console/file_output.h"
#include "console/temporary_file.h"

namespace nbl::console {

Spool::Spool(std::size_t memory) : memory_(memory) {}

Spool::~Spool() {
  if (fd_ >= 0) ::close(fd_);
}

std::uint64_t Spool::Append(std::string_view bytes) {
  const std::uint64_t at = size_;
  // Memory first, grown as it fills (by doubling, from 64 KiB) up to its
  // bound, so that a short table takes little.
  if (size_ < memory_) {
    const std::size_t n = std::min<std::size_t>(bytes.size(), memory_ - static_cast<std::size_t>(size_));
    const std::size_t need = static_cast<std::size_t>(size_) + n;
    if (need > capacity_) {
      std::size_t capacity = capacity_ == 0 ? std::size_t{64} << 10 : capacity_;
      while (capacity < need) capacity *= 2;
      // Doubling may overshoot the bound: with memory_ at 100 KiB, 64 becomes 128 and is cut to
      // 100.
      capacity = std::min(capacity, memory_);
      auto kept = std::make_unique<char[]>(capacity);
      if (size_ > 0) std::memcpy(kept.get(), kept_.get(), static_cast<std::size_t>(size_));
      kept_ = std::move(kept);
      capacity_ = capacity;
    }
    std::memcpy(kept_.get() + size_, bytes.data(), n);
    size_ += n;
    bytes.remove_prefix(n);
  }
  if (bytes.empty()) return at;
  if (fd_ < 0) {
    folder_ = TemporaryFolder();
    fd_ = OpenUnnamedFile(folder_);
    if (fd_ < 0) throw SpoolFailed{errno, folder_};
  }
  const int error = WriteAllOrError(fd_, bytes);
  if (error != 0) throw SpoolFailed{error, folder_};
  size_ += bytes.size();
  return at;
}

std::string_view Spool::Read(std::uint64_t at, std::size_t n, char* room) const {
  // This view points into kept_, so an Append that grows the buffer leaves it dangling.
  if (at + n <= memory_) return {kept_.get() + at, n};
  std::size_t done = 0;
  // The part in memory, then the file's.
  if (at < memory_) {
    // With memory_ 100, at 90 and n 30, 10 bytes come from memory and 20 from file offset 0.
    done = static_cast<std::size_t>(memory_ - at);
    std::memcpy(room, kept_.get() + at, done);
  }
  while (done < n) {
    const std::uint64_t from = at + done - memory_;
    // pread leaves the shared file position alone, which lets threads read at once.
    const ssize_t got = ::pread(fd_, room + done, n - done, static_cast<off_t>(from));
    if (got < 0 && errno == EINTR) continue;
    // An early end of file sets no errno, hence EIO.
    if (got <= 0) throw SpoolFailed{got < 0 ? errno : EIO, folder_};
    done += static_cast<std::size_t>(got);
  }
  return {room, n};
}

}  // namespace nbl::console
