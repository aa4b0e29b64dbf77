// nbl-table's cells: Plain works the rounding out in integers; it must give
// what printf's "%.*f" gives (the exact value, ties to even) for every single,
// with the trailing zeros and the point dropped.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "table/columns.h"
#include "table/rows.h"

namespace nbl::table {
namespace {

std::string ByPrintf(float x, int places) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", places, static_cast<double>(x));
  std::string s(buf);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

TEST(TablePlain, TiesGoToEven) {
  struct Case {
    float x;
    int places;
    const char* text;
  };
  const Case cases[] = {
      {0.5f, 0, "0"},        {1.5f, 0, "2"},      {2.5f, 0, "2"},     {-2.5f, 0, "-2"},
      {0.125f, 2, "0.12"},   {0.375f, 2, "0.38"}, {0.0625f, 3, "0.062"}, {1.0625f, 3, "1.062"},
      {0.03125f, 4, "0.0312"}, {-0.0001f, 3, "0"}, {-0.0f, 2, "0"},   {1583.0f, 0, "1583"},
      {0.9476f, 4, "0.9476"}, {21.5f, 1, "21.5"}, {16777216.0f, 0, "16777216"},
      {1e30f, 0, "1000000015047466219876688855040"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Plain(c.x, c.places), c.text) << c.x << " at " << c.places << " places";
  }
}

// Singles spread over the whole finite range, both signs, every place count
// a column uses.
TEST(TablePlain, SameAsPrintfOverTheSingleRange) {
  int checked = 0;
  for (std::uint32_t bits = 0; bits < 0x7f800000u; bits += 8191) {
    for (const std::uint32_t sign : {0u, 0x80000000u}) {
      const float x = std::bit_cast<float>(bits | sign);
      for (int places = 0; places <= 5; ++places) {
        const std::string got = Plain(x, places);
        const std::string want = ByPrintf(x, places);
        if (got != want) {
          ADD_FAILURE() << "bits " << (bits | sign) << " at " << places << " places: " << got << " not " << want;
          if (++checked > 20) return;
        }
      }
    }
  }
}

// Every single between 0 and 2048 in 256ths: the values
// tables print most, with every tie of 0 to 5 places among them.
TEST(TablePlain, SameAsPrintfForShortFractions) {
  for (int k = 0; k <= 2048 * 256; ++k) {
    const float x = static_cast<float>(k) / 256.0f;
    for (int places = 0; places <= 5; ++places) {
      ASSERT_EQ(Plain(x, places), ByPrintf(x, places)) << x << " at " << places << " places";
    }
  }
}

}  // namespace
}  // namespace nbl::table
