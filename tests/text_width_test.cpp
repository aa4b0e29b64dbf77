// UTF-8 read as RFC 3629 defines it, with one replacement per maximal
// subpart of a sequence that is no character (the Unicode Standard's own
// examples), and the columns a text takes on a terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "texts/utf8.h"
#include "texts/width.h"

namespace nbl::texts {
namespace {

// The characters of a text, U+FFFD for each fault.
std::u32string Characters(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Character c = DecodeUtf8(text, i);
    EXPECT_GE(c.size, 1u);
    out += c.valid ? c.code : U'\uFFFD';
    i += c.size;
  }
  return out;
}

TEST(Utf8, TheStandardsExamplesGiveOneReplacementPerMaximalSubpart) {
  struct Case {
    std::string bytes;
    std::u32string characters;
  };
  // Section 3.9 of the Unicode Standard, "U+FFFD Substitution of Maximal
  // Subparts", and its tables of non-shortest forms, surrogates, other
  // ill-formed sequences and truncated sequences.
  const std::vector<Case> cases = {
      {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64", U"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
      {"\xC0\xAF\xE0\x80\xBF\xF0\x81\x82\x41", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDA"},
      {"\xED\xA0\x80\xED\xBF\xBF\xED\xAF\x41", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDA"},
      {"\xF4\x91\x92\x93\xFF\x41\x80\xBF\x42", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDA\uFFFD\uFFFDB"},
      {"\xE1\x80\xE2\xF0\x91\x92\xF1\xBF\x41", U"\uFFFD\uFFFD\uFFFD\uFFFDA"},
  };
  for (const Case& c : cases) EXPECT_EQ(Characters(c.bytes), c.characters) << c.bytes;
}

TEST(Utf8, EveryFormsEdgesAreCharactersAndWhatLiesBeyondIsNot) {
  struct Case {
    std::string bytes;
    std::u32string characters;
  };
  const std::vector<Case> cases = {
      {"\x7F", U"\x7F"},
      {"\xC2\x80", U"\u0080"},
      {"\xDF\xBF", U"\u07FF"},
      {"\xE0\xA0\x80", U"\u0800"},
      {"\xED\x9F\xBF", U"\uD7FF"},
      {"\xEE\x80\x80", U"\uE000"},
      {"\xEF\xBF\xBF", U"\uFFFF"},
      {"\xF0\x90\x80\x80", U"\U00010000"},
      {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
      // Above U+10FFFF, overlong, lead bytes F5 to FF, continuation bytes
      // alone, and a character cut short by the end of the text.
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xC0\x80", U"\uFFFD\uFFFD"},
      {"\xC1\xBF", U"\uFFFD\uFFFD"},
      {"\xF5\xF8\xFC\xFE\xFF", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xF8\x88\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"\x80\xBF", U"\uFFFD\uFFFD"},
      {"a\xE2\x82", U"a\uFFFD"},
      {"\xF0\x9F\x98", U"\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(Characters(c.bytes), c.characters) << c.bytes;
}

TEST(Width, WideCharactersTakeTwoColumnsAndCombiningMarksNone) {
  struct Case {
    std::string text;
    std::size_t columns;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {"3-inch AP shot", 14},
      {"\xC3\xA9", 1},                          // é, one character
      {"e\xCC\x81", 1},                         // e and a combining acute accent (Mn)
      {"\xE2\x83\x9D", 0},                      // a combining enclosing circle (Me)
      {"\xE0\xA4\x83", 1},                      // a spacing mark (Mc) takes its column
      {"\xE4\xB8\xAD\xE6\x96\x87", 4},          // two CJK ideographs (W)
      {"\xED\x95\x9C", 2},                      // a Hangul syllable (W)
      {"\xEF\xBC\xA1", 2},                      // a fullwidth A (F)
      {"\xE3\x80\x80", 2},                      // the ideographic space (F)
      {"\xEF\xBD\xB1", 1},                      // a halfwidth katakana (H)
      {"\xE3\x82\x99", 0},                      // a combining voiced sound mark (Mn, W): none
      {"\xF0\x9F\x98\x80", 2},                  // an emoji with wide presentation (W)
      {"\xF0\xA0\x80\x80", 2},                  // a CJK ideograph of plane 2
      {"\xF0\xBF\xBF\xBD", 2},                  // unassigned, in plane 3: wide
      {"\xCD\xB8", 1},                          // unassigned, among the Greek letters
      {"\xE2\x80\x9B", 1},                      // a quotation mark
      {"\xFF\xFE", 2},                          // two bytes that are no UTF-8, shown as U+FFFD each
      {"\xED\xA0\x80", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayWidth(c.text), c.columns) << c.text;
  // Where the tables begin and end.
  EXPECT_EQ(CharacterWidth(0x2FF), 1);
  EXPECT_EQ(CharacterWidth(0x300), 0);
  EXPECT_EQ(CharacterWidth(0x36F), 0);
  EXPECT_EQ(CharacterWidth(0x370), 1);
  EXPECT_EQ(CharacterWidth(0x10FFFF), 1);
}

}  // namespace
}  // namespace nbl::texts
