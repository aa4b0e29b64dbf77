// The built program (NBL_BINARY) on a pseudo-terminal of 80x43: keys in,
// screen bytes out, the terminal's settings before and after.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <termios.h>

#include "pty_harness.h"

namespace {

using namespace nbl::testing_pty;  // the program on a pseudo-terminal

// Answers "n" and waits for the first numeric prompt.
void BeginInputs(Pty& p) {
  ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
  p.Send("n");
  ASSERT_TRUE(p.ReadUntil("No\r\n")) << p.Tail();
  ASSERT_TRUE(p.ReadUntil(kDiameterPrompt)) << p.Tail();
}

// Keys other than Y and N show nothing at a question, each sent on its own,
// then y answers it. Each escape sequence is one key: read a byte or two at a
// time, ESC O n (the keypad's point) would leave an "n" that answers No.
struct DroppedKeys {
  const char* name;
  std::vector<std::string> keys;
};

class QuestionDrops : public testing::TestWithParam<DroppedKeys> {};

TEST_P(QuestionDrops, NothingShowsBeforeTheAnswer) {
  Pty p;
  ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
  for (const std::string& key : GetParam().keys) p.Send(key);
  p.Send("y");
  const auto between = p.ReadUntil("Yes\r\n");
  ASSERT_TRUE(between) << p.Tail();
  EXPECT_EQ(*between, "");
}

INSTANTIATE_TEST_SUITE_P(
    TerminalTest, QuestionDrops,
    testing::Values(DroppedKeys{"OtherKeys", {"x", "5"}},
                    DroppedKeys{"CursorAndFunctionKeysWhole", {"\x1b[A", "\x1b[15~", "\x1bOn", "\x1b[[E"}}),
    [](const testing::TestParamInfo<DroppedKeys>& info) { return std::string(info.param.name); });

// A pasted run of a million ESC bytes is one key, dropped at the question; a
// key typed well after the run (more than the 40 ms that the rest of a
// sequence may lag) is a key of its own and answers.
TEST(TerminalTest, AMillionEscIsOneKeyAndTheNextKeyIsItself) {
  Pty p;
  ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
  p.Send(std::string(1000000, '\x1b'));
  ASSERT_TRUE(p.WaitUntil([&p] { return p.Unread() == 0; })) << "the run was not read" << p.Tail();
  poll(nullptr, 0, 200);
  p.Send("y");
  const auto between = p.ReadUntil("Yes\r\n");
  ASSERT_TRUE(between) << p.Tail();
  EXPECT_EQ(*between, "");
}

TEST(TerminalTest, KeyTypedBeforeTheQuestionAnswersIt) {
  Pty p;
  p.Send("n");  // very likely before the program has written anything
  ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
  const auto between = p.ReadUntil("No\r\n");
  ASSERT_TRUE(between) << p.Tail();
  EXPECT_EQ(*between, "");
}

TEST(TerminalTest, KeyTypedDuringOutputAnswersTheNextQuestion) {
  Pty p;
  ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
  p.Send("yn");  // the "n" waits while the second page is written
  ASSERT_TRUE(p.ReadUntil("Yes\r\n")) << p.Tail();
  ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
  const auto between = p.ReadUntil("No\r\n");
  ASSERT_TRUE(between) << p.Tail();
  EXPECT_EQ(*between, "");
  EXPECT_TRUE(p.ReadUntil("BEGIN INPUTS:")) << p.Tail();
}

TEST(TerminalTest, StartUpSequencesFollowNoColor) {
  struct Case {
    std::vector<std::string> env;
    bool colour;
  };
  for (const Case& c : {Case{{}, true}, Case{{"NO_COLOR="}, true}, Case{{"NO_COLOR=1"}, false}}) {
    SCOPED_TRACE(c.env.empty() ? "NO_COLOR unset" : c.env[0]);
    Pty p(c.env);
    ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
    const std::string& out = p.output();
    EXPECT_EQ(out.find("\x1b[95m") != std::string::npos, c.colour);
    EXPECT_NE(out.find("\x1b[8;43;80t"), std::string::npos);
    EXPECT_NE(out.find("\x1b[H\x1b[2J"), std::string::npos);
  }
}

TEST(TerminalTest, EntryLineEditing) {
  Pty p;
  BeginInputs(p);
  // 9, Backspace, 4, Ctrl-U, Ctrl-D, cursor up, F5, Ctrl-Right, 6, 5,
  // Backspace (^H), Enter.
  p.Send("9\x7f" "4\x15\x04\x1b[A\x1b[15~\x1b[1;5C" "65\x08\r");
  const auto echo = p.ReadUntil("\r\n");
  ASSERT_TRUE(echo) << p.Tail();
  EXPECT_EQ(*echo, "9\b \b4\b \b65\b \b");
  // A typed weight erased with Ctrl-U is an empty entry: the weight in force
  // is echoed.
  ASSERT_TRUE(p.ReadUntil("Projectile Total Weight (Pounds): ")) << p.Tail();
  p.Send("7\x15\r");
  EXPECT_TRUE(p.ReadUntil("7\b \b\r\nProjectile Weight Used is 15 pounds\r\n")) << p.Tail();
  // The diameter taken was 6.
  EXPECT_TRUE(p.ReadUntil("MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS = 36 INCHES\r\n"))
      << p.Tail();
}

// No typed character is dropped: an entry longer than the room left on its
// prompt's row scrolls sideways within that room, the cursor never reaching
// past the last column; where less than 8 columns are left the entry is
// edited on the next row; a key beyond 256 characters rings the bell. The run
// then uses the whole entry.
struct LongEntry {
  const char* name;
  unsigned short columns;
  int prompt;  // which of the six plate prompts: 0 the diameter, 5 the obliquity
  std::string typed;
  bool next_row;
  int bells;
  const char* later;  // printed by the run that used the whole entry
};

void PrintTo(const LongEntry& c, std::ostream* os) { *os << c.name; }

class LongEntries : public testing::TestWithParam<LongEntry> {};

TEST_P(LongEntries, KeepEveryCharacterAndShowTheEndOfTheEntry) {
  const LongEntry& c = GetParam();
  constexpr std::string_view kObliquityPrompt =
      "Obliquity Angle ('OB' = 0 = Right Angles) (Degrees) (80 Deg Maximum): ";
  const std::string_view prompt = c.prompt == 0 ? kDiameterPrompt : kObliquityPrompt;
  // What the dialogue prints after the entry's own end of line.
  const std::string after = c.prompt == 0 ? "\r\n\r\nWEIGHT CAN BE" : "\r\n\r\n>>ACTUAL PLATE";
  Pty p(43, c.columns);
  BeginInputs(p);
  p.Send(std::string(static_cast<std::size_t>(c.prompt), '\r'));
  if (c.prompt != 0) {
    ASSERT_TRUE(p.ReadUntil(prompt)) << p.Tail();
  }
  p.Send(c.typed + "\r");
  auto echo = p.ReadUntil(after);
  ASSERT_TRUE(echo) << p.Tail();
  // Where the entry starts: after the prompt, or at the next row's start.
  int start = static_cast<int>(prompt.size()) % c.columns;
  if (c.next_row) {
    ASSERT_TRUE(echo->starts_with("\r\n")) << *echo;
    echo->erase(0, 2);
    start = 0;
  }
  const EchoRow row = ShowEcho(*echo);
  EXPECT_EQ(row.fault, "");
  EXPECT_LE(start + row.widest, c.columns - 1) << "the cursor went past the last column";
  EXPECT_EQ(row.bells, c.bells);
  // The row shows the end of the entry, with the cursor right after it.
  const std::string kept = c.typed.substr(0, 256);
  EXPECT_FALSE(row.cells.empty());
  EXPECT_TRUE(kept.ends_with(row.cells)) << row.cells;
  EXPECT_EQ(row.cursor, static_cast<int>(row.cells.size()));

  p.Send(std::string(static_cast<std::size_t>(5 - c.prompt) + 5, '\r') + "x");
  EXPECT_TRUE(p.ReadUntil(c.later)) << p.Tail();
}

INSTANTIATE_TEST_SUITE_P(
    TerminalTest, LongEntries,
    testing::Values(
        // 30 columns of prompt leave 49: a diameter of 100 characters.
        LongEntry{"ScrollsOnThePromptRow", 80, 0, std::string(99, '0') + "5", false, 0,
                  "MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS = 30 INCHES"},
        // The obliquity prompt leaves 9 columns at 80.
        LongEntry{"ScrollsInNineColumns", 80, 5, "0000000000067.5", false, 0,
                  "Obliquity Angle (OB) = 67.5 deg"},
        // ... and 1 at 72: the entry goes to the next row.
        LongEntry{"NextRowWhereLessThanEightAreLeft", 72, 5, "67.5", true, 0,
                  "Obliquity Angle (OB) = 67.5 deg"},
        LongEntry{"BellBeyond256Characters", 80, 0, std::string(255, '0') + "5" + std::string(44, '9'),
                  false, 44, "MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS = 30 INCHES"}),
    [](const testing::TestParamInfo<LongEntry>& info) { return std::string(info.param.name); });

TEST(TerminalTest, ANormalEndRestoresTheTerminal) {
  Pty p;
  BeginInputs(p);
  // ENTER keeps every start-up value. An ENTER too many is harmless: the
  // pause takes it, and a question drops it.
  const auto seen = [&p](std::string_view text) {
    return p.output().find(text) != std::string::npos;
  };
  for (int entries = 0; !seen(kOutputsPause); ++entries) {
    ASSERT_LT(entries, 40) << p.Tail();
    const std::size_t before = p.output().size();
    p.Send("\r");
    p.WaitUntil([&] {
      return seen(kOutputsPause) ||
             (p.output().size() > before && p.output().ends_with(": "));
    });
  }
  p.Send("x");
  ASSERT_TRUE(p.ReadUntil(kAnotherRun)) << p.Tail();
  p.Send("n");
  ASSERT_TRUE(p.ReadUntil("No\r\n")) << p.Tail();
  const auto status = p.Wait();
  ASSERT_TRUE(status) << "still running" << p.Tail();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
  EXPECT_EQ(Describe(p.Modes()), Describe(p.initial_modes()));
  const auto last = p.ReadUntil("\x1b[0m", 1000);
  EXPECT_TRUE(last && last->empty()) << "colour reset" << p.Tail();
}

TEST(TerminalTest, SignalsRestoreTheTerminalAndKillTheProgram) {
  for (const EndingSignal& c : kEndingSignals) {
    SCOPED_TRACE(c.name);
    Pty p;
    ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
    if (c.key != nullptr) {
      p.Send(c.key);
    } else {
      kill(p.pid(), c.signal);
    }
    const auto status = p.Wait();
    ASSERT_TRUE(status) << "still running" << p.Tail();
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal) << "status " << *status;
    EXPECT_EQ(Describe(p.Modes()), Describe(p.initial_modes()));
    const auto between = p.ReadUntil("\x1b[0m", 1000);
    EXPECT_TRUE(between && between->empty()) << "colour reset" << p.Tail();
  }
}

// With signals turned off by the caller (stty -isig), the key mode turns
// them on: Ctrl-C and Ctrl-\ still end the program, and the caller's
// setting, ISIG off, is what the terminal is left with.
TEST(TerminalTest, SignalKeysWorkWhenTheCallerTurnedSignalsOff) {
  for (const EndingSignal& c : kEndingSignals) {
    if (c.key == nullptr) continue;
    SCOPED_TRACE(c.name);
    Pty p(CallerModes{ISIG, {}});
    ASSERT_EQ(p.initial_modes().c_lflag & ISIG, 0u);
    ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
    ASSERT_TRUE(p.WaitUntil([&p] { return (p.Modes().c_lflag & ISIG) != 0; })) << p.ModesNowAndBefore();
    p.Send(c.key);
    const auto status = p.Wait();
    ASSERT_TRUE(status) << "still running" << p.Tail();
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal) << "status " << *status;
    EXPECT_TRUE(p.RestoredModes()) << p.ModesNowAndBefore();
  }
}

// Every signal whose default action ends the program and that a program can
// catch, sent while an entry is being typed and while a question waits: the
// terminal is restored (its settings, and the colour reset at once after the
// last output), then the program ends by that same signal, as the shell
// should see it.
struct SentSignal {
  std::string name;
  int signal;
};

void PrintTo(const SentSignal& s, std::ostream* os) { *os << s.name; }

std::vector<SentSignal> EndingSignalsSent() {
  std::vector<SentSignal> signals = {
      {"SIGINT", SIGINT},     {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP},       {"SIGQUIT", SIGQUIT},
      {"SIGUSR1", SIGUSR1},   {"SIGUSR2", SIGUSR2}, {"SIGALRM", SIGALRM},     {"SIGVTALRM", SIGVTALRM},
      {"SIGPROF", SIGPROF},   {"SIGXCPU", SIGXCPU}, {"SIGXFSZ", SIGXFSZ},     {"SIGIO", SIGIO},
      {"SIGPWR", SIGPWR},     {"SIGSYS", SIGSYS},   {"SIGTRAP", SIGTRAP},     {"SIGABRT", SIGABRT},
      {"SIGBUS", SIGBUS},     {"SIGFPE", SIGFPE},   {"SIGILL", SIGILL},       {"SIGSEGV", SIGSEGV},
      {"SIGSTKFLT", SIGSTKFLT}, {"SIGRTMIN", SIGRTMIN}, {"SIGRTMIN_3", SIGRTMIN + 3}, {"SIGRTMAX", SIGRTMAX}};
  return signals;
}

class EndingSignals : public testing::TestWithParam<SentSignal> {};

// Sends the signal, then expects the program to die of it with the terminal
// as it found it and the colour reset at once after the output so far.
void ExpectEndedByWithTheTerminalRestored(Pty& p, int sig) {
  kill(p.pid(), sig);
  const auto status = p.Wait();
  ASSERT_TRUE(status) << "still running" << p.Tail();
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig) << "status " << *status;
  EXPECT_TRUE(p.RestoredModes()) << p.ModesNowAndBefore();
  const auto between = p.ReadUntil("\x1b[0m", 1000);
  EXPECT_TRUE(between && between->empty()) << "colour reset" << p.Tail();
}

TEST_P(EndingSignals, DuringAnEntryRestoreTheTerminalAndEndTheProgram) {
  Pty p;
  BeginInputs(p);
  p.Send("12");
  ASSERT_TRUE(p.ReadUntil("12")) << p.Tail();
  ExpectEndedByWithTheTerminalRestored(p, GetParam().signal);
}

TEST_P(EndingSignals, AtAQuestionRestoreTheTerminalAndEndTheProgram) {
  Pty p;
  ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
  ExpectEndedByWithTheTerminalRestored(p, GetParam().signal);
}

INSTANTIATE_TEST_SUITE_P(TerminalTest, EndingSignals, testing::ValuesIn(EndingSignalsSent()),
                         [](const testing::TestParamInfo<SentSignal>& info) { return info.param.name; });

// A signal the caller left ignored stays ignored: the entry goes on as typed.
TEST(TerminalTest, SignalsFoundIgnoredStayIgnored) {
  const std::vector<int> ignored = {SIGUSR1, SIGALRM, SIGTERM, SIGRTMIN};
  Pty p(CallerModes{0, ignored});
  BeginInputs(p);
  p.Send("4");
  ASSERT_TRUE(p.ReadUntil("4")) << p.Tail();
  for (const int sig : ignored) kill(p.pid(), sig);
  p.Send("5\r");
  ASSERT_TRUE(p.ReadUntil("5\r\n")) << p.Tail();
  ASSERT_TRUE(p.ReadUntil("Projectile Total Weight (Pounds): ")) << "the entry 45 taken" << p.Tail();
  EXPECT_FALSE(p.Wait(200)) << "ended by an ignored signal";
}

TEST(TerminalTest, CtrlZStopsWithTheTerminalRestoredAndContinueGoesOn) {
  Pty p({}, Start::AsJob);
  ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
  p.Send("\x1a");
  const auto stopped = p.ReadUntil("[stopped]");
  ASSERT_TRUE(stopped) << p.Tail();
  EXPECT_EQ(*stopped, "\x1b[0m");
  EXPECT_EQ(Describe(p.Modes()), Describe(p.initial_modes()));

  p.Send("\n");  // the shell continues the program
  const bool key_mode = p.WaitUntil([&p] {
    const termios now = p.Modes();
    return (now.c_lflag & (ICANON | ECHO)) == 0;
  });
  EXPECT_TRUE(key_mode) << Describe(p.Modes());
  p.Send("n");
  ASSERT_TRUE(p.ReadUntil("No\r\n")) << p.Tail();
  ASSERT_TRUE(p.ReadUntil("BEGIN INPUTS:")) << p.Tail();

  p.Send("\x03");
  const auto status = p.Wait();
  ASSERT_TRUE(status) << "still running" << p.Tail();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 100 + SIGINT)
      << "status " << *status;
  EXPECT_EQ(Describe(p.Modes()), Describe(p.initial_modes()));
}

// Ctrl-Z while a read waits, then the shell continues the program: the
// waiting read's row is drawn again where the cursor now is (the shell has
// written its own lines meanwhile), the prompt with the entry as it stands,
// or the question, or the pause; the keys that follow go on from there.
struct StopAt {
  const char* name;
  unsigned short columns;
  std::string before;          // keys after the first No, up to the stop
  std::string waiting;         // the prompt, question or pause that waits
  std::string typed;           // the half-typed entry, if any
  std::string redrawn;         // what the redraw shows after "\r ESC [ K"
  std::string after;           // keys after the continue
  std::string later;           // what the run then prints
};

void PrintTo(const StopAt& c, std::ostream* os) { *os << c.name; }

class StopAndContinue : public testing::TestWithParam<StopAt> {};

TEST_P(StopAndContinue, RedrawsTheWaitingRow) {
  const StopAt& c = GetParam();
  Pty p(43, c.columns, Start::AsJob);
  if (c.waiting == kQuestion) {
    ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
  } else {
    BeginInputs(p);  // up to the diameter prompt
    if (!c.before.empty()) {
      p.Send(c.before);
      ASSERT_TRUE(p.ReadUntil(c.waiting)) << p.Tail();
    }
    p.Send(c.typed);
    // Stopped only once the entry so far is echoed.
    if (!c.typed.empty()) {
      ASSERT_TRUE(p.ReadUntil(c.typed.substr(c.typed.size() - 1))) << p.Tail();
    }
  }
  p.Send("\x1a");
  ASSERT_TRUE(p.ReadUntil("[stopped]")) << p.Tail();
  p.Send("\n");  // the shell writes a new line and continues the program
  ASSERT_TRUE(p.ReadUntil("\r\x1b[K" + c.redrawn)) << p.Tail();
  p.Send(c.after);
  EXPECT_TRUE(p.ReadUntil(c.later)) << p.Tail();
}

const std::string kObliquity = "Obliquity Angle ('OB' = 0 = Right Angles) (Degrees) (80 Deg Maximum): ";

INSTANTIATE_TEST_SUITE_P(
    TerminalTest, StopAndContinue,
    testing::Values(
        // 12, stop, continue, 34: the diameter is 1234 and the row shows it.
        StopAt{"AtAPromptWithAHalfTypedEntry", 80, "", std::string(kDiameterPrompt), "12",
               std::string(kDiameterPrompt) + "12", "34\r", "34\r\n"},
        StopAt{"TheRunUsesTheWholeEntry", 80, "", std::string(kDiameterPrompt), "12",
               std::string(kDiameterPrompt) + "12", "34\r\r",
               "MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS = 7404 INCHES"},
        // An entry scrolled sideways shows as the window showed it.
        StopAt{"AtAPromptWithAScrolledEntry", 80, "", std::string(kDiameterPrompt),
               std::string(59, '0') + "5", std::string(kDiameterPrompt) + std::string(33, '0') + "5",
               "\r\r", "MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS = 30 INCHES"},
        // At 72 columns the obliquity is edited on the row under its prompt.
        StopAt{"AtAnEntryOnTheNextRow", 72, std::string(5, '\r'), kObliquity, "6",
               kObliquity + "\r\n\x1b[K6", "7.5\r" + std::string(5, '\r') + "x",
               "Obliquity Angle (OB) = 67.5 deg"},
        StopAt{"AtTheQuestion", 80, "", std::string(kQuestion), "", std::string(kQuestion), "n",
               "No\r\n"},
        StopAt{"AtThePause", 80, std::string(11, '\r'), std::string(kOutputsPause), "",
               std::string(kOutputsPause), "x", "BEGIN OUTPUTS:"}),
    [](const testing::TestParamInfo<StopAt>& info) { return std::string(info.param.name); });

TEST(TerminalTest, HangUpEndsTheProgram) {
  Pty p;
  ASSERT_TRUE(p.ReadUntil(kQuestion)) << p.Tail();
  p.HangUp();
  const auto status = p.Wait();
  ASSERT_TRUE(status) << "still running after the hang-up";
  EXPECT_TRUE((WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP) ||
              (WIFEXITED(*status) && WEXITSTATUS(*status) == 1))
      << "status " << *status;
}

}  // namespace
