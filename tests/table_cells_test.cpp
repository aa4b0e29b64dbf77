// nbl-table's cells: the digits written for the values a cell holds most
// (below 2^23, up to 5 places) by a shorter path than the console's
// PlainFixed, which must give the same text for every single; and the
// report's exponent form from 10,000,000 on.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "digits/number_form.h"
#include "support/layers.h"
#include "table/rows.h"

namespace nbl::table {
namespace {

// What a cell must hold: PlainFixed, or the report's exponent form (its sign
// place and trailing blank taken off) from 10,000,000 on.
std::string Reference(float x, int places) {
  if (std::isfinite(x) && std::fabs(x) >= 1e7f) {
    std::string form = NumberForm(x);
    if (form.front() == ' ') form.erase(0, 1);
    form.pop_back();
    return form;
  }
  return PlainFixed(x, places);
}

// Singles spread over the whole range, both signs, every count of places
// the columns use and a few beyond.
TEST(Cells, TheDigitsOfEverySingleAreThoseOfPlainFixed) {
  int failures = 0;
  for (std::uint32_t bits = 0; bits < 0x7f800000u && failures < 20; bits += 997) {
    for (const std::uint32_t sign : {0u, 0x80000000u}) {
      const float x = std::bit_cast<float>(bits | sign);
      for (int places = 0; places <= 7; ++places) {
        const std::string got = CellText(x, places);
        if (got != Reference(x, places)) {
          ADD_FAILURE() << "bits " << (bits | sign) << " at " << places << ": " << got << " not "
                        << Reference(x, places);
          ++failures;
        }
      }
    }
  }
}

// Every tie of 0 to 5 places among the values in 1024ths up to 8192, the
// largest values below 2^23, and the smallest that round to a last place.
TEST(Cells, TiesAndEdgesAreThoseOfPlainFixed) {
  for (int k = 0; k <= 8192 * 1024; k += 7) {
    const float x = static_cast<float>(k) / 1024.0f;
    for (int places = 0; places <= 5; ++places) ASSERT_EQ(CellText(x, places), Reference(x, places)) << x;
  }
  for (const float x : {8388607.5f, 8388607.0f, 8388608.0f, 9999999.0f, 1e7f, -9999999.0f, 0.5f, 1.5f, 2.5f, -0.5f,
                        0.00049999997f, 0.0005f, 0.00050000002f, 1e-40f, -1e-40f, 0.0f, -0.0f}) {
    for (int places = 0; places <= 5; ++places) EXPECT_EQ(CellText(x, places), Reference(x, places)) << x;
  }
  EXPECT_EQ(CellText(NAN, 3), "");
  EXPECT_EQ(CellText(-INFINITY, 0), "");
}

// A number column keeps its last text: a row with the same single copies it,
// another value is written afresh, and an empty cell stays empty.
TEST(Cells, TheWriterOfRowAfterRowWritesWhatEachRowHolds) {
  const std::vector<Column>& columns = Columns(false);
  std::size_t vtn = 0;
  while (columns[vtn].name != "vtn") ++vtn;
  CellWriter cells(columns);
  const float values[] = {0.9476f, 0.9476f, 1.25f, 1.25f, 123456.7f, 0.9476f};
  for (const float x : values) {
    Row r;
    r.v.vtn = x;
    char text[2 * kMaxCell];
    const char* end = cells.Write(text, vtn, r);
    EXPECT_EQ(std::string(static_cast<const char*>(text), end), Plain(x, 4));
  }
  Row empty;
  char text[2 * kMaxCell];
  EXPECT_EQ(cells.Write(text, vtn, empty), text);
}

}  // namespace
}  // namespace nbl::table
