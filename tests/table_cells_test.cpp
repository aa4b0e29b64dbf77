// nbl-table's cells written row after row, each column keeping the text of
// its last value (the digits of a cell: number_cell_test).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "digits/number_form.h"
#include "table/columns.h"
#include "table/rows.h"
#include "table/run.h"
#include "table/writers.h"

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

// The table of a request as CSV, the file "guns.csv" holding `file`.
std::string Csv(std::vector<std::string> args, unsigned jobs, const std::string& file = {}) {
  args.push_back("--jobs");
  args.push_back(std::to_string(jobs));
  std::ostringstream out, err;
  StreamOutput o(out);
  RunOptions options;
  options.read = [&](const std::string&) { return file; };
  EXPECT_EQ(RunTable(args, o, err, options), 0) << err.str();
  return out.str();
}

// The same, each line made afresh from its row's cells.
std::string CellByCell(const std::vector<std::string>& args, const std::string& file = {}) {
  const Request r = ParseArguments(args, [&](const std::string&) { return file; });
  const std::vector<Column> columns = OutputColumns(r);
  std::string text;
  for (std::size_t i = 0; i < columns.size(); ++i) text += (i ? "," : "") + std::string(columns[i].name);
  text += "\n";
  RowCursor cursor(r);
  RowEvaluator evaluator(r.solve_plate, r.keep_going);
  do {
    const Row& row = evaluator.Evaluate(cursor.entries(), cursor.changed());
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i) text += ',';
      char cell[8 * kMaxCell + 4096];
      const std::string c = columns[i].Cell(row);
      text += columns[i].IsText() ? std::string(cell, CsvText(cell, c)) : c;
    }
    text += '\n';
  } while (cursor.Next());
  return text;
}

// A CSV line is made from the line before it where their cells are the same:
// every line is still its own row's cells, whatever changed from the row
// before (a number's length, an answer, a fate, the verdict, a fault, a
// name), across the blocks of several threads, and with text cells that
// need quotes.
TEST(Cells, EachCsvLineIsItsRowsCellsWhateverTheRowBefore) {
  const std::string guns =
      "name,diameter,weight,plate,cap,cap_type,edge_effect\n"
      "\"8-inch, capped\",8,260,2,20,1,yes\n"
      "\"8-inch, capped\",8,260,2,20,1,yes\n"
      "\"bare \"\"shot\"\"\",3,15,20,,,\n"
      "16-inch,16,2700,10,10,1,no\n";
  const std::vector<std::vector<std::string>> calls = {
      {"--obliquity", "0:80:5", "--velocity", "500:3500:250", "--plate", "0.5,3,9.5"},
      {"--cap", "0,10", "--cap-type", "1", "--hood", "0", "--edge-effect", "--obliquity", "45:60:5", "--velocity",
       "999,1000,1001,3500"},
      {"--windscreen", "0,5", "--hood", "0,5", "--plate", "0.01,0.2,2", "--velocity", "1800"},
      {"--diameter", "3,1", "--plate", "2,7,3", "--velocity", "900,1800", "--keep-going"},
      {"--obliquity", "0,60", "--velocity", "1000,2500", "--solve", "plate"},
      {"--impacts", "guns.csv", "--obliquity", "0,55", "--velocity", "1500,2500", "--keep-going"},
      {"--impacts", "guns.csv", "--velocity", "1200:2400:600", "--keep-going", "--units", "metric"},
  };
  for (const auto& args : calls) {
    std::string call;
    for (const std::string& a : args) call += a + " ";
    SCOPED_TRACE(call);
    const std::string expected = CellByCell(args, guns);
    for (const unsigned jobs : {1u, 3u}) {
      std::istringstream got(Csv(args, jobs, guns)), want(expected);
      std::string g, w;
      int line = 0;
      while (std::getline(want, w)) {
        ++line;
        ASSERT_TRUE(std::getline(got, g)) << "line " << line << " missing on " << jobs << " threads";
        ASSERT_EQ(g, w) << "line " << line << " on " << jobs << " threads";
      }
      EXPECT_FALSE(std::getline(got, g)) << "a line too many on " << jobs << " threads";
    }
  }
}

}  // namespace
}  // namespace nbl::table
