#pragma once
// A name looked up in a list of names, without regard to case (ASCII).
#include <array>
#include <cctype>
#include <cstddef>
#include <optional>
#include <string_view>

namespace nbl::trajectory {

inline bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const auto x = static_cast<unsigned char>(a[k]);
    const auto y = static_cast<unsigned char>(b[k]);
    if (std::toupper(x) != std::toupper(y)) return false;
  }
  return true;
}

template <class T, std::size_t N>
std::optional<T> Named(const std::array<std::string_view, N>& names, const std::array<T, N>& values,
                       std::string_view name) {
  for (std::size_t k = 0; k < N; ++k) {
    if (SameLetters(name, names[k])) return values[k];
  }
  return std::nullopt;
}

}  // namespace nbl::trajectory
