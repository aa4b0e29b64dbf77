#pragma once
// A file of inputs for a front end that takes one (nbl-table's --impacts),
// read once from its start in blocks, then read again at any place already
// read: nbl-table checks every impact before it writes a row, and reads the
// impacts again for the rows. A regular file is read again from itself;
// anything else (a pipe, a terminal) is kept as it is read, in memory up to
// kKeptInMemory bytes and beyond that in a temporary file, removed from its
// folder as soon as it is made, so that the memory stays bounded whatever
// the size. Reads retry on EINTR and wait on a non-blocking descriptor.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace nbl::console {

// A read that failed: the errno, and what was being done.
struct InputError {
  enum class Doing { Reading, Keeping, ReadingAgain } doing = Doing::Reading;
  int error = 0;  // 0 for a file that is shorter than when it was read
};

class InputFile {
 public:
  static constexpr std::size_t kKeptInMemory = std::size_t{8} << 20;

  // The file at a path; throws InputError when it cannot be opened.
  static std::unique_ptr<InputFile> Open(const std::string& path);
  // An open descriptor (standard input), read from where it stands and
  // left open.
  static std::unique_ptr<InputFile> OfDescriptor(int fd);
  // A text in memory, as if it were a file.
  static std::unique_ptr<InputFile> OfText(std::string text);

  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The next bytes, up to n, after all read before; 0 at the end. Throws
  // InputError.
  std::size_t Read(char* to, std::size_t n);
  // Whether a Read now would wait for more bytes (a pipe whose writer has
  // written nothing more yet), so that what is read so far can be dealt
  // with first.
  bool WouldWait() const;
  // n bytes from `offset` again, all of them read before. Once the reading
  // is over, several threads may read again at once. Throws InputError.
  void ReadAgain(std::uint64_t offset, char* to, std::size_t n) const;
  // The bytes read so far.
  std::uint64_t size() const { return size_; }
  // The bytes there are to read, where that is known (a regular file, a
  // text), else 0.
  std::uint64_t length() const { return length_; }

 private:
  // Made only by the functions above.
  struct Made {};

 public:
  explicit InputFile(Made) {}

 private:
  void Keep(const char* bytes, std::size_t n);
  int fd_ = -1;
  bool owned_ = false;
  bool regular_ = false;  // read again from the file itself
  bool text_ = false;     // all of it in kept_ from the start
  std::uint64_t base_ = 0;  // where the reading began in a regular file
  std::uint64_t size_ = 0;
  std::uint64_t length_ = 0;
  std::string kept_;      // the first bytes of what is not a regular file
  int spill_ = -1;        // the temporary file of the rest
};

}  // namespace nbl::console
