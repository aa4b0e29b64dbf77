#include "table/blocks.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace nbl::table {

void Buffer::Grow(std::size_t n) {
  std::size_t capacity = capacity_ == 0 ? 65536 : capacity_;
  while (capacity - size_ < n) capacity *= 2;
  std::unique_ptr<char[]> data = std::make_unique<char[]>(capacity);
  if (size_ != 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

void Buffer::Append(std::string_view text) {
  char* at = Reserve(text.size());
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  Commit(at + text.size());
}

unsigned JobsFor(unsigned requested) {
  if (requested != 0) return requested;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

namespace {

// A block's place in the ring: its text, and whether it holds the block
// the writer waits for. A worker waits for its slot to be free on the slot's
// own condition, the writer for a block on its own, so that every hand-over
// wakes only the one thread it concerns.
struct Slot {
  Buffer text;
  std::uint64_t block = 0;
  bool ready = false;
  std::condition_variable freed;
};

}  // namespace

void RunBlocks(std::uint64_t rows, std::uint64_t block_rows, const std::vector<BlockWorker*>& workers,
               const std::function<bool(std::uint64_t, std::string_view)>& deliver) {
  if (rows == 0 || workers.empty()) return;
  if (block_rows == 0) block_rows = 1;
  const std::uint64_t blocks = (rows - 1) / block_rows + 1;
  const auto bounds = [&](std::uint64_t b, std::uint64_t& first, std::uint64_t& end) {
    first = b * block_rows;
    end = rows - first < block_rows ? rows : first + block_rows;
  };

  if (workers.size() == 1 || blocks == 1) {
    Buffer text;
    for (std::uint64_t b = 0; b < blocks; ++b) {
      std::uint64_t first, end;
      bounds(b, first, end);
      text.Clear();
      workers.front()->Run(first, end, text);
      if (!deliver(b, text.view())) return;
    }
    return;
  }

  const std::size_t ring = 2 * workers.size();
  std::vector<Slot> slots(ring);
  std::mutex mutex;
  std::condition_variable block_done;
  std::atomic<std::uint64_t> next{0};
  std::uint64_t delivered = 0;        // blocks handed over
  std::uint64_t awaited = UINT64_MAX;  // the block the writer waits for
  bool stop = false;
  std::exception_ptr failure;

  const auto work = [&](BlockWorker* worker) {
    for (;;) {
      const std::uint64_t b = next.fetch_add(1);
      if (b >= blocks) return;
      Slot& slot = slots[b % ring];
      {
        std::unique_lock<std::mutex> lock(mutex);
        slot.freed.wait(lock, [&] { return stop || b < delivered + ring; });
        if (stop) return;
      }
      try {
        std::uint64_t first, end;
        bounds(b, first, end);
        slot.text.Clear();
        worker->Run(first, end, slot.text);
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!failure) failure = std::current_exception();
        stop = true;
        block_done.notify_one();
        return;
      }
      std::lock_guard<std::mutex> lock(mutex);
      slot.block = b;
      slot.ready = true;
      if (awaited == b) block_done.notify_one();
    }
  };

  std::vector<std::thread> threads;
  const auto finish = [&] {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stop = true;
    }
    for (Slot& slot : slots) slot.freed.notify_all();
    for (std::thread& t : threads) t.join();
  };
  for (BlockWorker* worker : workers) {
    try {
      threads.emplace_back(work, worker);
    } catch (const std::system_error&) {
      break;  // the threads that could be started do the work
    } catch (...) {
      // No memory for a thread: those started are stopped and joined.
      finish();
      throw;
    }
  }
  if (threads.empty()) {
    RunBlocks(rows, block_rows, {workers.front()}, deliver);
    return;
  }

  try {
    for (std::uint64_t b = 0; b < blocks; ++b) {
      Slot& slot = slots[b % ring];
      {
        std::unique_lock<std::mutex> lock(mutex);
        awaited = b;
        block_done.wait(lock, [&] { return failure || (slot.ready && slot.block == b); });
        if (failure) break;
      }
      const bool more = deliver(b, slot.text.view());
      {
        std::lock_guard<std::mutex> lock(mutex);
        slot.ready = false;
        ++delivered;
      }
      // The slot is free for the block ring places on.
      slot.freed.notify_one();
      if (!more) break;
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace nbl::table
