/*
 * Measures text in terminal columns in one pass, counting ASCII bytes directly and looking up
 * decoded characters in range tables.
 */
#include "texts/width.h"

#include <algorithm>
#include <iterator>

#include "texts/utf8.h"
#include "texts/width_ranges.h"

namespace nbl::texts {

namespace {

template <std::size_t N>
bool In(const CodeRange (&ranges)[N], char32_t code) {
  // Needs ranges sorted and disjoint: only the range before the first one starting past code can
  // hold it.
  const CodeRange* after =
      std::upper_bound(std::begin(ranges), std::end(ranges), code, [](char32_t c, const CodeRange& r) { return c < r.first; });
  return after != std::begin(ranges) && code <= std::prev(after)->last;
}

}  // namespace

int CharacterWidth(char32_t code) {
  if (code < 0x300) return 1;  // before the first combining mark and wide character
  // Tested first, so zero width wins if both tables hold a code.
  if (In(kZeroWidth, code)) return 0;
  return In(kDoubleWidth, code) ? 2 : 1;
}

std::size_t DisplayWidth(std::string_view text) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      ++width;
      ++i;
      continue;
    }
    const Utf8Character c = DecodeUtf8(text, i);
    // A cut-short E2 82 adds one column and advances two bytes.
    width += c.valid ? static_cast<std::size_t>(CharacterWidth(c.code)) : 1;
    i += c.size;
  }
  return width;
}

}  // namespace nbl::texts
