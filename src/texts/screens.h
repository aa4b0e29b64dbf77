#pragma once
// The title, introduction and input help screens. The lines are data
// (screens.cpp); the operations below only print them.
#include <span>
#include <string_view>

#include "console/console.h"

namespace nbl::texts {

using namespace nbl::console;

struct Screen {
  std::string_view name;
  bool clears_first;                       // ClearScreen before the lines
  std::span<const std::string_view> lines;  // each printed with PrintLine
};

// Every screen, for tests and tools.
std::span<const Screen> AllScreens();

void PrintScreen(Console& c, const Screen& screen);

void TitleText(Console& c);
void IntroPage1(Console& c);
void IntroPage2(Console& c);
void IntroPage3(Console& c);
void IntroPage4(Console& c);

void HelpActualPlateThickness(Console& c);
void HelpWindscreenVariants(Console& c);
void HelpCapMult(Console& c);
void HelpDecapping(Console& c);
void HelpCapEffects(Console& c);
void HelpShatterThickness(Console& c);
void HelpIntactCap(Console& c);
void HelpIntactMult(Console& c);
void HelpCapEdge(Console& c);
void HelpVelocities(Console& c);

}  // namespace nbl::texts
