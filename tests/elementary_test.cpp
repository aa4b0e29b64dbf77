// The model's elementary functions give the correctly rounded single, so that
// its results are the same whatever C library the program is built with.
//
// The arguments are ones where the float functions of glibc 2.36 (sinf, cosf,
// atanf, logf, powf) return the neighbouring single; the expected bits are
// the correctly rounded singles, worked out with MPFR. The second table runs
// the model itself at inputs where a quantity it stores came out one unit in
// the last place off when it used those float functions.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>

#include "model/elementary.h"
#include "model/model.h"
#include "model_fixture.h"

using namespace nbl::state;
using namespace nbl::model;

namespace nbl {
namespace {

using testing::StateFor;

enum Function { SIN, COS, ATAN, LOG, POW };

float Evaluate(Function f, float x, float y) {
  switch (f) {
    case SIN: return Sin(x);
    case COS: return Cos(x);
    case ATAN: return Atan(x);
    case LOG: return Log(x);
    case POW: return Pow(x, y);
  }
  return 0.0f;
}

TEST(Elementary, CorrectlyRoundedWhereTheLibraryFloatFunctionsAreNot) {
  struct {
    Function f;
    float x;
    float y;  // the exponent, for POW
    std::uint32_t bits;
  } cases[] = {
      // Sine over the arguments of the sine correction and the obliquity.
      {SIN, 0x1.9999b2p-4f, 0.0f, 0x3dcc7582},  // 0.100000091 -> 0.0998335034
      {SIN, 0x1.99ef9p-1f, 0.0f, 0x3f37c296},   // 0.800655842 -> 0.717812896
      {SIN, 0x1.4ccf3cp+0f, 0.0f, 0x3f76ac66},  // 1.30003715 -> 0.963568091
      {SIN, 0x1.599a5p+1f, 0.0f, 0x3edacef6},   // 2.70002174 -> 0.427360237
      {SIN, 0x1.59d652p+1f, 0.0f, 0x3ed9f5dc},  // 2.70185304 -> 0.425703883
      // Cosine over 0 to 80 degrees in radians.
      {COS, 0x1.47c97ap-4f, 0.0f, 0x3f7f2e42},  // 0.0800261274 -> 0.996799588
      {COS, 0x1.66a7d8p-1f, 0.0f, 0x3f43b79d},  // 0.700499296 -> 0.764520466
      {COS, 0x1.e666ccp-1f, 0.0f, 0x3f14e906},  // 0.950003028 -> 0.581680655
      {COS, 0x1.0cccdcp+0f, 0.0f, 0x3efec188},  // 1.05000091 -> 0.497570276
      {COS, 0x1.5999c4p+0f, 0.0f, 0x3e6042a4},  // 1.35000253 -> 0.219004214
      // Arc tangent of the deflection's tangent.
      {ATAN, 0x1.47d8cep-6f, 0.0f, 0x3ca3e6cd},  // 0.0200101864 -> 0.0200075153
      {ATAN, 0x1.0a403p-3f, 0.0f, 0x3e046205},   // 0.13000524 -> 0.129280165
      {ATAN, 0x1.001b5ep-1f, 0.0f, 0x3eed791d},  // 0.500208795 -> 0.463814646
      {ATAN, 0x1.cccd16p-1f, 0.0f, 0x3f3b99d9},  // 0.900002182 -> 0.732816279
      // Natural logarithm of D/3, small to large projectiles.
      {LOG, 0x1.47b00ep-7f, 0.0f, 0xc0935d5c},  // 0.0100002354 -> -4.60514641
      {LOG, 0x1.199a7ap-1f, 0.0f, 0xbf190b0c},  // 0.550006688 -> -0.597824812
      {LOG, 0x1.4cd816p+0f, 0.0f, 0x3e8665f9},  // 1.30017221 -> 0.26249674
      {LOG, 0x1.4008c2p+2f, 0.0f, 0x3fce0590},  // 5.00053453 -> 1.60954475
      {LOG, 0x1.3065bp+8f, 0.0f, 0x40b6fc96},   // 304.397217 -> 5.71833324
      // Power: the M79 law's T/D to the exponents of its ranges.
      {POW, 0x1.47b07p-6f, 0.4336513f, 0x3e3bbc19},  // 0.0200005621 -> 0.183334723
      {POW, 0x1.ebc618p-5f, 0.7166931f, 0x3e0862d6},  // 0.0600309819 -> 0.133189529
      {POW, 0x1.33e93ep-2f, 0.9713125f, 0x3e9f5af7},  // 0.300694436 -> 0.311240882
      {POW, 0x1.ce1ecep-1f, 0.619609f, 0x3f703f41},   // 0.902578771 -> 0.938465178
      {POW, 0x1.c0028cp+1f, 0.609576f, 0x40095a3f},   // 3.50007772 -> 2.14613318
  };
  for (const auto& c : cases) {
    const float r = Evaluate(c.f, c.x, c.y);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(r), c.bits)
        << "function " << c.f << " at " << std::hexfloat << c.x << " (" << c.y << "): " << r;
  }
}

TEST(Elementary, TheModelQuantitiesMadeWithThem) {
  struct {
    const char* name;
    std::function<float()> run;
    std::uint32_t bits;
  } cases[] = {
      {"COSOB at OB 4.503 (cosine)", [] { return StateFor({.OB = 4.503f}).COSOB; }, 0x3f7f35b4},
      {"SCALE at D 1.663 (logarithm)", [] { return StateFor({.D = 1.663f, .WT = 1.0f, .T = 1.0f}).SCALE; },
       0x3f818066},
      {"SINFAC at D 0.381, T 0.017 (sine)",
       [] {
         RunState s = StateFor({.D = 0.381f, .WT = 0.01f, .T = 0.017f});
         M79RangeLookup(s);
         return s.SINFAC;
       },
       0x3f7dd205},
      {"M79NBL at T 2.743 (power)",
       [] {
         RunState s = StateFor({.T = 2.743f});
         BaselineLimit(s);
         return s.M79NBL;
       },
       0x44bb334f},
      {"ENBLRAW at OB 54.889 (sine)",
       [] {
         RunState s = StateFor({.OB = 54.889f});
         s.TNRAW = 2000.0f;
         s.TN = 2000.0f;
         EnergyLimit(s);
         return s.ENBLRAW;
       },
       0x44f3626e},
      {"DEF at OB 2.806 (sine)",
       [] {
         RunState s = StateFor({.OB = 2.806f});
         s.V = 2000.0f;
         s.VREF = 1500.0f;
         ExitAngles(s);
         return s.DEF;
       },
       0x3f72dc68},
      {"DEF at OB 5.989 (arc tangent)",
       [] {
         RunState s = StateFor({.OB = 5.989f});
         s.V = 2000.0f;
         s.VREF = 1500.0f;
         ExitAngles(s);
         return s.DEF;
       },
       0x4000eed4},
      {"VR at DEF 4.503 (cosine)",
       [] {
         RunState s = StateFor({});
         s.V = 2000.0f;
         s.VREF = 1500.0f;
         s.PENWT = s.WT;
         s.DEF = 4.503f;
         RemainingVelocity(s);
         return s.VR;
       },
       0x44a4d959},
  };
  for (const auto& c : cases) {
    const float r = c.run();
    EXPECT_EQ(std::bit_cast<std::uint32_t>(r), c.bits) << c.name << ": " << r;
  }
}

}  // namespace
}  // namespace nbl
