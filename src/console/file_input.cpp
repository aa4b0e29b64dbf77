/*
 * Reads an input once in order and gives back any part already read. A text is served from kept_,
 * a regular file is reread from its own descriptor, and for anything else Read passes each block
 * to Keep, which fills memory first and then a spill file. size_ is both how far Read has come and
 * the limit that ReadAgain checks.
 */
#include "console/file_input.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/temporary_file.h"

namespace nbl::console {

namespace {

using Doing = InputError::Doing;

[[noreturn]] void Fail(Doing doing, int error) { throw InputError{doing, error}; }

// A temporary file for the bytes beyond kKeptInMemory.
int TemporaryFile() {
  const int fd = OpenUnnamedFile(TemporaryFolder());
  if (fd < 0) Fail(Doing::Keeping, errno);
  return fd;
}

}  // namespace

std::unique_ptr<InputFile> InputFile::Open(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) Fail(Doing::Reading, errno);
  std::unique_ptr<InputFile> f = OfDescriptor(fd);
  // Set only here, so the destructor closes a file opened by path but leaves a caller's descriptor
  // open.
  f->owned_ = true;
  return f;
}

std::unique_ptr<InputFile> InputFile::OfDescriptor(int fd) {
  auto f = std::make_unique<InputFile>(Made{});
  f->fd_ = fd;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // Offsets count from where the descriptor stands: at 100 in a 300-byte file, base_ is 100 and
    // length_ is 200. If the position cannot be had, the input is kept like a pipe.
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at >= 0) {
      f->regular_ = true;
      f->base_ = static_cast<std::uint64_t>(at);
      if (st.st_size > at) f->length_ = static_cast<std::uint64_t>(st.st_size - at);
    }
  }
  return f;
}

std::unique_ptr<InputFile> InputFile::OfText(std::string text) {
  auto f = std::make_unique<InputFile>(Made{});
  f->text_ = true;
  f->kept_ = std::move(text);
  f->length_ = f->kept_.size();
  return f;
}

InputFile::~InputFile() {
  if (spill_ >= 0) ::close(spill_);
  if (owned_ && fd_ >= 0) ::close(fd_);
}

std::size_t InputFile::Read(char* to, std::size_t n) {
  if (text_) {
    const std::size_t left = kept_.size() - static_cast<std::size_t>(size_);
    const std::size_t k = n < left ? n : left;
    std::memcpy(to, kept_.data() + size_, k);
    size_ += k;
    return k;
  }
  for (;;) {
    const ssize_t got = ::read(fd_, to, n);
    if (got >= 0) {
      const auto k = static_cast<std::size_t>(got);
      // Kept before size_ grows, so size_ never counts bytes that Keep failed to store.
      if (!regular_) Keep(to, k);
      size_ += k;
      return k;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) Fail(Doing::Reading, errno);
    struct pollfd p {};
    p.fd = fd_;
    p.events = POLLIN;
    if (::poll(&p, 1, -1) < 0 && errno != EINTR) Fail(Doing::Reading, errno);
  }
}

bool InputFile::WouldWait() const {
  if (text_ || regular_) return false;
  struct pollfd p {};
  p.fd = fd_;
  p.events = POLLIN;
  int ready;
  do {
    ready = ::poll(&p, 1, 0);
  } while (ready < 0 && errno == EINTR);
  // Only a timeout means waiting. An end of input or a failed poll gives false, and the next Read
  // deals with it.
  return ready == 0;
}

void InputFile::Keep(const char* bytes, std::size_t n) {
  // Once memory is full, room is 0 and all later bytes go to the spill file, so the two parts join
  // without a gap.
  const std::size_t room = kept_.size() < kKeptInMemory ? kKeptInMemory - kept_.size() : 0;
  const std::size_t here = n < room ? n : room;
  kept_.append(bytes, here);
  bytes += here;
  n -= here;
  if (n == 0) return;
  if (spill_ < 0) spill_ = TemporaryFile();
  while (n > 0) {
    const ssize_t put = ::write(spill_, bytes, n);
    if (put < 0 && errno == EINTR) continue;
    // A write that takes nothing is reported as EIO, since retrying it could loop for ever.
    if (put <= 0) Fail(Doing::Keeping, put < 0 ? errno : EIO);
    bytes += put;
    n -= static_cast<std::size_t>(put);
  }
}

void InputFile::ReadAgain(std::uint64_t offset, char* to, std::size_t n) const {
  if (offset + n > size_) Fail(Doing::ReadingAgain, 0);
  int fd = fd_;
  if (!regular_) {
    if (offset < kept_.size()) {
      // A range may straddle both parts: 20 bytes at offset 8388600 take 8 from memory and 12 from
      // the start of the spill file.
      const std::size_t here = static_cast<std::size_t>(kept_.size() - offset) < n
                                   ? static_cast<std::size_t>(kept_.size() - offset)
                                   : n;
      std::memcpy(to, kept_.data() + offset, here);
      to += here;
      n -= here;
      offset += here;
    }
    if (n == 0) return;
    fd = spill_;
    offset -= kept_.size();
  } else {
    offset += base_;
  }
  while (n > 0) {
    // pread leaves the descriptor's position alone, so threads sharing it do not disturb each
    // other.
    const ssize_t got = ::pread(fd, to, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail(Doing::ReadingAgain, errno);
    if (got == 0) Fail(Doing::ReadingAgain, 0);  // the file has shrunk
    to += got;
    n -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
}

}  // namespace nbl::console
