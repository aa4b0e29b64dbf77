// Whole sessions in-process on the in-memory console: what the user sees on
// the 80x43 screen at each question, and how a session ends.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/driver.h"
#include "support/fake_console.h"
#include "texts/screens.h"

using namespace nbl::texts;
using namespace nbl::app;

namespace nbl {
namespace {

// Keeps the trailing blank, because the transcript records the prompt exactly as printed and the
// echoed answer follows that blank directly, as in "inputs: No".
constexpr const char* kContinue =
    "CONTINUE INTRODUCTION?  Type 'Y' to continue or 'N' to begin inputs: ";
// The same as a screen row shows it, without the trailing blank.
constexpr const char* kContinueRow =
    "CONTINUE INTRODUCTION?  Type 'Y' to continue or 'N' to begin inputs:";

// ENTER at every prompt of a bare run, the outputs pause key.
const std::string kBareRun = std::string(11, '\n') + "x";

// Three "y" keys page through the introduction and "k" releases the pause before the inputs, which
// makes the four stops counted below. The hook looks at the screen as each key is read, and a
// nonzero scroll count there would mean the top of a page had been lost before the user could read
// it.
TEST(Session, IntroductionNeverScrollsBeforeAQuestion) {
  FakeConsole c("yyyk" + kBareRun + "n");
  int questions = 0;
  c.SetReadHook([&](const VirtualScreen& screen) {
    const int row = screen.cursor_row();
    const std::string line = screen.Row(row);
    if (line == kContinueRow || line == "==>> TYPE ANY CHARACTER TO BEGIN INPUTS") {
      ++questions;
      EXPECT_EQ(screen.scrolled_since_clear(), 0) << "at: " << line;
    }
  });
  EXPECT_EQ(RunSession(c), SessionEnd::Finished);
  EXPECT_EQ(questions, 4);
}

TEST(Session, TitleAndFirstPageFillFortyLines) {
  FakeConsole c("n" + kBareRun + "n");
  bool checked = false;
  c.SetReadHook([&](const VirtualScreen& screen) {
    // The hook runs again for later reads, when other text is on the screen, so only the first
    // read is checked.
    if (checked) return;
    checked = true;
    // 40 lines, the driver's blank line, then the question on line 42.
    EXPECT_EQ(screen.cursor_row(), 41);
    EXPECT_EQ(screen.Row(41), kContinueRow);
    EXPECT_EQ(screen.Row(40), "");
    EXPECT_EQ(screen.Row(0).substr(0, 10), " NAVY BALL");
    EXPECT_EQ(screen.scrolled_since_clear(), 0);
  });
  EXPECT_EQ(RunSession(c), SessionEnd::Finished);
  // Without this the test would pass even if the hook had never been called.
  EXPECT_TRUE(checked);
}

TEST(Session, NoAtFirstQuestionGoesStraightToInputs) {
  FakeConsole c("n" + kBareRun + "n");
  ASSERT_EQ(RunSession(c), SessionEnd::Finished);
  const std::string& t = c.transcript();
  EXPECT_EQ(t.find("==>> TYPE ANY CHARACTER TO BEGIN INPUTS"), std::string::npos);
  // The single key "n" is echoed as the word "No", and the form feed after it shows that the
  // screen is cleared before the inputs begin.
  EXPECT_NE(t.find(std::string(kContinue) + "No\n\fBEGIN INPUTS:\n"), std::string::npos);
}

TEST(Session, AnotherRunStartsAtTheDiameterPromptAndKeepsValues) {
  // The first run takes "6" for the diameter and ten ENTERs for the other ten prompts. The second
  // run is bare, so the 6 inches it reports can only have been kept from the first.
  FakeConsole c("n" + std::string("6\n") + std::string(10, '\n') + "x" + "y" + kBareRun + "n");
  ASSERT_EQ(RunSession(c), SessionEnd::Finished);
  const std::string& t = c.transcript();
  EXPECT_NE(t.find(">>>>**** ANOTHER RUN (Y or N)? Yes\n\fProjectile Diameter (Inches): \n"
                   "Projectile Diameter Used is 6 inches\n"),
            std::string::npos);
  // The report stays on screen after the final No.
  EXPECT_EQ(c.screen().Row(c.screen().cursor_row() - 1), ">>>>**** ANOTHER RUN (Y or N)? No");
}

// The dropped keys are an ENTER, the three bytes of an up arrow (ESC, "[", "A"), "q" and "5".
// Because the transcript must end with the question followed directly by "No", a dropped key may
// neither be echoed nor make the question appear again.
TEST(Session, KeysOtherThanYesOrNoAreDroppedAtTheAnotherRunQuestion) {
  FakeConsole c("n" + kBareRun + "\n\x1b[Aq5n");
  ASSERT_EQ(RunSession(c), SessionEnd::Finished);
  const std::string& t = c.transcript();
  EXPECT_TRUE(t.ends_with("\n>>>>**** ANOTHER RUN (Y or N)? No\n")) << t.substr(t.size() - 80);
}

// The keys answer the first question and the diameter, then run out at the weight prompt. The
// newline expected after that prompt comes from the session itself, so whatever is printed next
// starts on a fresh line.
TEST(Session, InputEndingEarlyIsReportedAndEndsTheOpenLine) {
  FakeConsole c("n4.5\n");
  EXPECT_EQ(RunSession(c), SessionEnd::InputEnded);
  const std::string& t = c.transcript();
  EXPECT_TRUE(t.ends_with("\n\nProjectile Total Weight (Pounds): \n")) << t.substr(t.size() - 80);
}

// Where a key script ran out is named, so that its missing answer can be
// found: the prompt, the question or the pause that was waiting.
struct EndCase {
  // Becomes part of the test's name, so GoogleTest accepts only letters, digits and underscores
  // here, and it must be unique within the suite.
  const char* name;
  std::string keys;
  std::string where;
};

// GoogleTest finds this by its argument type and prints the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class InputEndsAt : public testing::TestWithParam<EndCase> {};

TEST_P(InputEndsAt, NamesWhereTheSessionWaited) {
  FakeConsole c(GetParam().keys);
  std::string where;
  EXPECT_EQ(RunSession(c, nullptr, nullptr, &where), SessionEnd::InputEnded);
  EXPECT_EQ(where, GetParam().where);
}

// Each script stops one answer short of the place it names. For the soft cap question, eight
// ENTERs pass the six projectile lines, the windscreen and the hood; "20" and "1" then lead to the
// Y or N that is missing.
INSTANTIATE_TEST_SUITE_P(
    Session, InputEndsAt,
    testing::Values(
        EndCase{"NoKeysAtAll", "", std::string("at the question \"") + kContinueRow + "\""},
        EndCase{"KeysDroppedAtTheQuestion", "x\n5", std::string("at the question \"") + kContinueRow + "\""},
        EndCase{"TheBeginInputsPause", "yyy", "at the pause \"==>> TYPE ANY CHARACTER TO BEGIN INPUTS\""},
        EndCase{"TheDiameterPrompt", "n", "at the prompt \"Projectile Diameter (Inches):\""},
        EndCase{"TheVelocityPrompt", "n" + std::string(10, '\n'),
                "at the prompt \"Striking Velocity (Ft/Sec) (3500 Maximum):\""},
        EndCase{"TheOutputsPause", "n" + std::string(11, '\n'),
                "at the pause \"==>> TYPE ANY CHARACTER TO PRINT OUTPUTS\""},
        EndCase{"TheAnotherRunQuestion", "n" + std::string(11, '\n') + "x",
                "at the question \">>>>**** ANOTHER RUN (Y or N)?\""},
        EndCase{"TheSoftCapQuestion", "n" + std::string(8, '\n') + "20\n1\n",
                "at the question \"Is AP Cap Soft/Tough = Under 350 Brinell Everywhere? (Y or N)\""}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// The end of input closes the entry "4.5" as ENTER would, and the dialogue moves on to the weight.
// Only the next read finds nothing left, hence InputEnded.
TEST(Session, LastLineWithoutNewlineIsStillAnEntry) {
  FakeConsole c("n4.5");
  EXPECT_EQ(RunSession(c), SessionEnd::InputEnded);
  EXPECT_NE(c.transcript().find("Projectile Diameter (Inches): 4.5\n\nWEIGHT CAN BE"), std::string::npos);
}

// How often a screen's first line appears in a transcript.
int Shown(const std::string& transcript, std::string_view screen_name) {
  for (const Screen& screen : AllScreens()) {
    if (screen.name != screen_name) continue;
    const std::string first = std::string(screen.lines.front()) + "\n";
    int n = 0;
    for (auto at = transcript.find(first); at != std::string::npos; at = transcript.find(first, at + 1)) ++n;
    return n;
  }
  ADD_FAILURE() << "no screen " << screen_name;
  return -1;
}

struct HelpCase {
  const char* name;
  std::string keys;  // after the first 'n' and up to the outputs pause
  std::vector<std::string_view> shown;
  std::vector<std::string_view> not_shown;
};

void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }

class HelpPlacement : public testing::TestWithParam<HelpCase> {};

TEST_P(HelpPlacement, ShowsEachScreenOnceAtItsPlace) {
  // The leading "n" skips the introduction; "x" releases the outputs pause and the last "n"
  // declines another run. A script with one line too many or too few puts these keys at the wrong
  // prompt.
  FakeConsole c("n" + GetParam().keys + "xn");
  ASSERT_EQ(RunSession(c), SessionEnd::Finished);
  for (auto name : GetParam().shown) EXPECT_EQ(Shown(c.transcript(), name), 1) << name;
  for (auto name : GetParam().not_shown) EXPECT_EQ(Shown(c.transcript(), name), 0) << name;
}

// Six projectile lines, then the coverings.
const std::string kPlate = std::string(6, '\n');
const std::vector<std::string_view> kCapScreens = {"HelpCapMult", "HelpDecapping", "HelpCapEffects",
                                                   "HelpShatterThickness", "HelpIntactCap"};

// Every script must match the prompts its own answers open. Without coverings five lines follow
// the projectile's six; a hood needs only four, since no cap is asked about, and a "y" at the
// intact cap question takes one ENTER more than an "n". Rejected entries such as "0" and "-2"
// repeat the prompt, yet the count of each help screen must stay at 1.
INSTANTIATE_TEST_SUITE_P(
    Dialogue, HelpPlacement,
    testing::Values(
        HelpCase{"NoWindscreen", kPlate + "\n\n\n\n\n",
                 {"HelpActualPlateThickness", "HelpVelocities"},
                 {"HelpWindscreenVariants", "HelpCapMult", "HelpCapEdge"}},
        HelpCase{"WindscreenWithRejectedMultiplier", kPlate + "5\n0\n-2\n\n\n\n\n\n",
                 {"HelpWindscreenVariants"}, {}},
        HelpCase{"HoodShowsNoCapScreen", kPlate + "\n5\n\n\n",
                 {"HelpActualPlateThickness", "HelpVelocities"},
                 {"HelpCapMult", "HelpDecapping", "HelpCapEffects", "HelpShatterThickness",
                  "HelpIntactCap", "HelpIntactMult", "HelpCapEdge"}},
        HelpCase{"SoftCapWithoutIntact", kPlate + "\n\n20\n1\ny\n\n\nn\n\n", kCapScreens,
                 {"HelpIntactMult", "HelpCapEdge"}},
        HelpCase{"SoftCapWithIntact", kPlate + "\n\n20\n1\ny\n\n\ny\n\n\n", kCapScreens,
                 {"HelpCapEdge"}},
        HelpCase{"HardCapRejectedEntriesRepeatOnlyPrompts",
                 kPlate + "\n\n20\n9\n1\nnn1\n\n0\n\n2\n\ny0\n\ny\n\n\n\n",
                 {"HelpCapMult", "HelpDecapping", "HelpCapEffects", "HelpShatterThickness",
                  "HelpIntactCap", "HelpIntactMult", "HelpCapEdge"},
                 {}}),
    [](const testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nbl
