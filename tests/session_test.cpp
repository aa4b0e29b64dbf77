// Whole sessions in-process on the in-memory console: what the user sees on
// the 80x43 screen at each question, and how a session ends.
#include <string>

#include <gtest/gtest.h>

#include "app/driver.h"
#include "console/fake_console.h"

namespace nbl {
namespace {

constexpr const char* kContinue =
    "CONTINUE INTRODUCTION?  Type 'Y' to continue or 'N' to begin inputs: ";
// The same as a screen row shows it, without the trailing blank.
constexpr const char* kContinueRow =
    "CONTINUE INTRODUCTION?  Type 'Y' to continue or 'N' to begin inputs:";

// ENTER at every prompt of a bare run, the outputs pause key.
const std::string kBareRun = std::string(11, '\n') + "x";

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
  EXPECT_TRUE(checked);
}

TEST(Session, NoAtFirstQuestionGoesStraightToInputs) {
  FakeConsole c("n" + kBareRun + "n");
  ASSERT_EQ(RunSession(c), SessionEnd::Finished);
  const std::string& t = c.transcript();
  EXPECT_EQ(t.find("==>> TYPE ANY CHARACTER TO BEGIN INPUTS"), std::string::npos);
  EXPECT_NE(t.find(std::string(kContinue) + "No\n\fBEGIN INPUTS:\n"), std::string::npos);
}

TEST(Session, AnotherRunStartsAtTheDiameterPromptAndKeepsValues) {
  FakeConsole c("n" + std::string("6\n") + std::string(10, '\n') + "x" + "y" + kBareRun + "n");
  ASSERT_EQ(RunSession(c), SessionEnd::Finished);
  const std::string& t = c.transcript();
  EXPECT_NE(t.find(">>>>**** ANOTHER RUN (Y or N)? Yes\n\fProjectile Diameter (Inches): \n"
                   "Projectile Diameter Used is 6 inches\n"),
            std::string::npos);
  // The report stays on screen after the final No.
  EXPECT_EQ(c.screen().Row(c.screen().cursor_row() - 1), ">>>>**** ANOTHER RUN (Y or N)? No");
}

TEST(Session, KeysOtherThanYesOrNoAreDroppedAtTheAnotherRunQuestion) {
  FakeConsole c("n" + kBareRun + "\n\x1b[Aq5n");
  ASSERT_EQ(RunSession(c), SessionEnd::Finished);
  const std::string& t = c.transcript();
  EXPECT_TRUE(t.ends_with("\n>>>>**** ANOTHER RUN (Y or N)? No\n")) << t.substr(t.size() - 80);
}

TEST(Session, InputEndingEarlyIsReportedAndEndsTheOpenLine) {
  FakeConsole c("n4.5\n");
  EXPECT_EQ(RunSession(c), SessionEnd::InputEnded);
  const std::string& t = c.transcript();
  EXPECT_TRUE(t.ends_with("\n\nProjectile Total Weight (Pounds): \n")) << t.substr(t.size() - 80);
}

TEST(Session, LastLineWithoutNewlineIsStillAnEntry) {
  FakeConsole c("n4.5");
  EXPECT_EQ(RunSession(c), SessionEnd::InputEnded);
  EXPECT_NE(c.transcript().find("Projectile Diameter (Inches): 4.5\n\nWEIGHT CAN BE"), std::string::npos);
}

}  // namespace
}  // namespace nbl
