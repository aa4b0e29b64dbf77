// Checks a table cell's digits against printf for every single-precision
// value (all 2^32 bit patterns) at 0 to 5 places: NumberCell (PlainFixed, with
// its short path below 2^23) against printf("%.*f") without trailing zeros,
// and from 10,000,000 on against the printf formulation of the standard
// form's exponent form (tests/printf_forms.h). Run by hand (minutes on every
// core).
//
// Usage: cell_digits_check [COUNT [THREADS]]   (the first COUNT bit patterns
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
  std::atomic<std::uint64_t> differences{0};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      char cell[nbl::digits::kMaxFixedLength];
      for (std::uint64_t i = t; i < count; i += threads) {
        const auto bits = static_cast<std::uint32_t>(i);
        float x;
        std::memcpy(&x, &bits, sizeof x);
        const bool exponent = std::isfinite(x) && std::fabs(x) >= 1e7f;
        std::string form;
        if (exponent) {
          form = nbl::printf_forms::NumberForm(x);
          if (form.front() == ' ') form.erase(0, 1);
          form.pop_back();
        }
        for (int places = 0; places <= kPlaces; ++places) {
          const std::string got(cell, nbl::digits::NumberCell(cell, x, places));
          const std::string want = exponent ? form : nbl::printf_forms::Plain(x, places);
          if (got != want && differences.fetch_add(1) < 20) {
            std::printf("%08x at %d places: NumberCell '%s', printf gives '%s'\n", static_cast<unsigned>(bits),
                        places, got.c_str(), want.c_str());
          }
        }
      }
    });
  }
  for (std::thread& t : pool) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%llu values at 0 to %d places, %u threads, %.0f s: %llu differences\n",
              static_cast<unsigned long long>(count), kPlaces, threads, seconds,
              static_cast<unsigned long long>(differences.load()));
  return differences.load() == 0 ? 0 : 1;
}
