// nbl-table's rows evaluated on several threads at once: every row is a
// fresh run that shares nothing with another, so the cells are the same
// whichever thread works them out and whatever runs beside it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "table/options.h"
#include "table/columns.h"
#include "support/table_rows.h"
#include "table/rows.h"
#include "table/run.h"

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

// An impacts file read in blocks on several threads, then read again by
// the threads of the rows: the table of one thread, on eight, twice over
// (with faulty rows kept, and with the first faulty line told).
TEST(Threads, AnImpactsFileReadOnEightThreadsGivesTheTableOfOne) {
  std::string file = "name,diameter,weight,cap,cap-type,obliquity\n";
  for (int i = 0; i < 4000; ++i) {
    file += "gun " + std::to_string(i) + "," + std::to_string(1 + i % 17) + "," + std::to_string(2 + i % 300) + "," +
            (i % 3 == 0 ? "10,1" : ",") + "," + (i == 3210 ? "90" : std::to_string(i % 8 * 10)) + "\n";
  }
  const auto run = [&](std::vector<std::string> args, const char* jobs) {
    args.insert(args.end(), {"--impacts", "guns.csv", "--jobs", jobs});
    std::ostringstream out, err;
    table::StreamOutput o(out);
    table::RunOptions options;
    options.read = [&](const std::string&) { return file; };
    const int status = table::RunTable(args, o, err, options);
    return std::to_string(status) + "\n" + err.str() + out.str();
  };
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--plate", "0.5:3:0.25", "--velocity", "1000,2000", "--keep-going"},
        std::vector<std::string>{"--plate", "0.5:3:0.25", "--velocity", "1000,2000"}}) {
    const std::string one = run(args, "1");
    for (int round = 0; round < 2; ++round) EXPECT_TRUE(run(args, "8") == one) << args.size();
  }
}

}  // namespace
}  // namespace nbl
