#pragma once
// Keys out of terminal bytes, and the line editor of an entry.
//
// KeyDecoder turns the bytes a terminal sends into keys, one key per call,
// by the structure of what was sent:
//   CSI     ESC [ params(0x30-0x3F)* intermediates(0x20-0x2F)* final(0x40-0x7E)
//   SS3     ESC O params(0x30-0x3F)* final(0x40-0x7E)   (F1-F4, keypad)
//   Linux console F1-F5: ESC [ [ x
//   ESC ESC ... a run of ESC and the key it escapes, taken whole as one key
//           (Alt with a cursor key; a pasted run of any length)
//   Alt-x   ESC x, where x may be a whole UTF-8 character
//   ESC     alone, when nothing follows within kFollowMs
//   UTF-8   one multi-byte character
// Every key of these but the lone ESC is kNoCharacterKey; any other byte is
// its own key. The bytes after the first one of a key are waited for at most
// kFollowMs each, so a broken sequence never hangs: it ends as one key, and
// the byte that broke it, if any, begins the next key.
#include <cstddef>
#include <functional>
#include <string>

namespace nbl {

// A key that produces no character of its own.
inline constexpr int kNoCharacterKey = 256;

class KeyDecoder {
 public:
  // How long the rest of a sequence may lag behind its first byte.
  static constexpr int kFollowMs = 40;

  // Returns the next byte (0..255), waiting at most timeout_ms (-1: for
  // ever); -1 when nothing came in time. Throws at the end of input.
  using ByteSource = std::function<int(int timeout_ms)>;

  explicit KeyDecoder(ByteSource source) : source_(std::move(source)) {}

  // The next key: a byte 0..255 or kNoCharacterKey. Waits for its first byte.
  int Next();

 private:
  int Take(int timeout_ms);
  void PutBack(int byte) { held_ = byte; }
  int Escaped();
  int ControlSequence();
  int Ss3();
  int Utf8Rest(int lead);

  ByteSource source_;
  int held_ = -1;  // a byte that ended a broken sequence: the next key's first
};

// The line being typed at an entry prompt. Printable characters (0x20-0x7E)
// are appended while the entry is shorter than max_length; Backspace (0x7F or
// 0x08) removes the last one; Ctrl-U erases the entry; Enter (CR or LF) ends
// it. Every other key is ignored (Ctrl-D among them).
class EntryEditor {
 public:
  explicit EntryEditor(std::size_t max_length) : max_length_(max_length) {}

  // Applies one key; returns what to echo for it.
  std::string Apply(int key);

  const std::string& text() const { return text_; }
  bool done() const { return done_; }

 private:
  std::size_t max_length_;
  std::string text_;
  bool done_ = false;
};

}  // namespace nbl
