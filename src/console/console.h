#pragma once
// The console: the only way the program talks to its user.
//
// Contract (every face):
//   PrintText / PrintLine / PrintNumber / PrintNumberLine write text, lines and
//   numbers in the standard numeric form; ClearScreen blanks the screen;
//   EnterLine writes a prompt and returns one typed line, trimmed of blanks,
//     of at most kMaxEntry characters (a longer line is reported as such);
//   AskYesNo waits for Y, y, N or n and echoes "Yes" or "No" on the open line;
//   WaitAnyKey waits for one key and echoes nothing.
//
// Escape sequences written, only when the output is a terminal whose TERM is
// set and not "dumb":
//   ESC [ 95 m          colour 13 (bright magenta), at set-up, unless NO_COLOR
//   ESC [ 8 ; 43 ; 80 t request for an 80x43 screen, at set-up (a request only)
//   ESC [ H ESC [ 2 J   clear screen
//   ESC [ 0 m           colour reset, when the console closes
//   ESC [ K             erase a row redrawn after the program was continued
//                       (the terminal face)
// Without them ClearScreen ends an open line with "\n" and writes a form feed.
//
// Output is buffered and flushed before every read that may wait, so a prompt
// is on the screen before the program waits. The end of input at any read
// throws EndOfInput, a read that fails InputFailed; a write to a closed output
// (EPIPE) throws OutputClosed, any other failed write OutputFailed. A
// descriptor left non-blocking is waited for with poll, never taken as an end.
// All unwind to the session's caller, which restores the terminal.
#include <cstddef>
#include <string>
#include <string_view>

namespace nbl::console {

struct EndOfInput {
  // Where the input ended, as the console operation that was waiting says:
  // at the prompt "...", at the question "..." or at the pause "...".
  std::string where;
};
struct InputFailed {
  int error;  // errno of the failed read
};
struct OutputClosed {};
struct OutputFailed {
  int error;  // errno of the failed write
};

// The most characters an entry holds, on every face.
inline constexpr std::size_t kMaxEntry = 256;

// One line typed at an entry prompt.
struct EnteredLine {
  std::string text;  // trimmed of blanks; empty for a line that was too long
  // The line was longer than kMaxEntry: only a script can send one (the
  // terminal refuses the key beyond), and nothing of it is kept.
  bool too_long = false;
};

struct OutputMode {
  bool escapes = false;  // clear and size sequences
  bool colour = false;   // the colour sequence as well
};

// Decides the output mode from the standard output and the environment.
OutputMode DetectOutputMode();

class Console {
 public:
  explicit Console(OutputMode mode) : mode_(mode) {}
  virtual ~Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void PrintText(std::string_view text);
  void PrintLine(std::string_view text = {});
  void PrintNumber(float x);
  void PrintNumberLine(float x);
  void ClearScreen();
  EnteredLine EnterLine(std::string_view prompt);
  bool AskYesNo();
  void WaitAnyKey();

  // Start-up set-up: colour 13, then the 80x43 request.
  void SetUp();
  // Ends a line left open (used when a session stops early).
  void EndOpenLine();
  void Flush();

  // Called with every number printed in the standard numeric form (not with
  // echoed input). Lets a checker watch what the program computes.
  void SetNumberObserver(void (*observer)(void* context, float x), void* context) {
    number_observer_ = observer;
    number_context_ = context;
  }

  const OutputMode& mode() const { return mode_; }

 protected:
  // A console that shows nothing: every text and number it is given is
  // dropped unread, and it holds no buffer.
  struct ShowsNothing {};
  explicit Console(ShowsNothing) : buffer_(), shows_(false) {}

  // Key codes returned by ReadKey: a byte or plain character 0..255, or kOtherKey
  // for a key that produces no character of its own (function and cursor keys,
  // Alt combinations, non-ASCII characters).
  static constexpr int kOtherKey = 256;

  void Write(std::string_view bytes);
  // Sends out buffered bytes. Throws OutputClosed when the reader is gone,
  // OutputFailed when the write fails otherwise.
  virtual void Emit(std::string_view bytes) = 0;
  // Reads one entry line and echoes it, untrimmed. Throws EndOfInput.
  virtual EnteredLine ReadEntry() = 0;
  // Takes the next key. Throws EndOfInput.
  virtual int ReadKey() = 0;
  // True when the next key is already read in, so that taking it cannot wait
  // and the output may stay buffered. A face that says so flushes itself
  // before any read that does wait.
  virtual bool KeyReady() const { return false; }

 private:
  OutputMode mode_;
  // Output not yet sent: buffer_ is allocated once, at its full size, and
  // holds used_ bytes.
  static constexpr std::size_t kBufferSize = 65536;
  std::string buffer_ = std::string(kBufferSize, '\0');
  std::size_t used_ = 0;
  bool line_open_ = false;
  bool shows_ = true;
  // The end of the output sent so far after its last line break, at most
  // kOpenKept bytes: with what is still buffered, the text of the open line.
  static constexpr std::size_t kOpenKept = 256;
  std::string open_sent_;
  // Adds bytes to the buffer, sending it out first when they do not fit.
  void Append(std::string_view bytes);
  void Send(std::string_view bytes);  // Emit, keeping the end of the open line
  // The text of the open line as the user reads it: no escape sequences,
  // no trailing blanks.
  std::string OpenLine() const;
  void (*number_observer_)(void*, float) = nullptr;
  void* number_context_ = nullptr;
};

// Writes every byte to a file descriptor by WriteAllOrError (file_output.h),
// the write of both programs. Throws OutputClosed on EPIPE, OutputFailed on
// any other write failure.
void WriteAll(int fd, std::string_view bytes);

}  // namespace nbl::console
