// Checks NumberForm against a plain printf formulation of the standard numeric
// form (tests/printf_forms.h) for every single-precision value (all 2^32 bit
// patterns, spread over the machine's cores; about 5 minutes on 15 cores). The
// fast form in the program takes its digits from integer arithmetic; this is
// the check that it prints exactly what printf's rounding gives.
// number_form_check_fallback is the same check of the form as built where the
// C++ library has no floating-point to_chars (its exponent forms then come
// from the program's own wide integers).
//
// Usage: number_form_check [COUNT [THREADS]]   (the first COUNT bit patterns
// only; THREADS defaults to the machine's cores)
#include <algorithm>
#include <atomic>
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
  std::atomic<std::uint64_t> differences{0};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      for (std::uint64_t i = t; i < count; i += threads) {
        const auto bits = static_cast<std::uint32_t>(i);
        float x;
        std::memcpy(&x, &bits, sizeof x);
        const std::string expected = nbl::printf_forms::NumberForm(x);
        const std::string got = nbl::digits::NumberForm(x);
        if (got != expected && differences.fetch_add(1) < 20) {
          std::printf("%08x: '%s', printf gives '%s'\n", static_cast<unsigned>(bits), got.c_str(),
                      expected.c_str());
        }
      }
    });
  }
  for (std::thread& t : pool) t.join();
  std::printf("%llu values, %llu differences\n", static_cast<unsigned long long>(count),
              static_cast<unsigned long long>(differences.load()));
  return differences.load() == 0 ? 0 : 1;
}
