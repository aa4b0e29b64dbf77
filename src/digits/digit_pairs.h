#pragma once
// The small pieces the digit code writes its numbers with: the powers of ten
// and decimal digits two at a time. For src/digits/ alone.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace nbl::digits::pieces {

inline constexpr std::uint64_t kPow10[] = {1u,
                                           10u,
                                           100u,
                                           1000u,
                                           10000u,
                                           100000u,
                                           1000000u,
                                           10000000u,
                                           100000000u,
                                           1000000000u,
                                           10000000000u,
                                           100000000000u,
                                           1000000000000u,
                                           10000000000000u,
                                           100000000000000u,
                                           1000000000000000u,
                                           10000000000000000u,
                                           100000000000000000u,
                                           1000000000000000000u,
                                           10000000000000000000u};

// "00" to "99".
inline constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Exactly `count` digits of v (v < 10^count), leading zeros included; in 32
// bits where v fits them, which divides faster.
template <typename Unsigned>
inline void WriteDigits(char* out, Unsigned v, int count) {
  while (count >= 2) {
    count -= 2;
    std::memcpy(out + count, kPairs + std::size_t{2} * (v % 100u), 2);
    v /= 100u;
  }
  if (count == 1) out[0] = static_cast<char>('0' + v);
}

// The count of the digits of v, at least 1.
template <typename Unsigned>
inline int DigitCount(Unsigned v) {
  constexpr int kMost = sizeof(Unsigned) == 4 ? 10 : 20;
  int count = 1;
  while (count < kMost && v >= kPow10[count]) ++count;
  return count;
}

}  // namespace nbl::digits::pieces
