#pragma once
// The title, introduction and input help screens. The lines are data
// (screens.cpp); the operations below only print them.
#include <span>
#include <string_view>

#include "console/console.h"

namespace nbl::texts {

struct Screen {
  std::string_view name;
  bool clears_first;                       // ClearScreen before the lines
  std::span<const std::string_view> lines;  // each printed with PrintLine
};

// Every screen, for tests and tools.
std::span<const Screen> AllScreens();

void PrintScreen(console::Console& c, const Screen& screen);

void TitleText(console::Console& c);
void IntroPage1(console::Console& c);
void IntroPage2(console::Console& c);
void IntroPage3(console::Console& c);
void IntroPage4(console::Console& c);

void HelpActualPlateThickness(console::Console& c);
void HelpWindscreenVariants(console::Console& c);
void HelpCapMult(console::Console& c);
void HelpDecapping(console::Console& c);
void HelpCapEffects(console::Console& c);
void HelpShatterThickness(console::Console& c);
void HelpIntactCap(console::Console& c);
void HelpIntactMult(console::Console& c);
void HelpCapEdge(console::Console& c);
void HelpVelocities(console::Console& c);

}  // namespace nbl::texts
