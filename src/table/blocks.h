#pragma once
// Rows in blocks on threads, handed over in their order.
//
// The rows 0..rows-1 are cut into blocks of block_rows rows; each worker
// thread takes the next block not yet taken and runs it with its own worker
// object into the block's text; the calling thread gets every block's text
// in block order and may stop the run. At most two blocks per thread are
// taken and not yet handed over, so the memory does not grow with the rows.
// A worker's result depends only on its block, never on which thread ran it
// or on the blocks it ran before, so the texts are the same for any number
// of threads.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nbl::table {

// Text written by a block: grows by doubling, is never shrunk, so that a
// block reuses the memory of the one before it.
class Buffer {
 public:
  Buffer() = default;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  // Room for n more characters at end(); the pointer stays valid until the
  // next call.
  char* Reserve(std::size_t n) {
    if (capacity_ - size_ < n) Grow(n);
    return data_.get() + size_;
  }
  // The characters up to `end` (a pointer into the room reserved) are added.
  void Commit(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
  void Append(std::string_view text);
  void Clear() { size_ = 0; }
  std::string_view view() const { return {data_.get(), size_}; }
  std::size_t size() const { return size_; }

 private:
  void Grow(std::size_t n);
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

class BlockWorker {
 public:
  virtual ~BlockWorker() = default;
  // Runs the rows [first, end) into out (empty when called).
  virtual void Run(std::uint64_t first, std::uint64_t end, Buffer& out) = 0;
};

// Runs every block with one thread per worker (on the calling thread alone
// for one worker, or where no thread can be started) and calls deliver with
// each block's number and text in block order; deliver returns false to stop
// the run. An exception in a worker ends the run and is thrown here.
void RunBlocks(std::uint64_t rows, std::uint64_t block_rows, const std::vector<BlockWorker*>& workers,
               const std::function<bool(std::uint64_t block, std::string_view text)>& deliver);

// The threads to use for --jobs (0: one per core).
unsigned JobsFor(unsigned requested);

}  // namespace nbl::table
