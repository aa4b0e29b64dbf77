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
#include <string_view>

#include "console/console.h"

namespace nbl::console {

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

// The line being typed at an entry prompt, shown in a window of a given
// width that starts at the cursor. Printable characters (0x20-0x7E) are
// appended up to kMaxEntry; a key beyond is refused with the bell. Backspace
// (0x7F or 0x08) removes the last one; Ctrl-U erases the entry; Enter (CR or
// LF) ends it. Every other key is ignored (Ctrl-D among them).
//
// The cursor stays right after the last character, never more than width
// columns from where the entry starts. A character that would take it beyond
// scrolls the entry: the window then shows the last half of the entry, and
// the characters before it are hidden. Backspace over the first character on
// show brings the hidden ones back. The echo moves the cursor with Backspace
// only, so an entry never has to cross a line wrap.
class EntryEditor {
 public:
  explicit EntryEditor(std::size_t width, std::size_t max_length = kMaxEntry)
      : width_(width > 0 ? width : 1), max_length_(max_length) {}

  // Applies one key; returns what to echo for it.
  std::string Apply(int key);

  const std::string& text() const { return text_; }
  // What the window shows: the entry without its hidden start.
  std::string_view shown() const { return std::string_view(text_).substr(from_); }
  bool done() const { return done_; }

 private:
  // Shows the entry from from_ = first, over the on_show characters the
  // window showed before.
  std::string Scroll(std::size_t on_show, std::size_t first);
  // Where the window starts after a scroll.
  std::size_t ScrolledStart() const;

  std::size_t width_;
  std::size_t max_length_;
  std::string text_;
  std::size_t from_ = 0;  // the first character on show
  bool done_ = false;
};

}  // namespace nbl::console
