#pragma once
// The columns a text takes on a terminal, for aligning names in a table:
// a combining mark none, an East Asian wide or fullwidth character two,
// every other character one, and each sequence that is not UTF-8 (each
// maximal subpart) one, as the U+FFFD a terminal shows for it.
#include <cstddef>
#include <string_view>

namespace nbl::texts {

struct CodeRange {
  char32_t first;
  char32_t last;
};

// The columns of one character: 0, 1 or 2.
int CharacterWidth(char32_t code);

// The columns of a text.
std::size_t DisplayWidth(std::string_view text);

}  // namespace nbl::texts
