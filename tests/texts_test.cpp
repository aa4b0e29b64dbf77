// The title, introduction and help screens: their shape (line counts, blank
// lines, width, screen clears), the lines they must print word for word, and
// the facts each one has to state.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/fake_console.h"
#include "texts/screens.h"

using namespace nbl::console;
using namespace nbl::texts;

namespace nbl {
namespace {

// Where a word-for-word line must stand: at a fixed line index, right after the
// previous listed line, or anywhere after it.
struct Quoted {
  // kAt takes the line index as given, kNext takes the line straight after the previous entry's,
  // and kLater searches onward from there for an exact match.
  enum Where { kAt, kNext, kLater };
  Where where;
  // Zero-based and counting blank lines too. IntroPage2 has its first blank after 12 text lines,
  // so that blank is index 12 and the next text line is At(13, ...).
  int index;  // for kAt
  std::string_view text;
};

// These three keep the table in Cases() short. The 0 that Next and Later store as index is a
// filler: the switch in the shape test reads index for kAt alone.
Quoted At(int index, std::string_view text) { return {Quoted::kAt, index, text}; }
Quoted Next(std::string_view text) { return {Quoted::kNext, 0, text}; }
Quoted Later(std::string_view text) { return {Quoted::kLater, 0, text}; }

// What one screen must look like, written out apart from the screen itself. Both parameterized
// tests below take one of these, and the name ties it to an entry of AllScreens().
struct ScreenCase {
  std::string_view name;
  // Prints the screen. The stored lines are found separately by name, so a test can compare what
  // is printed with what is listed.
  void (*show)(Console&);
  bool clears_first;
  // Blank lines are included. IntroPage1 has 32 lines, of which one is blank, so 31 carry text.
  int lines;
  // Each blank line, given by the number of text lines before it.
  std::vector<int> blank_after_text_line;
  // The order matters, since Next and Later are measured from the entry before them. They have to
  // be listed from the top of the screen down.
  std::vector<Quoted> quoted;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScreenCase. Without it a failing case would be shown as the raw bytes of the struct instead of
// the screen's name.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

// Built anew at each call and returned by value. The views in it point at string literals, so
// copies made by ValuesIn stay valid for the whole run.
std::vector<ScreenCase> Cases() {
  return {
      {"TitleText", TitleText, false, 8, {},
       {At(0, " NAVY BALLISTIC LIMIT, ENERGY, EXIT ANGLE, & REMAINING VELOCITY FOR PROJECTILES")}},
      {"IntroPage1", IntroPage1, false, 32, {0},
       {At(1, "The current program assumes no projectile damage occurs.  The baseline M79 AP"),
        At(31, "*For this program, no plugs form, which sometimes makes Exit Velocity wrong.*")}},
      {"IntroPage2", IntroPage2, true, 26, {12, 15, 19, 21},
       {At(0, "**>>AP Cap is a solid steel crash helmet which covers at least the upper part"),
        At(13, "**>>Windscreen is a thin steel 'dunce cap' on projectile nose to streamline it"),
        At(17, "**>>Hood is a thin AP-Cap-like mild steel nose covering soldered to the nose"),
        At(25, "***FIRST UPDATE***: If projectile weighs under 1 lb, 5-decimal places allowed.")}},
      {"IntroPage3", IntroPage3, true, 36, {12, 13, 14, 28},
       {At(0, "AP Cap portion of program has two selectable caps (different at oblique hits):"),
        At(13, ">NOTE: NOSE HEIGHT VALUE FOR INTACT CAP EFFECT IGNORED -- USER SELECTS THIS<"),
        At(15, "'Hard' Cap has a Brinell Hardness >350 on face.  Hard Caps break, do not bend.")}},
      {"IntroPage4", IntroPage4, true, 37, {8, 22, 32},
       {At(0, "The 'True' NBL is the Striking Velocity that barely will allow complete shell"),
        Later("M79 AP Shot Base-First penetrations occur between the True NBL & NBL(N.F.) if:"),
        Next("  T/D <= 0.25 CALIBER & OB > 65 DEG"),
        Next("  T/D <= 0.1  CALIBER & OB > 67.5 DEG (Nose-First easier, so angle greater)"),
        Next("where 'T' = plate thickness, 'D' = projectile diameter, & 'OB' = Obliquity."),
        At(35, "Linear interpolation is used here to be compatible with all other nose shape"),
        At(36, "computation formulae.  Error is negligible.")}},
      {"HelpActualPlateThickness", HelpActualPlateThickness, false, 13, {2, 5},
       {At(0, ">>ACTUAL PLATE THICKNESS IN CALIBERS USED FOR NOSE-COVERING CALCULATIONS<<"),
        At(1, "**ALL PLATE THICKNESSES IN ANY UNITS ROUNDED TO 3 DECIMAL PLACES AFTER ENTRY**")}},
      {"HelpWindscreenVariants", HelpWindscreenVariants, false, 11, {},
       {At(0, "THERE ARE SOME VARIATIONS TO SIMPLE WINDSCREEN DESIGN FOR SEVERAL PROJECTILES."),
        At(7, "***NUMBER IN PARENTHESIS IS THE WINDSCREEN EFFECTS MULTIPLIER (BEST GUESS)***"),
        At(8, "  ***THIS IS SEPARATE FROM THE WINDSCREEN PERCENTAGE WEIGHT ADJUSTMENT***"),
        At(9, "NOTE:  PLATES (<0.03 CALIBER + WSMULT>0.75) OR (<0.015 CALIBER + WSMULT>0.4) DO"),
        At(10, "NOT DAMAGE WINDSCREEN, SO IT MERELY BECOMES NEW NOSE (NO WS/HOOD/CAP EFFECTS).")}},
      {"HelpCapMult", HelpCapMult, false, 12, {},
       {At(0, "THE CHANGES IN THE SHATTERED CAP EFFECT WITH CHANGING CAP PERCENTAGE WEIGHT"),
        Later("        SHATTERED CAP EFFECT = (%CAP/N)*CAPMULT*(CAP # TABLE OB VALUE)"),
        Later("    **UNNOTCHED** MODERATE HARDNESS CAPS (MOST HARD CAPS)   -- CAPMULT = 0.6"),
        Next("    **NOTCHED** HARD CAPS & FACE HARDNESS>=600 BRINELL CAPS -- CAPMULT = 0.75"),
        Next("    **SOFT**    CAPS (INCLUDES WWI-ERA 'TOUGH' CAPS)        -- CAPMULT = 0.5")}},
      {"HelpDecapping", HelpDecapping, false, 25, {23},
       {At(0, "THE PLATE THICKNESS TO DECAP A CAPPED AP/SAP PROJECTILE IN DR. VELKORN'S REPORTS"),
        At(24, "NOTE: **ALWAYS USE ACTUAL IRON OR STEEL PLATE THICKNESS -- NEVER ADJUSTED**")}},
      {"HelpCapEffects", HelpCapEffects, false, 12, {4},
       {At(0, "OTHER AP CAP EFFECTS REDUCE PENETRATION ABILITY OF PROJECTILE WHEN THEY OCCUR.")}},
      {"HelpShatterThickness", HelpShatterThickness, false, 21, {16},
       {At(0, "DR. VELKORN USED A FIXED LINEAR DROP IN SHATTER PLATE THICKNESS WITH OBLIQUITY"),
        Later("           TMK35SHAT = 0.66 - (0.18)*(OB/45) CAL"),
        Later("           TMK35SHAT = 0.44 - 0.002*(OB' - 55) CAL  (OB' = 65 MAXIMUM)"),
        Later("FOR THE 76mm M62 (CAP #2), MULTIPLY THESE VALUES BY 0.8 (= 0.528 CAL @ NORMAL)."),
        At(17, ">>>>NOTE: THE TEST DATA FOR A PROJECTILE THAT I HAVE GIVES SHATTER THICKNESS")}},
      {"HelpIntactCap", HelpIntactCap, false, 11, {},
       {At(0, "IF TYPE 1 CAP & PLATE 0.0805 CALIBER OR THICKER OR TYPE 2 CAP & PLATE 0.1605")}},
      {"HelpIntactMult", HelpIntactMult, false, 9, {},
       {At(0, "THE FOLLOWING IS ONLY USED IF THE INTACT CAP EFFECT (TILTED CAP) IS SELECTED.")}},
      {"HelpCapEdge", HelpCapEdge, false, 33, {},
       {At(0, "THE CAP EDGE EFFECT IS THE THIRD AP CAP EFFECT THAT CHANGES THE NBL IF IT IS"),
        Later("           50 DEG -- 0.5   55 DEG -- 0.35   60 DEG -- 0.25   65 DEG -- 0.185"),
        Next("           70 DEG -- 0.15  75 DEG -- 0.125  80 DEG -- 0.106 (EXTRAPOLATED)")}},
      {"HelpVelocities", HelpVelocities, false, 6, {1},
       {At(0, "*ALL VELOCITY ENTRIES IN WHOLE NUMBERS ONLY TO PREVENT ROUNDING ERRORS*"),
        At(2, "IF M79 NOSE SHAPE NOT CORRECT, INPUT BARE-NOSED NBL FROM ANOTHER SOURCE."),
        At(3, "INPUT ZERO OR LESS TO USE M79 CALCULATION AS BASE-LINE BARE-NOSED NBL."),
        At(4, "PROGRAM WILL ADJUST VALUE FOR AP CAP/HOOD/WINDSCREEN AS DESIRED BY USER."),
        At(5, "USER NBL IS ALWAYS NOSE-FIRST HERE (NO DATA FOR BASE-FIRST ADJUSTMENT).")}},
  };
}

// Gives the first entry with that name, or null if there is none, which is why callers assert on
// the result before using it. The pointer leads into what AllScreens() hands out, so that storage
// has to outlive the call.
const Screen* FindScreen(std::string_view name) {
  for (const Screen& s : AllScreens()) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

// Every screen's text joined into one string, runs of blanks made single, so
// that a fact can be found across a line break.
std::string Prose(const Screen& screen) {
  std::string text;
  for (std::string_view line : screen.lines) {
    for (char ch : line) {
      // Drops a blank at the very start or after another blank, so indented and column-aligned
      // text reads as plain prose.
      if (ch == ' ' && (text.empty() || text.back() == ' ')) continue;
      text += ch;
    }
    // The line break becomes one blank. The lines "a  b" and " c" give "a b c ". An empty line
    // adds nothing, because the text already ends in a blank or is still empty.
    if (!text.empty() && text.back() != ' ') text += ' ';
  }
  return text;
}

// Holds no state of its own. It only carries the ScreenCase, so that both TEST_P bodies run once
// for each screen in Cases().
class ScreenShape : public ::testing::TestWithParam<ScreenCase> {};

// Checks the stored lines alone, with no console involved. The next test then compares the printed
// rows with these same lines.
TEST_P(ScreenShape, HasItsLinesBlanksWidthAndQuotedLines) {
  const ScreenCase& want = GetParam();
  const Screen* screen = FindScreen(want.name);
  ASSERT_NE(screen, nullptr) << want.name;
  const auto& lines = screen->lines;

  EXPECT_EQ(screen->clears_first, want.clears_first);
  // Stops the test on a wrong count, since the blank positions and fixed indices checked below
  // would then mostly be off and only repeat the same fault.
  ASSERT_EQ(static_cast<int>(lines.size()), want.lines);

  std::vector<int> blank_after;
  int text_lines = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The limit is the 80 columns of the screen. size() counts bytes, so it equals the columns
    // only while the texts are plain ASCII.
    EXPECT_LE(lines[i].size(), 80u) << "line " << i << ": " << lines[i];
    if (lines[i].empty()) {
      // Records how many text lines came before, not the line's own index. In IntroPage3 the
      // blanks at indices 12, 14 and 16 are recorded as 12, 13 and 14. Two blanks in a row would
      // record the same number twice.
      blank_after.push_back(text_lines);
    } else {
      ++text_lines;
      // A line of blanks only would show as a blank line that is not the empty text.
      EXPECT_NE(lines[i].find_first_not_of(' '), std::string_view::npos) << "line " << i;
    }
  }
  EXPECT_EQ(blank_after, want.blank_after_text_line);

  int previous = -1;
  for (const Quoted& q : want.quoted) {
    // Remains -1 when a Later line is nowhere to be found, which the assertion after the switch
    // reports.
    int found = -1;
    switch (q.where) {
      case Quoted::kAt:
        found = q.index;
        break;
      case Quoted::kNext:
        found = previous + 1;
        break;
      case Quoted::kLater:
        // Takes the first line below the previous entry that is equal as a whole, indentation
        // included. A line that merely contains the text does not count.
        for (int i = previous + 1; i < static_cast<int>(lines.size()); ++i) {
          if (lines[static_cast<std::size_t>(i)] == q.text) {
            found = i;
            break;
          }
        }
        break;
    }
    // Both range checks must be assertions: a found of -1 cast to std::size_t would be a huge
    // index, and kAt or kNext can point past the last line.
    ASSERT_GE(found, 0) << "not found after line " << previous << ": " << q.text;
    ASSERT_LT(found, static_cast<int>(lines.size())) << q.text;
    // This is the real comparison for kAt and kNext. For kLater it holds already, because the
    // search matched the same text.
    EXPECT_EQ(lines[static_cast<std::size_t>(found)], q.text) << "line " << found;
    previous = found;
  }
}

// Runs the printing function on a fake console and compares the resulting rows with the stored
// lines. Pages that clear are read from the top, help screens from the cursor upward.
TEST_P(ScreenShape, PrintsItsLinesOnTheScreenAndLeavesRoomForTheQuestion) {
  const ScreenCase& want = GetParam();
  const Screen* screen = FindScreen(want.name);
  ASSERT_NE(screen, nullptr);

  FakeConsole c;
  // A screen full of earlier output, with the cursor on the last row: a page
  // that clears starts at the top, a help screen scrolls up with the dialogue.
  for (int i = 0; i < 43; ++i) c.PrintLine("earlier dialogue");
  // Only the difference from this count is tested, so clears made before the screen is shown do
  // not matter.
  const int clears_before = c.screen().clears();
  want.show(c);
  const int rows = want.lines;

  VirtualScreen& s = c.screen();
  if (want.clears_first) {
    EXPECT_EQ(s.clears(), clears_before + 1);
    // The page and the driver's blank line and one-line question fit unscrolled.
    c.PrintLine();
    // Printed without a line end, as a prompt is. The longest clearing page has 37 lines, so with
    // the blank line and this question 39 of the 43 rows are used.
    c.PrintText("CONTINUE INTRODUCTION?  Type 'Y' to continue or 'N' to begin inputs: ");
    EXPECT_EQ(c.screen().scrolled_since_clear(), 0);
    for (int r = 0; r < rows; ++r) {
      // The rows are read after the question was printed, so line r is still at row r only because
      // nothing has scrolled.
      EXPECT_EQ(c.screen().Row(r), screen->lines[static_cast<std::size_t>(r)]) << "row " << r;
    }
  } else {
    EXPECT_EQ(s.clears(), clears_before);
    // The help text is the last `rows` rows above the cursor, one row per line
    // (a line of exactly 80 columns takes one row, not two).
    ASSERT_EQ(s.cursor_row(), 42);
    ASSERT_EQ(s.cursor_column(), 0);
    for (int r = 0; r < rows; ++r) {
      // For TitleText, with 8 lines, this reads rows 34 to 41.
      EXPECT_EQ(s.Row(42 - rows + r), screen->lines[static_cast<std::size_t>(r)]) << "row " << r;
    }
    // The old dialogue must stand directly above the help text, so the function printed no extra
    // line before it. For the longest help screen, of 33 lines, this is row 8.
    EXPECT_EQ(s.Row(42 - rows - 1), "earlier dialogue");
    // With a blank line and a question after it the screen still fits on a
    // freshly cleared 43-line screen.
    FakeConsole fresh;
    // Sets the starting point from which scrolled_since_clear() counts. The 33 lines of
    // HelpCapEdge, a blank line and the question take 35 rows.
    fresh.ClearScreen();
    want.show(fresh);
    fresh.PrintLine();
    fresh.PrintText("Question: ");
    EXPECT_EQ(fresh.screen().scrolled_since_clear(), 0);
  }
}

// The lambda names the runs after their screens. GoogleTest accepts only unique names of letters,
// digits and underscores here, so a name in Cases() may hold no blanks or hyphens.
INSTANTIATE_TEST_SUITE_P(AllScreens, ScreenShape, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Equal sizes together with exactly one match per case pair the two lists off. A screen added to
// AllScreens() without a row in Cases() fails here.
TEST(Screens, EveryScreenIsListedOnceAndTested) {
  const auto cases = Cases();
  ASSERT_EQ(AllScreens().size(), cases.size());
  for (const ScreenCase& want : cases) {
    int seen = 0;
    // The comparison binds tighter than +=, so this adds 1 for a match and 0 otherwise.
    for (const Screen& s : AllScreens()) seen += s.name == want.name;
    EXPECT_EQ(seen, 1) << want.name;
  }
}

// The title's 8 lines take rows 0 to 7. The page's 32 follow in rows 8 to 39, beginning with its
// blank line, which leaves the cursor on row 40.
TEST(Screens, TitleAndFirstPageFillTheFirst40RowsOfOneScreen) {
  FakeConsole c;
  c.ClearScreen();
  TitleText(c);
  IntroPage1(c);
  EXPECT_EQ(c.screen().cursor_row(), 40);
  EXPECT_EQ(c.screen().Row(0),
            " NAVY BALLISTIC LIMIT, ENERGY, EXIT ANGLE, & REMAINING VELOCITY FOR PROJECTILES");
  EXPECT_EQ(c.screen().Row(8), "");
  EXPECT_EQ(c.screen().Row(9),
            "The current program assumes no projectile damage occurs.  The baseline M79 AP");
  EXPECT_EQ(c.screen().Row(39),
            "*For this program, no plugs form, which sometimes makes Exit Velocity wrong.*");
  // The driver's blank line and question, answered, still leave the title on top.
  c.PrintLine();
  c.PrintText("CONTINUE INTRODUCTION?  Type 'Y' to continue or 'N' to begin inputs: ");
  // Ending this line moves the cursor from row 41 to row 42, the last one. One more line end would
  // scroll the title's first line away.
  c.PrintLine("Yes");
  EXPECT_EQ(c.screen().scrolled_since_clear(), 0);
  // The one clear is the test's own at the start, so neither the title nor the first page clears
  // the screen.
  EXPECT_EQ(c.screen().clears(), 1);
}

TEST(Screens, TitleEndsWithAnIndentedCreditNamingTheProgramAndItsVersion) {
  const Screen* title = FindScreen("TitleText");
  ASSERT_NE(title, nullptr);
  const std::string_view credit = title->lines.back();
  EXPECT_EQ(credit.front(), ' ');
  EXPECT_NE(credit.find("nbl"), std::string_view::npos) << credit;
  EXPECT_NE(credit.find(NBL_VERSION), std::string_view::npos) << credit;
  // An empty version would be found in any text, so the search above proves something only
  // together with this check.
  EXPECT_GT(std::string_view(NBL_VERSION).size(), 0u);
}

TEST(Screens, WindscreenVariantsEndWithTheirMultiplierAtTheRightMargin) {
  const Screen* s = FindScreen("HelpWindscreenVariants");
  ASSERT_NE(s, nullptr);
  const std::string_view multipliers[] = {"(0.5-1)", "(0.33)", "(0.1 IF OB>45)", "(0.33)",
                                          "(0.05)"};
  for (int n = 0; n < 5; ++n) {
    const std::string_view line = s->lines[static_cast<std::size_t>(2 + n)];
    EXPECT_EQ(line.front(), '1' + n) << line;
    EXPECT_EQ(line.size(), 80u) << line;
    EXPECT_TRUE(line.ends_with(multipliers[n])) << line;
  }
}

// Numbers and rules each screen must state.
TEST(Screens, StateTheirKeyFacts) {
  struct Facts {
    std::string_view screen;
    // Searched for as exact, case-sensitive pieces of Prose(). They must be written with single
    // blanks, even where the screen has several blanks or a line break.
    std::vector<std::string_view> facts;
  };
  // HelpVelocities has no row because its five text lines are all quoted word for word in Cases().
  const Facts table[] = {
      {"TitleText",
       {"15-LB", "76mm", "M79", "1.667-CALIBER", "'CRH'", "5 INCHES", "CLASS 'B'", "115,000",
        "225 BRINELL", "1.00", "25%", "HOOD", "WINDSCREEN"}},
      {"IntroPage1",
       {"single-circular-arc", "15 degrees", "[(1.5*X)-0.5]", "X/2", "0.5 caliber", "'petals'",
        "'Base Through'", "80%", "45 degrees"}},
      {"IntroPage2", {"Mark 27", "MOD 7", "105 lb", "5.2%", "5.1%", "base-fuzed", "dye bag"}},
      {"IntroPage3",
       {"20%", "515 Brinell", "Mark 35", "0.0805", "'Type 1'", "130-lb", "2.9%", "40-75",
        "0.866", "13.9%", "494 Brinell", "M62", "'Type 2'", "0.1605", "15.44-lb", "2.5%",
        "below 50 degrees", "below 65 degrees", "350 Brinell", "30 degrees", "25%",
        "1909", "1930", "6 inches", "0.5%", "0.6%", "600 Brinell", "0.75%"}},
      {"IntroPage4",
       {"45 degrees", "'Normal'", "'surfs'", "NBL(N.F.)", "quality factor", "Exit Angle (EX)",
        "Remaining Velocity (VR)", "(yaw/tilt)"}},
      {"HelpActualPlateThickness", {"0.03 CALIBER", "CRUSHING", "MORE ROUNDED"}},
      {"HelpWindscreenVariants", {"'L/4.4'", "88/91/1", "('K')", "ONE-PIECE STEEL"}},
      {"HelpCapMult", {"20 FOR CAP #1", "13.9 FOR CAP #2", "FOR NOTHING ELSE"}},
      {"HelpDecapping",
       {"INDEPENDENT OF OBLIQUITY", "0.0805 CALIBER", "0.23-CALIBER", "1944", "16-INCH",
        "RUBBER CEMENT", "0.1605 CALIBER", "'TYPE 1'", "'TYPE 2'", "0.25-CALIBER",
        "30 DEGREES", "BETWEEN 0.25 AND 0.33 CALIBER"}},
      {"HelpCapEffects", {"MOD 9 & 10", "40%", "= 1.4", "BELOW 50 DEG", "BELOW 65 DEG"}},
      {"HelpShatterThickness",
       {"55 DEGREES", "65 DEGREES", "0.66 CALIBER", "0.44 CALIBER", "0.42 CALIBER",
        "0.66 DOWN TO 0.38", "0.33", "BEST-FIT STRAIGHT LINE"}},
      {"HelpIntactCap", {"0.866 CALIBER", "1-CRH", "MK 35 MOD 5", "'Y'", "'NO'", "OF 1"}},
      {"HelpIntactMult", {"BETWEEN 40 AND 75 DEGREES", "DEFAULT 1", "VANISHES"}},
      {"HelpCapEdge",
       {"(1)", "(2)", "(3)", "(4)", "(5)", "(6)", "(7)", "50-DEGREE", "100-DEGREE",
        "133-135 DEGREES", "12%", "90 DEGREES", "45 DEGREES", "50 DEGREES", "(% EL/25)",
        "BELOW 25%", "WOOD PLANE", "LINEAR INTERPOLATION"}},
  };
  for (const Facts& f : table) {
    const Screen* s = FindScreen(f.screen);
    ASSERT_NE(s, nullptr) << f.screen;
    const std::string prose = Prose(*s);
    for (std::string_view fact : f.facts) {
      // An expectation rather than an assertion, so one run lists all the facts that are lacking.
      EXPECT_NE(prose.find(fact), std::string::npos) << f.screen << " lacks " << fact;
    }
  }
}

}  // namespace
}  // namespace nbl
