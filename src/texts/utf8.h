#pragma once
// UTF-8 as RFC 3629 defines it: the characters of a text one at a time, a
// sequence that is no character (a byte that cannot begin one, an overlong
// form, a surrogate, a value above U+10FFFF, a sequence cut short) taken as
// one fault per maximal subpart, as the Unicode Standard recommends for
// replacing each with U+FFFD (section 3.9, "U+FFFD Substitution of Maximal
// Subparts").
#include <cstddef>
#include <string_view>

namespace nbl::texts {

struct Utf8Character {
  char32_t code = 0;     // the character, when valid
  std::size_t size = 1;  // its bytes, or those of the maximal subpart
  bool valid = false;
};

// The character that begins at text[at] (at < text.size()), or the maximal
// subpart there: the longest start of a well-formed sequence, at least one
// byte.
Utf8Character DecodeUtf8(std::string_view text, std::size_t at);

}  // namespace nbl::texts
