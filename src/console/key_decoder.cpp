#include "console/key_decoder.h"

namespace nbl::console {

namespace {

constexpr int kEsc = 0x1b;

bool InRange(int b, int low, int high) { return b >= low && b <= high; }

}  // namespace

int KeyDecoder::Take(int timeout_ms) {
  if (held_ >= 0) {
    const int b = held_;
    held_ = -1;
    return b;
  }
  return source_(timeout_ms);
}

int KeyDecoder::Next() {
  const int b = Take(-1);
  if (b == kEsc) return Escaped();
  if (b < 0x80) return b;
  return Utf8Rest(b);
}

// After ESC. Further ESC bytes that follow at once belong to the same key
// (Alt with an escaped key), however many there are: a paste of a long run of
// ESC is one key, read in a loop.
int KeyDecoder::Escaped() {
  bool more_escapes = false;
  int b = Take(kFollowMs);
  while (b == kEsc) {
    more_escapes = true;
    b = Take(kFollowMs);
  }
  if (b < 0) return more_escapes ? kNoCharacterKey : kEsc;
  if (b == '[') return ControlSequence();
  if (b == 'O') return Ss3();
  if (b >= 0x80) (void)Utf8Rest(b);
  return kNoCharacterKey;  // Alt-x
}

// After ESC [.
int KeyDecoder::ControlSequence() {
  int b = Take(kFollowMs);
  if (b == '[') {  // the Linux console's F1-F5
    (void)Take(kFollowMs);
    return kNoCharacterKey;
  }
  while (InRange(b, 0x20, 0x3f)) b = Take(kFollowMs);
  if (b >= 0 && !InRange(b, 0x40, 0x7e)) PutBack(b);
  return kNoCharacterKey;
}

// After ESC O. A lone ESC O is Alt-O.
int KeyDecoder::Ss3() {
  int b = Take(kFollowMs);
  while (InRange(b, 0x30, 0x3f)) b = Take(kFollowMs);
  if (b >= 0 && !InRange(b, 0x40, 0x7e)) PutBack(b);
  return kNoCharacterKey;
}

// The continuation bytes of a UTF-8 character whose first byte is lead. A
// byte that cannot begin a character is a key of its own.
int KeyDecoder::Utf8Rest(int lead) {
  int more = 0;
  if (InRange(lead, 0xc2, 0xdf)) {
    more = 1;
  } else if (InRange(lead, 0xe0, 0xef)) {
    more = 2;
  } else if (InRange(lead, 0xf0, 0xf4)) {
    more = 3;
  }
  for (; more > 0; --more) {
    const int b = Take(kFollowMs);
    if (b < 0) break;
    if (!InRange(b, 0x80, 0xbf)) {
      PutBack(b);
      break;
    }
  }
  return kNoCharacterKey;
}

std::size_t EntryEditor::ScrolledStart() const {
  const std::size_t keep = width_ / 2 > 0 ? width_ / 2 : 1;
  return text_.size() > keep ? text_.size() - keep : 0;
}

std::string EntryEditor::Scroll(std::size_t on_show, std::size_t first) {
  std::string echo(on_show, '\b');
  from_ = first;
  echo.append(text_, from_);
  const std::size_t now = text_.size() - from_;
  if (now < on_show) {  // blank what the window showed beyond, and come back
    echo.append(on_show - now, ' ');
    echo.append(on_show - now, '\b');
  }
  return echo;
}

std::string EntryEditor::Apply(int key) {
  if (done_) return {};
  if (key == '\r' || key == '\n') {
    done_ = true;
    return "\n";
  }
  if (key == 0x7f || key == 0x08) {
    if (text_.empty()) return {};
    text_.pop_back();
    if (text_.size() > from_ || from_ == 0) return "\b \b";
    return Scroll(1, ScrolledStart());
  }
  if (key == 0x15) {  // Ctrl-U
    std::string echo;
    for (std::size_t i = from_; i < text_.size(); ++i) echo += "\b \b";
    text_.clear();
    from_ = 0;
    return echo;
  }
  if (InRange(key, 0x20, 0x7e)) {
    if (text_.size() >= max_length_) return "\a";
    text_.push_back(static_cast<char>(key));
    if (text_.size() - from_ <= width_) return std::string(1, static_cast<char>(key));
    return Scroll(width_, ScrolledStart());
  }
  return {};
}

}  // namespace nbl::console
