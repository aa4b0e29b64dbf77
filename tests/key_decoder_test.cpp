// Key decoding and the entry line editor, without a terminal.
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"

using namespace nbl::console;

namespace nbl {
namespace {

constexpr int kOther = kNoCharacterKey;

// Bytes as a terminal sends them: each chunk arrives at once, and between two
// chunks there is a pause longer than any wait for the rest of a sequence.
class ChunkedBytes {
 public:
  explicit ChunkedBytes(std::vector<std::string> chunks) : chunks_(std::move(chunks)) {}

  int operator()(int timeout_ms) {
    while (chunk_ < chunks_.size() && pos_ == chunks_[chunk_].size()) {
      // The pause before the next chunk: a bounded wait sees nothing.
      ++chunk_;
      pos_ = 0;
      if (timeout_ms >= 0) return -1;
    }
    if (chunk_ == chunks_.size()) {
      if (timeout_ms >= 0) return -1;
      throw EndOfInput{};
    }
    return static_cast<unsigned char>(chunks_[chunk_][pos_++]);
  }

 private:
  std::vector<std::string> chunks_;
  std::size_t chunk_ = 0;
  std::size_t pos_ = 0;
};

std::vector<int> DecodeAll(std::vector<std::string> chunks) {
  ChunkedBytes bytes(std::move(chunks));
  KeyDecoder decoder([&bytes](int timeout_ms) { return bytes(timeout_ms); });
  std::vector<int> keys;
  try {
    for (;;) keys.push_back(decoder.Next());
  } catch (const EndOfInput&) {
  }
  return keys;
}

struct DecodeCase {
  const char* name;
  std::vector<std::string> chunks;
  std::vector<int> keys;
};

class KeyDecoderTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderTest, DecodesWholeKeys) {
  EXPECT_EQ(DecodeAll(GetParam().chunks), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDecoderTest,
    testing::Values(
        DecodeCase{"PlainBytes", {"yN\r\x04\x7f"}, {'y', 'N', '\r', 0x04, 0x7f}},
        DecodeCase{"CursorUp", {"\x1b[Ay"}, {kOther, 'y'}},
        DecodeCase{"F5LeavesNoTilde", {"\x1b[15~n"}, {kOther, 'n'}},
        DecodeCase{"CtrlRightLeavesNo5C", {"\x1b[1;5Cy"}, {kOther, 'y'}},
        DecodeCase{"IntermediateByte", {"\x1b[2 qy"}, {kOther, 'y'}},
        DecodeCase{"BracketedPasteMarks", {"\x1b[200~7\x1b[201~"}, {kOther, '7', kOther}},
        DecodeCase{"Ss3F1", {"\x1bOPy"}, {kOther, 'y'}},
        DecodeCase{"Ss3KeypadDotIsNotN", {"\x1bOn"}, {kOther}},
        DecodeCase{"Ss3WithModifier", {"\x1bO5Ay"}, {kOther, 'y'}},
        DecodeCase{"LinuxConsoleF1AndF5", {"\x1b[[A\x1b[[Ey"}, {kOther, kOther, 'y'}},
        DecodeCase{"AltX", {"\x1bxy"}, {kOther, 'y'}},
        DecodeCase{"AltWithUtf8", {"\x1b\xc3\xa9y"}, {kOther, 'y'}},
        DecodeCase{"AltCursorUp", {"\x1b\x1b[Ay"}, {kOther, 'y'}},
        // A pasted run of ESC is one key, however long; a key after a pause
        // is itself.
        DecodeCase{"MillionEscThenKeyAfterAPause", {std::string(1000000, '\x1b'), "y"}, {kOther, 'y'}},
        DecodeCase{"EscRunThenCursorKey", {std::string(1000, '\x1b') + "[Ay"}, {kOther, 'y'}},
        DecodeCase{"LoneEscThenKey", {"\x1b", "y"}, {0x1b, 'y'}},
        DecodeCase{"LoneEscAtTheEnd", {"\x1b"}, {0x1b}},
        DecodeCase{"AltOWhenNothingFollows", {"\x1bO", "n"}, {kOther, 'n'}},
        DecodeCase{"Utf8TwoThreeFourBytes",
                   {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80y"},
                   {kOther, kOther, kOther, 'y'}},
        DecodeCase{"StrayAndInvalidBytes", {"\x80\xc0\xffy"}, {kOther, kOther, kOther, 'y'}},
        // A sequence cut short by a pause ends as one key; what follows the
        // pause is a key of its own.
        DecodeCase{"CsiCutByPause", {"\x1b[1", "y"}, {kOther, 'y'}},
        DecodeCase{"CsiCutAfterBracket", {"\x1b[", "y"}, {kOther, 'y'}},
        DecodeCase{"Utf8CutByPause", {"\xe2\x82", "y"}, {kOther, 'y'}},
        // A byte that cannot continue a sequence begins the next key.
        DecodeCase{"CsiBrokenByEsc", {"\x1b[1\x1b[Ay"}, {kOther, kOther, 'y'}},
        DecodeCase{"CsiBrokenByEnter", {"\x1b[1\r"}, {kOther, '\r'}},
        DecodeCase{"Utf8BrokenByAscii", {"\xc3y"}, {kOther, 'y'}},
        DecodeCase{"Ss3BrokenByControl", {"\x1bO\x04"}, {kOther, 0x04}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

struct EditCase {
  const char* name;
  std::vector<int> keys;
  std::size_t room;
  std::string text;  // the entry when Enter ends it
  std::string echo;
};

class EntryEditorTest : public testing::TestWithParam<EditCase> {};

TEST_P(EntryEditorTest, EditsAndEchoes) {
  const EditCase& c = GetParam();
  EntryEditor editor(c.room);
  std::string echo;
  for (int key : c.keys) {
    ASSERT_FALSE(editor.done());
    echo += editor.Apply(key);
  }
  EXPECT_TRUE(editor.done());
  EXPECT_EQ(editor.text(), c.text);
  EXPECT_EQ(echo, c.echo);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EntryEditorTest,
    testing::Values(
        EditCase{"TypedAndEnter", {'4', '.', '5', '\r'}, 20, "4.5", "4.5\n"},
        EditCase{"LineFeedEndsToo", {'7', '\n'}, 20, "7", "7\n"},
        EditCase{"EnterAlone", {'\r'}, 20, "", "\n"},
        EditCase{"BothBackspaces", {'9', 0x7f, '4', '5', 0x08, '\r'}, 20, "4", "9\b \b45\b \b\n"},
        EditCase{"BackspaceOnEmptyEntryEchoesNothing", {0x7f, 0x08, '3', '\r'}, 20, "3", "3\n"},
        EditCase{"CtrlUErasesAll", {'1', '2', '3', 0x15, '6', '\r'}, 20, "6", "123\b \b\b \b\b \b6\n"},
        EditCase{"ControlAndOtherKeysIgnored",
                 {0x04, 0x1b, '\t', 0x03, kOther, '2', 0x7f + 1, '\r'},
                 20, "2", "2\n"},
        EditCase{"BlanksAreKept", {' ', '5', ' ', '\r'}, 20, " 5 ", " 5 \n"},
        // A full window scrolls: the 4 shows alone, the 3 comes back when it
        // is erased, and the entry keeps every character.
        EditCase{"MoreThanTheRoomScrolls", {'1', '2', '3', '4', 0x7f, '5', '6', '\r'}, 3, "12356",
                 "123" "\b\b\b4  \b\b" "\b3" "56\n"}),
    [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

// The window as a terminal row: the echo's characters written at the
// cursor, "\b" one column back.
struct Window {
  std::string cells;
  std::size_t cursor = 0;
  void Show(const std::string& echo) {
    for (const char c : echo) {
      if (c == '\b') {
        ASSERT_GT(cursor, 0u) << "backspace before the window";
        --cursor;
      } else if (c != '\a') {
        if (cells.size() <= cursor) cells.resize(cursor + 1, ' ');
        cells[cursor++] = c;
      }
    }
  }
};

// Typing, erasing and scrolling in windows of every width that matters: after
// every key the window shows the end of the entry with the cursor right after
// it and blanks beyond, the cursor never past the window's width, and never
// at its start while the entry holds characters.
TEST(EntryEditorWindow, AlwaysShowsTheEndOfTheEntry) {
  const int keys[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0x7f, 'a', 0x08, 0x7f, 'b', 'c'};
  for (const std::size_t width : {1u, 2u, 3u, 8u, 9u, 49u}) {
    SCOPED_TRACE("width " + std::to_string(width));
    EntryEditor editor(width);
    Window w;
    unsigned seed = 12345;
    for (int n = 0; n < 2000; ++n) {
      seed = seed * 1103515245u + 12345u;
      int key = keys[(seed >> 16) % std::size(keys)];
      if ((seed >> 8) % 97 == 0) key = 0x15;  // now and then Ctrl-U
      w.Show(editor.Apply(key));
      const std::string& text = editor.text();
      ASSERT_LE(w.cursor, width);
      ASSERT_EQ(w.cursor == 0, text.empty());
      ASSERT_TRUE(text.ends_with(w.cells.substr(0, w.cursor)));
      ASSERT_EQ(std::string(editor.shown()), w.cells.substr(0, w.cursor));
      for (std::size_t i = w.cursor; i < w.cells.size(); ++i) ASSERT_EQ(w.cells[i], ' ');
    }
  }
}

TEST(EntryEditorWindow, RefusesAKeyBeyondTheLongestEntryWithTheBell) {
  EntryEditor editor(20);
  int bells = 0;
  for (int i = 0; i < 300; ++i) {
    const std::string echo = editor.Apply('7');
    if (echo == "\a") {
      ++bells;
    } else {
      EXPECT_EQ(echo.find('\a'), std::string::npos);
    }
  }
  EXPECT_EQ(bells, 300 - static_cast<int>(kMaxEntry));
  EXPECT_EQ(editor.text(), std::string(kMaxEntry, '7'));
  // Room again after a Backspace.
  EXPECT_EQ(editor.Apply(0x7f), "\b \b");
  EXPECT_EQ(editor.Apply('8'), "8");
  EXPECT_EQ(editor.Apply('9'), "\a");
}

}  // namespace
}  // namespace nbl
