// nbl-table's cells written row after row, each column keeping the text of
// its last value (the digits of a cell: number_cell_test).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "digits/number_form.h"
#include "table/columns.h"
#include "table/rows.h"

using namespace nbl::digits;

namespace nbl::table {
namespace {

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
    EXPECT_EQ(std::string(static_cast<const char*>(text), end), PlainFixed(x, 4));
  }
  Row empty;
  char text[2 * kMaxCell];
  EXPECT_EQ(cells.Write(text, vtn, empty), text);
}

}  // namespace
}  // namespace nbl::table
