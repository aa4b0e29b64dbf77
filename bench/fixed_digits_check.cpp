// Checks the fixed-places digit code against printf for every single-precision
// value (all 2^32 bit patterns) at 0 to 5 places: FixedDigits against
// printf("%.*f"), and PlainFixed (nbl-table's cells) against the same text
// without trailing zeros (tests/printf_forms.h). Run by hand: it takes minutes
// (six printf calls a value, spread over threads).
//
// Usage: fixed_digits_check [COUNT [THREADS]]   (the first COUNT bit patterns
// only; THREADS defaults to the machine's cores)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "digits/number_form.h"
#include "printf_forms.h"

int main(int argc, char** argv) {
  const std::uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 0) : (std::uint64_t{1} << 32);
  const unsigned threads =
      argc > 2 ? static_cast<unsigned>(std::max(1L, std::strtol(argv[2], nullptr, 10)))
               : std::max(1u, std::thread::hardware_concurrency());
  constexpr int kPlaces = 5;
  const auto start = std::chrono::steady_clock::now();
  std::atomic<std::uint64_t> fixed_differences{0};
  std::atomic<std::uint64_t> plain_differences{0};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      char text[nbl::digits::kMaxFixedLength];
      for (std::uint64_t i = t; i < count; i += threads) {
        const auto bits = static_cast<std::uint32_t>(i);
        float x;
        std::memcpy(&x, &bits, sizeof x);
        for (int places = 0; places <= kPlaces; ++places) {
          std::string expected = nbl::printf_forms::Fixed(x, places);
          const std::string fixed(text, nbl::digits::FixedDigits(text, x, places));
          if (fixed != expected && fixed_differences.fetch_add(1) < 20) {
            std::printf("%08x at %d places: FixedDigits '%s', printf gives '%s'\n",
                        static_cast<unsigned>(bits), places, fixed.c_str(), expected.c_str());
          }
          // nbl::printf_forms::Plain from the text already made.
          if (std::isfinite(x)) {
            nbl::printf_forms::TrimFraction(expected);
            if (expected == "-0") expected = "0";
          } else {
            expected.clear();
          }
          const std::string plain(text, nbl::digits::PlainFixed(text, x, places));
          if (plain != expected && plain_differences.fetch_add(1) < 20) {
            std::printf("%08x at %d places: PlainFixed '%s', printf gives '%s'\n",
                        static_cast<unsigned>(bits), places, plain.c_str(), expected.c_str());
          }
        }
      }
    });
  }
  for (std::thread& t : pool) t.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%llu values at 0 to %d places, %u threads, %.0f s: %llu FixedDigits differences, "
              "%llu PlainFixed differences\n",
              static_cast<unsigned long long>(count), kPlaces, threads, seconds,
              static_cast<unsigned long long>(fixed_differences.load()),
              static_cast<unsigned long long>(plain_differences.load()));
  return fixed_differences.load() == 0 && plain_differences.load() == 0 ? 0 : 1;
}
