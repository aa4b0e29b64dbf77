// nbl-table's rows evaluated on several threads at once: every row is a
// fresh run that shares nothing with another, so the cells are the same
// whichever thread works them out and whatever runs beside it.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "table/options.h"
#include "table/columns.h"
#include "support/table_rows.h"
#include "table/rows.h"

namespace nbl {
namespace {

using table::Row;
using table::RowEntries;

// The cells of one row, as the table writes them.
std::string Cells(const Row& row, bool solve) {
  std::string line;
  for (const table::Column& c : table::Columns(solve)) line += c.Cell(row) + ",";
  return line;
}

// Every row of a request, in order; the entries point into the request.
std::vector<RowEntries> RowsOf(const table::Request& r) {
  std::vector<RowEntries> rows;
  table::ForEachRow(r, [&](const RowEntries& e) { rows.push_back(e); });
  return rows;
}

struct Sweep {
  const char* name;
  std::vector<std::string> args;
};

const Sweep kSweeps[] = {
    {"bare", {"--diameter", "3,8", "--weight", "15,260", "--plate", "0.5:4:0.5", "--obliquity", "0:75:15",
              "--velocity", "1000,2000,3000"}},
    {"coverings", {"--windscreen", "0,5", "--hood", "0,5", "--plate", "0.05,0.3,1", "--obliquity", "0,60",
                   "--velocity", "1500"}},
    {"caps", {"--cap", "10,20", "--cap-type", "1,2", "--edge-effect", "--intact-cap", "--plate", "0.3,1,3",
              "--obliquity", "0,55,70", "--velocity", "1200,2500"}},
    {"soft_caps", {"--cap", "10", "--cap-type", "1", "--soft-cap", "--plate", "0.3,1", "--obliquity", "20,60"}},
    {"no_limit", {"--cap", "20", "--cap-type", "1", "--edge-effect", "--edge-drop", "-100,-12", "--obliquity", "60",
                  "--plate", "1"}},
    {"solve", {"--obliquity", "0,45,70", "--hood", "0,5", "--velocity", "1000,2000", "--solve", "plate"}},
};

TEST(Threads, EightThreadsGiveTheCellsOfOne) {
  for (const Sweep& sweep : kSweeps) {
    const table::Request r = table::ParseArguments(sweep.args);
    const std::vector<RowEntries> rows = RowsOf(r);
    ASSERT_GT(rows.size(), 1u) << sweep.name;
    const auto evaluate = [&](const RowEntries& e) {
      return Cells(r.solve_plate ? table::SolvePlate(e) : table::EvaluateRow(e), r.solve_plate);
    };
    std::vector<std::string> alone;
    for (const RowEntries& e : rows) alone.push_back(evaluate(e));

    // Each thread takes every eighth row from its own offset, so that
    // different inputs are evaluated side by side, several times over.
    constexpr std::size_t kThreads = 8;
    constexpr int kRounds = 3;
    std::vector<std::string> together(rows.size() * kRounds);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int round = 0; round < kRounds; ++round)
          for (std::size_t i = (t + static_cast<std::size_t>(round)) % kThreads; i < rows.size(); i += kThreads)
            together[static_cast<std::size_t>(round) * rows.size() + i] = evaluate(rows[i]);
      });
    }
    for (std::thread& th : threads) th.join();
    for (std::size_t i = 0; i < together.size(); ++i)
      EXPECT_EQ(together[i], alone[i % rows.size()]) << sweep.name << " row " << i % rows.size();
  }
}

}  // namespace
}  // namespace nbl
