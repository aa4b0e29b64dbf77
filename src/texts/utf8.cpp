#include "texts/utf8.h"

namespace nbl::texts {

Utf8Character DecodeUtf8(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(at);
  Utf8Character c;
  if (lead < 0x80) {
    c.code = lead;
    c.valid = true;
    return c;
  }
  // The well-formed sequences (RFC 3629, section 4): the lead byte gives
  // the length and the range of the second byte; every later byte is 80..BF.
  std::size_t size;
  unsigned char low = 0x80, high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    size = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    size = 3;
    if (lead == 0xe0) low = 0xa0;   // no overlong form
    if (lead == 0xed) high = 0x9f;  // no surrogate
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    size = 4;
    if (lead == 0xf0) low = 0x90;   // no overlong form
    if (lead == 0xf4) high = 0x8f;  // nothing above U+10FFFF
  } else {
    return c;  // 80..C1 and F5..FF begin no character
  }
  char32_t code = lead & (0x7fu >> size);
  std::size_t k = 1;
  for (; k < size && at + k < text.size(); ++k) {
    const unsigned char b = byte(at + k);
    if (b < low || b > high) break;
    code = code << 6 | (b & 0x3fu);
    low = 0x80;
    high = 0xbf;
  }
  c.size = k;
  if (k == size) {
    c.code = code;
    c.valid = true;
  }
  return c;
}

}  // namespace nbl::texts
