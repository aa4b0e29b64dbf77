// Checks NumberForm against a plain printf formulation of the standard numeric
// form for every single-precision value (all 2^32 bit patterns, spread over
// the machine's cores; about 5 minutes on 15 cores). The fast form in the
// program takes its digits from integer arithmetic; this is the check that it
// prints exactly what printf's rounding gives.
//
// Usage: number_form_check [COUNT]   (the first COUNT bit patterns only)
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

#include "support/layers.h"
#include "console/number_form.h"

namespace {

// Strips trailing zeros (and a bare trailing point) from a plain decimal.
void TrimFraction(std::string& digits) {
  if (digits.find('.') == std::string::npos) return;
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (!digits.empty() && digits.back() == '.') digits.pop_back();
}

// The sign place, the magnitude to 7 significant digits as "%.6e" rounds it,
// plain from .001 to below 10^7 and in exponent form outside, and a blank.
std::string ReferenceForm(float x) {
  std::string out;
  out += std::signbit(x) && x != 0.0f ? '-' : ' ';
  if (std::isnan(x)) return out + "NAN ";
  if (std::isinf(x)) return out + "INF ";
  const double magnitude = std::fabs(static_cast<double>(x));
  if (magnitude == 0.0) return out + "0 ";

  char sci[32];
  std::snprintf(sci, sizeof sci, "%.6e", magnitude);
  const char* e = std::strchr(sci, 'e');
  const int exponent = std::atoi(e + 1);
  std::string mantissa(sci, static_cast<std::size_t>(e - sci));
  if (exponent >= 7 || exponent < -3) {
    TrimFraction(mantissa);
    char exp_text[16];
    std::snprintf(exp_text, sizeof exp_text, "E%c%02d", exponent < 0 ? '-' : '+',
                  exponent < 0 ? -exponent : exponent);
    return out + mantissa + exp_text + " ";
  }
  char plain[48];
  std::snprintf(plain, sizeof plain, "%.*f", 6 - exponent, std::atof(sci));
  std::string text(plain);
  TrimFraction(text);
  if (text.size() > 1 && text[0] == '0' && text[1] == '.') text.erase(0, 1);
  return out + text + " ";
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 0) : (std::uint64_t{1} << 32);
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::uint64_t> differences{0};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      for (std::uint64_t i = t; i < count; i += threads) {
        const auto bits = static_cast<std::uint32_t>(i);
        float x;
        std::memcpy(&x, &bits, sizeof x);
        const std::string expected = ReferenceForm(x);
        const std::string got = nbl::NumberForm(x);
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
