// nbl-table for real work: metric units in and out, faulty rows kept with
// --keep-going, the column list and selection, impacts files that are
// malformed or unusual, the numbers read as the dialogue reads them, and the
// hint at a misspelt option.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/driver.h"
#include "digits/number_form.h"
#include "support/fake_console.h"
#include "support/table_run.h"
#include "table/options.h"
#include "table/run.h"
#include "input/units.h"

using namespace nbl::input;

namespace nbl::table {
namespace {

using Result = TableResult;

// nbl-table, with "guns.csv" (or "-") holding `file` for --impacts.
Result Table(const std::vector<std::string>& args, const std::string& file = "") { return RunTableHere(args, file); }

std::vector<std::string> Cells(const std::string& line) { return CsvCells(line); }

std::vector<std::string> Lines(const std::string& text) { return TextLines(text); }

std::vector<CsvRow> Csv(const std::string& text) {
  const std::vector<std::string> lines = Lines(text);
  std::vector<CsvRow> rows;
  if (lines.empty()) return rows;
  const std::vector<std::string> header = Cells(lines[0]);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> cells = Cells(lines[i]);
    EXPECT_EQ(cells.size(), header.size()) << lines[i];
    CsvRow row;
    for (std::size_t k = 0; k < header.size() && k < cells.size(); ++k) row[header[k]] = cells[k];
    rows.push_back(row);
  }
  return rows;
}

std::vector<CsvRow> Rows(const std::vector<std::string>& args, const std::string& file = "") {
  const Result r = Table(args, file);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  return Csv(r.out);
}

// A one-line fault: status 2, nothing on standard output, the message with
// every text of `names` in it.
void ExpectFault(const Result& r, const std::vector<std::string>& names, const std::string& call) {
  EXPECT_EQ(r.status, 2) << call;
  EXPECT_EQ(r.out, "") << call;
  ASSERT_FALSE(r.err.empty()) << call;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << call << ": " << r.err;
  EXPECT_EQ(r.err.rfind("nbl-table: ", 0), 0u) << r.err;
  for (const std::string& n : names) EXPECT_NE(r.err.find(n), std::string::npos) << call << ": " << r.err;
}

// The message of a call that fails, without the program's name.
std::string FaultOf(const std::vector<std::string>& args) {
  const Result r = Table(args);
  EXPECT_EQ(r.status, 2) << r.out;
  std::string m = r.err.substr(std::string("nbl-table: ").size());
  if (!m.empty() && m.back() == '\n') m.pop_back();
  return m;
}

// --- Units ---------------------------------------------------------------------------

struct MetricCase {
  Quantity q;
  const char* imperial;
  int places;
  bool all_places;
  const char* metric;
};

TEST(Units, ToMetricConvertsThePrintedValueExactlyHalvesAwayFromZero) {
  const MetricCase cases[] = {
      {Quantity::Length, "12.008", 2, true, "305.00"},  // 305.0032
      {Quantity::Length, "3", 2, true, "76.20"},
      {Quantity::Length, "0.025", 2, true, "0.64"},  // 0.635 exactly: a tie
      {Quantity::Length, "-0.025", 2, true, "-0.64"},
      {Quantity::Length, "0.001", 2, true, "0.03"},  // 0.0254
      {Quantity::Length, "0.0001", 2, true, "0.00"},
      {Quantity::Length, "-0.0001", 2, true, "0.00"},  // no "-0.00"
      {Quantity::Weight, "2700", 3, true, "1224.699"},  // 1224.699399
      {Quantity::Weight, "15", 3, true, "6.804"},
      {Quantity::Weight, "0.00056", 6, false, "0.000254"},  // 0.0002540117...
      {Quantity::Weight, "105", 6, false, "47.627199"},  // 47.62719885
      {Quantity::Velocity, "1804", 2, true, "549.86"},
      {Quantity::Velocity, "1583", 1, false, "482.5"},  // 482.4984
      {Quantity::Velocity, "1000", 1, false, "304.8"},
      {Quantity::Velocity, "1500", 1, false, "457.2"},
      {Quantity::Velocity, "3500", 2, true, "1066.80"},
      {Quantity::Velocity, "0", 1, false, "0"},
      {Quantity::Velocity, "-5", 2, true, "-1.52"},  // -1.524
      {Quantity::KeDensity, "24993", 1, false, "2067.8"},  // 2067.848...
      {Quantity::KeDensity, "1", 1, false, "0.1"},  // 0.08273709...
      {Quantity::KeDensity, "6", 1, false, "0.5"},  // 0.4964225...
      // Exponent forms stay in it, 7 significant digits.
      {Quantity::Velocity, "1E+24", 1, false, "3.048E+23"},
      {Quantity::Velocity, "1.175203E+18", 1, false, "3.582019E+17"},  // 3.5820187...
      {Quantity::Length, "9.999999E+07", 2, true, "2.54E+09"},  // 2.53999975E+09
      {Quantity::KeDensity, "1.517631E+34", 1, false, "1.255644E+33"},
      // Not a printed value, or nothing to convert.
      {Quantity::Length, "abc", 2, true, ""},
      {Quantity::Length, "", 2, true, ""},
      {Quantity::None, "3", 2, true, ""},
  };
  for (const MetricCase& c : cases) {
    EXPECT_EQ(ToMetric(c.q, c.imperial, c.places, c.all_places), c.metric) << c.imperial;
  }
}

TEST(Units, FromMetricDividesInDoubleThenTakesTheSingle) {
  for (const char* text : {"305", "406.4", "76.2", "0.0254", "1e3", "12.7"}) {
    EXPECT_EQ(FromMetricText(Quantity::Length, text), static_cast<float>(std::strtod(text, nullptr) / 25.4)) << text;
  }
  for (const char* text : {"1224.7", "6.804", "47.6"}) {
    EXPECT_EQ(FromMetricText(Quantity::Weight, text), static_cast<float>(std::strtod(text, nullptr) / 0.45359237))
        << text;
  }
  // A velocity: the nearest whole ft/sec, halves away from zero.
  EXPECT_EQ(FromMetricText(Quantity::Velocity, "550"), 1804.0f);     // 1804.46
  EXPECT_EQ(FromMetricText(Quantity::Velocity, "457.2"), 1500.0f);   // 1500 exactly
  EXPECT_EQ(FromMetricText(Quantity::Velocity, "0.1"), 0.0f);        // 0.33
  EXPECT_EQ(FromMetricText(Quantity::Velocity, "-100"), -328.0f);    // -328.08
  EXPECT_EQ(FromMetricText(Quantity::Velocity, "1066.9"), 3500.0f);  // 3500.33
  EXPECT_EQ(FromMetricText(Quantity::Velocity, "0.16"), 1.0f);       // 0.52
  EXPECT_TRUE(std::isinf(FromMetricText(Quantity::Length, "1e400")));
}

// The value of a cell as long double.
long double Value(const std::string& cell) { return std::strtold(cell.c_str(), nullptr); }

// A metric cell against the imperial one it converts: the nearest number of
// `places` places to the exact product (within what long double holds), with
// every place written or none trailing.
void ExpectConverted(const std::string& imperial, const std::string& metric, long double factor, int places,
                     bool all_places, const std::string& column) {
  if (imperial.empty()) {
    EXPECT_EQ(metric, "") << column;
    return;
  }
  const long double product = Value(imperial) * factor;
  const long double step = std::pow(10.0L, -places);
  EXPECT_LE(std::fabs(Value(metric) - product), step / 2 * (1 + 1e-12L)) << column << ": " << imperial << " -> "
                                                                          << metric;
  const std::size_t point = metric.find('.');
  if (all_places) {
    ASSERT_NE(point, std::string::npos) << column << ": " << metric;
    EXPECT_EQ(metric.size() - point - 1, static_cast<std::size_t>(places)) << column << ": " << metric;
  } else if (point != std::string::npos) {
    EXPECT_NE(metric.back(), '0') << column << ": " << metric;
    EXPECT_LE(metric.size() - point - 1, static_cast<std::size_t>(places)) << column << ": " << metric;
  }
}

struct Converted {
  long double factor;
  int places;
  bool all_places;
};

const std::map<std::string, std::pair<std::string, Converted>>& MetricColumns() {
  constexpr long double kLength = 25.4L, kWeight = 0.45359237L, kVelocity = 0.3048L;
  const long double ked = 0.3048L * 0.45359237L * 9.80665L / (2.54L * 2.54L * 2.54L);
  static const std::map<std::string, std::pair<std::string, Converted>> columns = {
      {"diameter", {"diameter_mm", {kLength, 2, true}}},
      {"weight", {"weight_kg", {kWeight, 3, true}}},
      {"plate", {"plate_mm", {kLength, 2, true}}},
      {"perforated_to", {"perforated_to_mm", {kLength, 2, true}}},
      {"user_nbl", {"user_nbl_mps", {kVelocity, 2, true}}},
      {"velocity", {"velocity_mps", {kVelocity, 2, true}}},
      {"penetrator_weight", {"penetrator_weight_kg", {kWeight, 6, false}}},
      {"m79_nbl", {"m79_nbl_mps", {kVelocity, 1, false}}},
      {"true_nbl", {"true_nbl_mps", {kVelocity, 1, false}}},
      {"nose_first_nbl", {"nose_first_nbl_mps", {kVelocity, 1, false}}},
      {"energy_nbl", {"energy_nbl_mps", {kVelocity, 1, false}}},
      {"remaining_velocity", {"remaining_velocity_mps", {kVelocity, 1, false}}},
      {"ked", {"ked_jcm3", {ked, 1, false}}},
      {"kedn", {"kedn_jcm3", {ked, 1, false}}},
  };
  return columns;
}

// The text of a single that reads back as it.
std::string Exact(float x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(x));
  return text;
}

// Metric inputs are the imperial run's inputs: each converted in double and
// stored as the single (a velocity the nearest whole ft/sec), the rows the
// same, and every metric column the imperial cell converted.
TEST(Metric, InputsAreTheImperialRunsValuesAndOutputsItsCellsConverted) {
  struct Sweep {
    std::string option;
    std::vector<std::string> metric;  // the values, each as written
    double factor;
    bool whole;
  };
  const std::vector<std::vector<Sweep>> calls = {
      {{"diameter", {"76.2", "152.4", "406.4"}, 25.4, false},
       {"weight", {"6.804", "47.6", "1224.7"}, 0.45359237, false},
       {"plate", {"10", "82.5", "155", "227.5", "300"}, 25.4, false},
       {"velocity", {"300", "450", "600", "750", "900"}, 0.3048, true}},
      {{"user-nbl", {"-1", "0", "300", "610"}, 0.3048, true},
       {"plate", {"25.4", "50.8"}, 25.4, false},
       {"velocity", {"550", "1066.8"}, 0.3048, true}},
  };
  const std::vector<std::vector<std::string>> extra = {
      {"--cap", "0,10", "--cap-type", "1", "--edge-effect", "--obliquity", "0,60"},
      {"--obliquity", "0,30"},
  };
  for (std::size_t k = 0; k < calls.size(); ++k) {
    std::vector<std::string> metric_args = {"--units", "metric"}, imperial_args;
    for (const Sweep& s : calls[k]) {
      std::string metric, imperial;
      for (const std::string& v : s.metric) {
        const double converted = std::strtod(v.c_str(), nullptr) / s.factor;
        const float single = static_cast<float>(s.whole ? std::round(converted) : converted);
        metric += (metric.empty() ? "" : ",") + v;
        imperial += (imperial.empty() ? "" : ",") + Exact(single);
      }
      metric_args.insert(metric_args.end(), {"--" + s.option, metric});
      imperial_args.insert(imperial_args.end(), {"--" + s.option, imperial});
    }
    metric_args.insert(metric_args.end(), extra[k].begin(), extra[k].end());
    imperial_args.insert(imperial_args.end(), extra[k].begin(), extra[k].end());
    const std::vector<CsvRow> metric = Rows(metric_args);
    const std::vector<CsvRow> imperial = Rows(imperial_args);
    ASSERT_EQ(metric.size(), imperial.size());
    ASSERT_FALSE(metric.empty());
    for (std::size_t i = 0; i < metric.size(); ++i) {
      ASSERT_EQ(metric[i].size(), imperial[i].size());
      for (const auto& [name, cell] : imperial[i]) {
        const auto converted = MetricColumns().find(name);
        if (converted == MetricColumns().end()) {
          ASSERT_EQ(metric[i].count(name), 1u) << name;
          EXPECT_EQ(metric[i].at(name), cell) << name << ", row " << i;
          continue;
        }
        const auto& [metric_name, how] = converted->second;
        ASSERT_EQ(metric[i].count(metric_name), 1u) << metric_name;
        ExpectConverted(cell, metric[i].at(metric_name), how.factor, how.places, how.all_places, metric_name);
      }
    }
  }
}

// What --help says: 305 mm is used as 12.008 inches and shown as 305.00 mm,
// 550 m/s is used as 1804 ft/sec and shown as 549.86 m/s.
TEST(Metric, TheHelpsExampleHolds) {
  const std::vector<CsvRow> metric = Rows({"--units", "metric", "--diameter", "76.2", "--plate", "305", "--velocity",
                                           "550", "--columns", "plate,plate_cal,velocity,true_nbl,vtn"});
  const std::vector<CsvRow> imperial =
      Rows({"--plate", "12.008", "--velocity", "1804", "--columns", "plate,plate_cal,velocity,true_nbl,vtn"});
  ASSERT_EQ(metric.size(), 1u);
  ASSERT_EQ(imperial.size(), 1u);
  EXPECT_EQ(metric[0].at("plate_mm"), "305.00");
  EXPECT_EQ(metric[0].at("velocity_mps"), "549.86");
  EXPECT_EQ(imperial[0].at("plate"), "12.008");
  EXPECT_EQ(metric[0].at("plate_cal"), imperial[0].at("plate_cal"));
  EXPECT_EQ(metric[0].at("vtn"), imperial[0].at("vtn"));
  const std::string help = Table({"--help"}).out;
  for (const char* said : {"305 mm is used as 12.008 inches", "305.00 mm", "550 m/s is used as 1804 ft/sec"}) {
    std::string flat;
    for (const char c : help) flat += c == '\n' ? ' ' : c;
    while (flat.find("  ") != std::string::npos) flat.replace(flat.find("  "), 2, " ");
    EXPECT_NE(flat.find(said), std::string::npos) << said;
  }
}

TEST(Metric, ColumnNamesCarryTheirUnits) {
  for (const bool solve : {false, true}) {
    std::vector<std::string> args = {"--units", "metric"};
    if (solve) args.insert(args.end(), {"--solve", "plate"});
    const Result metric = Table(args);
    args.erase(args.begin(), args.begin() + 2);
    const Result imperial = Table(args);
    const std::vector<std::string> m = Cells(Lines(metric.out)[0]), i = Cells(Lines(imperial.out)[0]);
    ASSERT_EQ(m.size(), i.size());
    for (std::size_t k = 0; k < m.size(); ++k) {
      const auto converted = MetricColumns().find(i[k]);
      EXPECT_EQ(m[k], converted == MetricColumns().end() ? i[k] : converted->second.first);
    }
  }
}

// A metric table read back as impacts in metric units gives itself; the
// metric names say their unit in imperial mode too.
TEST(Metric, AMetricTableReadsBackAndItsNamesKeepTheirUnits) {
  const std::vector<std::string> sweep = {"--diameter", "152.4,203.2", "--weight", "47.627,151.953", "--cap", "0,10",
                                          "--cap-type", "1", "--plate", "50:150:50", "--velocity", "600"};
  std::vector<std::string> args = {"--units", "metric"};
  args.insert(args.end(), sweep.begin(), sweep.end());
  const Result table = Table(args);
  ASSERT_EQ(table.status, 0) << table.err;
  const Result again = Table({"--units", "metric", "--impacts", "guns.csv"}, table.out);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, table.out);

  // In imperial units, a column diameter_mm still holds millimetres.
  const std::string file = "diameter_mm,weight_kg,plate_mm,velocity_mps\n152.4,47.627,100,600\n";
  const std::vector<CsvRow> read = Rows({"--impacts", "guns.csv"}, file);
  const std::vector<CsvRow> typed =
      Rows({"--units", "metric", "--diameter", "152.4", "--weight", "47.627", "--plate", "100", "--velocity", "600"});
  const std::vector<CsvRow> imperial = Rows({"--diameter", "6", "--weight", Exact(static_cast<float>(47.627 / 0.45359237)),
                                             "--plate", Exact(static_cast<float>(100 / 25.4)), "--velocity", "1969"});
  ASSERT_EQ(read.size(), 1u);
  ASSERT_EQ(typed.size(), 1u);
  EXPECT_EQ(read, imperial);
  EXPECT_EQ(typed[0].at("true_nbl_mps"), ToMetric(Quantity::Velocity, read[0].at("true_nbl"), 1, false));
}

// Every input at the edges of its legal range, and at values whose cells need
// every place they have (a weight just below 1 pound, an obliquity of 3
// places), in both units: the table read back as --impacts gives the same
// table, row for row. Below 10,000,000 in nbl's units: from there on a cell
// takes the report's exponent form, of 7 digits.
TEST(Impacts, EveryInputAtTheEdgesOfItsRangeReadsBackInBothUnits) {
  const std::vector<std::vector<std::string>> imperial = {
      {"--diameter", "0.0005,0.001,0.0015,0.0025,0.0035", "--plate", "0.003"},
      {"--diameter", "1.0005,37,99.9995,999.999,2999.999"},
      {"--diameter", "3333.5,12345.678,5e6,9999999", "--plate", "20000"},
      {"--weight", "0.000005,0.00001,0.000015,0.123455,0.99999,0.999995,1,1.0005,1.002,15,2700.0005,9999999"},
      {"--diameter", "0.5", "--plate", "0.001,0.0015,0.003,0.0035,1.2345,2.99999"},
      {"--plate", "0.003,1.2345,17.9999,17.99998"},
      {"--quality", "0.0005,0.001,1.2345,9999999"},
      {"--elongation", "10,10.0005,24.9995,25.0004,25.001,9999999"},
      {"--obliquity", "0,0.0004,0.0005,30.125,45.001,79.9994,79.9995,79.9999,80"},
      {"--windscreen", "0,0.0004,0.0005,12.3456,25,25.0004"},
      {"--windscreen", "5", "--windscreen-mult", "0.0005,1.2345,9999999"},
      {"--hood", "0,0.0004,0.0005,49.9995,50"},
      {"--cap", "0.0004,0.0005,12.3456,50", "--cap-type", "1,2"},
      {"--cap", "10", "--cap-type", "1", "--decap", "0.0301,0.03014,0.12345,0.25"},
      {"--cap", "10", "--cap-type", "2", "--shatter-mult", "0.0005,1.2345,9999999"},
      {"--cap", "10", "--cap-type", "1,2", "--shatter-normal", "-9999999,0,0.0005,0.5555,1"},
      {"--cap", "10", "--cap-type", "1", "--soft-cap", "--intact-cap", "--intact-mult", "0.0005,1.2345,9999999"},
      {"--cap", "10", "--cap-type", "1", "--edge-effect", "--edge-drop", "-0.0005,-12.3456,-9999999", "--obliquity",
       "60", "--edge-mult", "0.1,0.1004,1.2345,2"},
      {"--user-nbl", "-9999999,0,1,3500"},
      {"--velocity", "1,2,1234,3500"},
  };
  const std::vector<std::vector<std::string>> metric = {
      {"--diameter", "0.0127,0.0254,0.04,0.0889", "--plate", "0.0762"},
      {"--diameter", "25.4,37,100.0001,1000,76199.99"},
      {"--diameter", "84668.9,999999", "--plate", "508000"},
      {"--weight", "0.000002268,0.0000023,0.000005,0.0001,0.000181,0.4535,0.45359237,0.4545,6.804,1224.7,1000000"},
      {"--diameter", "12.7", "--plate", "0.0254,0.03,0.0381,1,76.2"},
      {"--diameter", "406.4", "--plate", "457.2,2438"},
      {"--user-nbl", "-1,0,0.1523,0.1524,0.3,1066.9524,1066.8"},
      {"--velocity", "0.1524,0.3,1,550,1066.8,1066.9524"},
  };
  for (const bool in_metric : {false, true}) {
    for (std::vector<std::string> args : in_metric ? metric : imperial) {
      std::string call;
      for (const std::string& a : args) call += a + " ";
      if (in_metric) args.insert(args.begin(), {"--units", "metric"});
      const Result table = Table(args);
      ASSERT_EQ(table.status, 0) << call << table.err;
      std::vector<std::string> again_args = {"--impacts", "guns.csv"};
      if (in_metric) again_args.insert(again_args.end(), {"--units", "metric"});
      const Result again = Table(again_args, table.out);
      ASSERT_EQ(again.status, 0) << call << again.err;
      const std::vector<std::string> want = Lines(table.out), got = Lines(again.out);
      ASSERT_EQ(got.size(), want.size()) << call;
      for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << call << "row " << i;
    }
  }
  // The cells that need more places than the column's usual ones.
  EXPECT_EQ(Rows({"--units", "metric", "--weight", "0.000181,0.4545,1224.7", "--columns", "weight_kg"}),
            (std::vector<CsvRow>{{{"weight_kg", "0.00018"}}, {{"weight_kg", "0.4545"}}, {{"weight_kg", "1224.700"}}}));
  EXPECT_EQ(Rows({"--obliquity", "30.125,30.1", "--columns", "obliquity"}),
            (std::vector<CsvRow>{{{"obliquity", "30.125"}}, {{"obliquity", "30.1"}}}));
}

// --- The values as given -----------------------------------------------------------------

// Beside an input as used (37 mm is used as 1.457 inches, shown as 37.01 mm)
// a column of its own gives it as written: in the option (a range's value
// written out) or the impact's cell, in the units it was given in, which the
// column's name carries; empty where the row gives none. Chosen by either
// name, never in the table unless asked for.
TEST(Given, TheValuesAsGivenStandBesideTheValuesAsUsed) {
  EXPECT_EQ(Table({"--units", "metric", "--diameter", "37", "--weight", "0.68", "--plate", "25.4,30", "--velocity",
                   "500:600:50", "--obliquity", "80", "--columns",
                   "diameter_mm,diameter_mm_given,plate_mm,plate_given,velocity_mps,velocity_mps_given,obliquity,"
                   "obliquity_given,quality_given"})
                .out,
            "diameter_mm,diameter_mm_given,plate_mm,plate_mm_given,velocity_mps,velocity_mps_given,obliquity,"
            "obliquity_given,quality_given\n"
            "37.01,37,25.40,25.4,499.87,500,80,80,\n"
            "37.01,37,25.40,25.4,549.86,550,80,80,\n"
            "37.01,37,25.40,25.4,600.15,600,80,80,\n"
            "37.01,37,30.00,30,499.87,500,80,80,\n"
            "37.01,37,30.00,30,549.86,550,80,80,\n"
            "37.01,37,30.00,30,600.15,600,80,80,\n");
  // A file's column in millimetres in an imperial table; the answers have no
  // such column.
  EXPECT_EQ(Table({"--impacts", "guns.csv", "--columns", "name,diameter,diameter_given,weight_given"},
                  "name,diameter_mm,weight\nsmall,37,1.5\nbig,406.4,\n")
                .out,
            "name,diameter,diameter_mm_given,weight_given\nsmall,1.457,37,1.5\nbig,16,406.4,\n");
  EXPECT_EQ(Table({"--columns", "soft_cap_given"}).status, 2);
  EXPECT_EQ(Table({"--plate", "1:2:0.5", "--format", "jsonl", "--columns", "plate,plate_given,cap_given"}).out,
            "{\"plate\":1,\"plate_given\":\"1.0\",\"cap_given\":null}\n"
            "{\"plate\":1.5,\"plate_given\":\"1.5\",\"cap_given\":null}\n"
            "{\"plate\":2,\"plate_given\":\"2.0\",\"cap_given\":null}\n");
  // A faulty row gives its value as written, which its input's cell cannot show.
  const Result kept = Table({"--weight", "15,1e39", "--keep-going", "--columns", "weight,weight_given,verdict"});
  EXPECT_EQ(kept.out, "weight,weight_given,verdict\n15,15,none\n,1e39,fault\n");
  // Not in a table that does not ask for them, nor in the solve's plate.
  EXPECT_EQ(Table({"--diameter", "4"}).out.find("_given"), std::string::npos);
  EXPECT_EQ(Table({"--solve", "plate", "--columns", "plate_given"}).status, 2);
  EXPECT_NE(Table({"--list-columns"}).out.find("\ndiameter_given "), std::string::npos);
}

// A table with its values as given reads back to itself: a file's column of
// values as given is the input, and that input's column as used is then
// ignored.
TEST(Given, ATableWithItsValuesAsGivenReadsBackToItself) {
  const std::vector<std::string> args = {"--units", "metric", "--diameter", "37,152.4", "--weight", "0.68,47.6",
                                         "--obliquity", "79.9999", "--columns",
                                         "diameter_mm,diameter_mm_given,weight_kg,weight_kg_given,obliquity,"
                                         "obliquity_given,true_nbl_mps"};
  const Result table = Table(args);
  ASSERT_EQ(table.status, 0) << table.err;
  const Result again = Table({"--units", "metric", "--impacts", "guns.csv", "--columns",
                              "diameter_mm,diameter_mm_given,weight_kg,weight_kg_given,obliquity,obliquity_given,"
                              "true_nbl_mps"},
                             table.out);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, table.out);
  // Only the values as given: the one column of the input, as given.
  const Result given = Table({"--impacts", "guns.csv", "--columns", "plate,plate_given"}, "plate_given,plate\n2.0,7\n,8\n");
  EXPECT_EQ(given.out, "plate,plate_given\n2,2.0\n3,\n");
}

// --- Faulty rows ------------------------------------------------------------------------

// With --keep-going a faulty row is written with the verdict fault and the
// message the run without --keep-going stops with; every other row is the
// row a run without the faulty values gives; status 0, and standard error
// counts the faults.
TEST(KeepGoing, FaultyRowsCarryTheirMessageAndTheRestIsUnchanged) {
  const std::vector<std::string> sweep = {"--diameter", "3,16", "--weight", "15,2700", "--plate", "17:20:1"};
  std::vector<std::string> args = sweep;
  args.push_back("--keep-going");
  for (const char* jobs : {"1", "3"}) {
    std::vector<std::string> a = args;
    a.insert(a.end(), {"--jobs", jobs});
    const Result r = Table(a);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "nbl-table: 4 of 16 rows are faults, written with the message in the fault column\n");
    const std::vector<CsvRow> rows = Csv(r.out);
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(Lines(r.out)[0], Lines(Table({}).out)[0] + ",fault");
    for (const CsvRow& row : rows) {
      const std::vector<std::string> alone = {"--diameter", row.at("diameter"), "--weight", row.at("weight"),
                                              "--plate", row.at("plate")};
      if (row.at("verdict") == "fault") {
        EXPECT_EQ(row.at("diameter"), "3");
        EXPECT_EQ(row.at("fault"), FaultOf(alone));
        // Only the inputs the row gives, as given.
        EXPECT_EQ(row.at("true_nbl"), "");
        EXPECT_EQ(row.at("quality"), "");
      } else {
        std::vector<CsvRow> expected = Rows(alone);
        ASSERT_EQ(expected.size(), 1u);
        expected[0]["fault"] = "";
        EXPECT_EQ(row, expected[0]);
      }
    }
  }
}

TEST(KeepGoing, TextAndJsonCarryTheFaultToo) {
  const std::vector<std::string> args = {"--diameter", "3", "--plate", "18,19", "--keep-going", "--columns",
                                         "plate,true_nbl,verdict,fault"};
  std::vector<std::string> text = args;
  text.insert(text.end(), {"--format", "text"});
  const Result t = Table(text);
  ASSERT_EQ(t.status, 0) << t.err;
  const std::string message = FaultOf({"--diameter", "3", "--plate", "19"});
  const std::vector<std::string> lines = Lines(t.out);
  ASSERT_EQ(lines.size(), 3u) << t.out;
  EXPECT_EQ(lines[0], "plate  true_nbl  verdict  fault");
  EXPECT_EQ(lines[1], "   18      4908     none");
  EXPECT_EQ(lines[2], "   19              fault  " + message);
  EXPECT_NE(t.err.find("1 of 2 rows is a fault"), std::string::npos) << t.err;

  std::vector<std::string> json = args;
  json.insert(json.end(), {"--format", "jsonl"});
  const Result j = Table(json);
  ASSERT_EQ(j.status, 0) << j.err;
  EXPECT_EQ(j.out, "{\"plate\":18,\"true_nbl\":4908,\"verdict\":\"none\",\"fault\":null}\n"
                   "{\"plate\":19,\"true_nbl\":null,\"verdict\":\"fault\",\"fault\":\"" + message + "\"}\n");
}

// Every kind of fault a row can have becomes a faulty row: an illegal value
// of an option (also one the row's dialogue would not ask for), the plate
// against the diameter, a contradiction within the row, a diameter too big
// to solve, an illegal value or contradiction of an impact.
TEST(KeepGoing, EveryKindOfRowFaultIsKept) {
  struct Case {
    std::vector<std::string> args;
    std::string file;
    std::size_t rows, faults;
    std::vector<std::string> alone;  // a call that fails with the first fault's message, if any
  };
  const std::vector<Case> cases = {
      {{"--velocity", "3000:4000:500"}, "", 3, 1, {"--velocity", "4000"}},
      {{"--windscreen-mult", "0,1"}, "", 2, 1, {"--windscreen-mult", "0"}},
      {{"--cap", "0,20"}, "", 2, 1, {"--cap", "20"}},
      {{"--hood", "5", "--cap", "0,20", "--cap-type", "1"}, "", 2, 1, {"--hood", "5", "--cap", "20", "--cap-type", "1"}},
      {{"--diameter", "3,2000", "--solve", "plate"}, "", 2, 1, {"--diameter", "2000", "--solve", "plate"}},
      {{"--impacts", "guns.csv", "--velocity", "1000,2000"},
       "name,diameter,cap,cap-type,soft-cap,edge-effect\nfine,3,,,,\nzero,0,,,,\nsoft,3,10,1,yes,yes\n",
       6, 4, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("--keep-going");
    const Result r = Table(args, c.file);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<CsvRow> rows = Csv(r.out);
    ASSERT_EQ(rows.size(), c.rows) << r.out;
    std::size_t faults = 0;
    std::string first;
    for (const CsvRow& row : rows) {
      const bool fault = !row.at("fault").empty();
      faults += fault;
      if (fault && first.empty()) first = row.at("fault");
      if (row.count("verdict")) { EXPECT_EQ(row.at("verdict") == "fault", fault); }
    }
    EXPECT_EQ(faults, c.faults) << r.out;
    if (!c.alone.empty()) { EXPECT_EQ(first, FaultOf(c.alone)); }
    // Without --keep-going the same call stops at its first fault.
    const Result stopped = Table(c.args, c.file);
    EXPECT_EQ(stopped.status, 2);
    EXPECT_EQ(stopped.out, "");
    if (!c.alone.empty()) { EXPECT_EQ(stopped.err, "nbl-table: " + first + "\n"); }
  }
  const std::vector<CsvRow> impacts =
      Csv(Table({"--impacts", "guns.csv", "--keep-going"}, "name,diameter,soft-cap,edge-effect\nzero,0,,\nsoft,3,yes,yes\n")
              .out);
  ASSERT_EQ(impacts.size(), 2u);
  EXPECT_EQ(impacts[0].at("fault"),
            "guns.csv line 2, column 2 (diameter): 0: legal is above 0 once rounded to 3 places");
  EXPECT_EQ(impacts[0].at("name"), "zero");
  EXPECT_EQ(impacts[1].at("fault"),
            "guns.csv line 3: --soft-cap with --edge-effect: a soft/tough cap has no edge effect");
  EXPECT_EQ(impacts[1].at("soft_cap"), "yes");
}

// --- Columns ----------------------------------------------------------------------------

TEST(Columns, SelectedByEitherNameInTheirOrder) {
  const Result r = Table({"--columns", " velocity , true_nbl_mps,plate", "--velocity", "1800"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "velocity,true_nbl,plate\n1800,1583,3\n");
  const Result m = Table({"--units", "metric", "--columns", "velocity,true_nbl", "--velocity", "549"});
  ASSERT_EQ(m.status, 0) << m.err;
  EXPECT_EQ(Lines(m.out)[0], "velocity_mps,true_nbl_mps");

  ExpectFault(Table({"--columns", "velocity,tru_nbl"}),
              {"--columns", "'tru_nbl'", "did you mean true_nbl?", "the columns are diameter, weight, plate"},
              "unknown");
  ExpectFault(Table({"--columns", "velocity,velocity_mps"}), {"'velocity_mps'", "twice"}, "twice");
  ExpectFault(Table({"--columns", "velocity,,plate"}), {"--columns", "empty item"}, "empty");
  ExpectFault(Table({"--columns", "fault"}), {"'fault'"}, "fault without --keep-going");
  ExpectFault(Table({"--columns", "perforated_to"}), {"'perforated_to'"}, "a column of --solve plate");
  EXPECT_EQ(Table({"--columns", "perforated_to_mm", "--solve", "plate"}).status, 0);
}

// --list-columns names every column a table can have, with its unit, in
// the table's order, and the values of each text column.
TEST(Columns, TheListHasEveryColumnOfEveryTable) {
  for (const char* units : {"imperial", "metric"}) {
    const Result list = Table({"--list-columns", "--units", units, "--format", "csv"});
    ASSERT_EQ(list.status, 0) << list.err;
    std::vector<std::string> names;
    std::map<std::string, CsvRow> by_name;
    for (const CsvRow& row : Csv(list.out)) {
      names.push_back(row.at("name"));
      by_name[row.at("name")] = row;
      EXPECT_FALSE(row.at("unit").empty()) << row.at("name");
      EXPECT_FALSE(row.at("meaning").empty()) << row.at("name");
    }
    const Result limits = Table({"--units", units, "--keep-going", "--impacts", "guns.csv"}, "name\nx\n");
    const Result solve = Table({"--units", units, "--solve", "plate"});
    std::vector<std::string> table = Cells(Lines(limits.out)[0]);
    // The impact's name comes first in a table, last but one in the list.
    ASSERT_EQ(table.front(), "name");
    table.erase(table.begin());
    std::size_t at = 0;
    for (const std::string& name : table) {
      while (at < names.size() && names[at] != name) ++at;
      EXPECT_LT(at, names.size()) << name << " is not listed, or not in the table's order";
    }
    for (const std::string& name : Cells(Lines(solve.out)[0])) EXPECT_EQ(by_name.count(name), 1u) << name;
    // The tables of a gun: by range, a range table, an immune zone.
    const bool metric_units = std::string(units) == "metric";
    const std::vector<std::string> gun = {"--units", units, "--diameter", metric_units ? "406.4" : "16", "--weight",
                                          metric_units ? "1225" : "2700", "--muzzle-velocity",
                                          metric_units ? "762" : "2500"};
    const auto with = [&](std::vector<std::string> more) {
      std::vector<std::string> args = gun;
      args.insert(args.end(), more.begin(), more.end());
      return Table(args);
    };
    for (const Result& t : {with({"--range", "10000"}), with({"--range", "10000", "--solve", "plate"}),
                            with({"--range", "10000", "--trajectory"}),
                            with({"--belt", metric_units ? "305" : "12", "--deck", metric_units ? "127" : "5",
                                  "--immune-zone"})}) {
      ASSERT_EQ(t.status, 0) << t.err;
      for (const std::string& name : Cells(Lines(t.out)[0])) EXPECT_EQ(by_name.count(name), 1u) << name;
    }
    EXPECT_EQ(by_name["cap_fate"].at("values"), "attached decapped shattered");
    EXPECT_EQ(by_name["verdict"].at("values"), "none nose-first base-first no-limit fault outside-model");
    EXPECT_EQ(by_name["zone"].at("values"), "zone none split");
  }
  const Result metric = Table({"--list-columns", "--units", "metric"});
  EXPECT_NE(metric.out.find("\nked_jcm3 "), std::string::npos);
  EXPECT_NE(metric.out.find(" J/cm^3 "), std::string::npos);
  EXPECT_NE(Table({"--list-columns"}).out.find("\nkedn "), std::string::npos);
}

// --- Impacts files --------------------------------------------------------------------------

TEST(Impacts, QuotedFieldsLineEndsAndIgnoredColumnsAreRead) {
  // A byte order mark, CR LF line ends, a blank line, a quoted name with a
  // comma and a quote, blanks around cells, Yes in capitals, and columns of
  // a table's output, which say nothing (one of them quoted over two lines).
  const std::string file =
      "\xEF\xBB\xBFname, diameter ,weight,soft_cap,cap,cap-type,true_nbl,verdict\r\n"
      "\"Big, \"\"heavy\"\" gun\", 16 ,2700,Yes,10,1,9999,none\r\n"
      "\r\n"
      "small,3,15,,,,,\"two\r\nlines\"\r\n";
  const Result r = Table({"--impacts", "guns.csv", "--columns", "name,diameter,soft_cap,cap_type,true_nbl"}, file);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string big = Lines(Table({"--diameter", "16", "--weight", "2700", "--soft-cap", "--cap", "10",
                                       "--cap-type", "1", "--columns", "diameter,soft_cap,cap_type,true_nbl"})
                                    .out)[1];
  const std::string small = Lines(Table({"--columns", "diameter,soft_cap,cap_type,true_nbl"}).out)[1];
  EXPECT_EQ(r.out, "name,diameter,soft_cap,cap_type,true_nbl\n\"Big, \"\"heavy\"\" gun\"," + big + "\nsmall," +
                       small + "\n");
  // From standard input.
  EXPECT_EQ(Table({"--impacts", "-", "--columns", "name,diameter,soft_cap,cap_type,true_nbl"}, file).out, r.out);
  // A file with only its header has no rows.
  EXPECT_EQ(Table({"--impacts", "guns.csv", "--columns", "diameter"}, "diameter\n").out, "diameter\n");
}

// The usual line (no quote, no blank, each number at most 7 digits) and the
// same cells written every other way read alike: quoted, blanks and tabs
// around them, CR LF, empty lines, more digits, an exponent, the last line
// without its line break. The lines of each way alternate with usual ones,
// over several marks and blocks of the rows' reading again, on one and
// three threads.
TEST(Impacts, TheUsualLineAndEveryOtherWayOfWritingItReadAlike) {
  const std::vector<std::string> ways = {"{s},\"{d}\",{w}", "{s}, {d}\t, {w} ", "\" {s}\",{d},\"{w}\"",
                                         "{s},{d},{w}\r", "\n{s},{d},{w}", "{s},{d}000000,{w}", "{s},{d},{w}e0"};
  const auto fill = [](std::string line, const std::string& d, const std::string& w, const std::string& s) {
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{d}", d}, {"{w}", w}, {"{s}", s}}) {
      line.replace(line.find(key), key.size(), value);
    }
    return line;
  };
  std::string usual = "soft-cap,diameter,weight\n", other = usual;
  for (int i = 0; i < 1500; ++i) {
    const std::string d = std::to_string(3 + i % 13) + "." + std::to_string(i % 10);
    const std::string w = std::to_string(20 + i) + ".5";
    const std::string soft = i % 3 == 0 ? "yes" : "no";
    usual += soft + "," + d + "," + w + "\n";
    other += (i % 2 == 0 ? soft + "," + d + "," + w : fill(ways[(i / 2) % ways.size()], d, w, soft)) + "\n";
  }
  other.pop_back();
  const std::vector<std::string> columns = {"--columns", "diameter,weight,soft_cap,true_nbl,verdict"};
  for (const char* jobs : {"1", "3"}) {
    std::vector<std::string> args = {"--impacts", "guns.csv", "--jobs", jobs};
    args.insert(args.end(), columns.begin(), columns.end());
    const Result a = Table(args, usual), b = Table(args, other);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(Lines(a.out).size(), 1501u);
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(b.out, a.out) << jobs << " threads";
  }
}

// A quoted name is kept as written, its blanks with it; blanks outside the
// quotes, and around a name not quoted, are no part of it.
TEST(Impacts, AQuotedNameKeepsItsBlanks) {
  const std::string file = "name,diameter\n\" a\",3\n  \"b  \" ,3\n  c  ,3\n\"\",3\n\"  \",3\n";
  const Result r = Table({"--impacts", "guns.csv", "--columns", "name,diameter"}, file);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "name,diameter\n a,3\nb  ,3\nc,3\n,3\n  ,3\n");
  const Result json = Table({"--impacts", "guns.csv", "--columns", "name", "--format", "jsonl"}, file);
  EXPECT_EQ(json.out, "{\"name\":\" a\"}\n{\"name\":\"b  \"}\n{\"name\":\"c\"}\n{\"name\":null}\n{\"name\":\"  \"}\n");
}

// A spreadsheet may capitalise the header: a column's name is taken in any
// letter case, and a misspelt one is hinted at whatever its case.
TEST(Impacts, AHeaderIsReadInAnyLetterCase) {
  const std::string columns = "name,diameter,weight_kg,cap,cap_type,soft_cap,true_nbl";
  const Result lower =
      Table({"--impacts", "guns.csv", "--columns", columns}, "name,diameter,weight_kg,cap,cap-type,soft-cap,true_nbl\n"
                                                             "big,16,1224.7,10,1,yes,\nsmall,3,6.8,,,no,\n");
  ASSERT_EQ(lower.status, 0) << lower.err;
  const Result mixed =
      Table({"--impacts", "guns.csv", "--columns", columns}, "NAME,Diameter,WEIGHT_KG,Cap,Cap-Type,SOFT_CAP,True_NBL\n"
                                                             "big,16,1224.7,10,1,yes,\nsmall,3,6.8,,,no,\n");
  EXPECT_EQ(mixed.status, 0) << mixed.err;
  EXPECT_EQ(mixed.out, lower.out);
  ExpectFault(Table({"--impacts", "guns.csv"}, "Name,DIAMTER\nx,3\n"),
              {"guns.csv line 1, column 2", "unknown column 'DIAMTER'", "did you mean diameter?"}, "hint");
  ExpectFault(Table({"--impacts", "guns.csv"}, "Diameter,DIAMETER_MM\n"),
              {"guns.csv line 1, column 2", "'DIAMETER_MM' gives --diameter again (column 1)"}, "again");
  ExpectFault(Table({"--impacts", "guns.csv", "--diameter", "3"}, "NAME,Diameter\nx,6\n"),
              {"--diameter is given both on the command line and in guns.csv (column 2, Diameter)"}, "both");
}

// The usual CSV of a spreadsheet where the decimal mark is a comma has its
// columns separated by semicolons: it is refused with a message that says so
// and how to export the file instead.
TEST(Impacts, ASemicolonSeparatedFileIsRefusedWithHowToExportIt) {
  for (const std::string file : {"name;diameter;weight\n3-inch;3;15\n", "\"name\";\"diameter\";\"weight\"\nx;3;15\n",
                                 "Name;Diameter\r\n\"3-inch, long\";3,5\r\n"}) {
    const Result r = Table({"--impacts", "guns.csv"}, file);
    ExpectFault(r, {"guns.csv line 1: the columns are separated by semicolons", "decimal mark is a comma",
                    "commas between the columns and points as decimal marks"},
                file);
  }
  // A semicolon in a column that is no known name is only an unknown column.
  ExpectFault(Table({"--impacts", "guns.csv"}, "name,diameter;x\n"), {"unknown column 'diameter;x'"}, "one known");
  ExpectFault(Table({"--impacts", "guns.csv"}, "name,diameter;weight\n"), {"unknown column 'diameter;weight'"},
              "commas first");
}

// A name that is not UTF-8 is written into JSON Lines as UTF-8 that decodes:
// U+FFFD for each maximal subpart of a sequence that is no character (a
// lead byte F5 to FF, an overlong form, a surrogate, a value above U+10FFFF).
TEST(Impacts, ANameThatIsNotUtf8IsValidJsonWithOneReplacementPerFault) {
  const std::string file =
      "name\n\xF8\x88\x80\n\xED\xA0\x80\n\xC0\xAF\n\xF4\x90\x80\x80\nok \xE2\x82\xAC\n"
      "a\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64\n";
  const Result r = Table({"--impacts", "-", "--columns", "name", "--format", "jsonl"}, file);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string fffd = "\\ufffd";
  EXPECT_EQ(r.out, "{\"name\":\"" + fffd + fffd + fffd + "\"}\n{\"name\":\"" + fffd + fffd + fffd + "\"}\n" +
                       "{\"name\":\"" + fffd + fffd + "\"}\n{\"name\":\"" + fffd + fffd + fffd + fffd + "\"}\n" +
                       "{\"name\":\"ok \xE2\x82\xAC\"}\n{\"name\":\"a" + fffd + fffd + fffd + "b" + fffd + "c" +
                       fffd + fffd + "d\"}\n");
}

// The C1 controls (U+0080 to U+009F, and a lone byte 0x9B, which a terminal
// may take for CSI) are refused in a name as the C0 controls are.
TEST(Impacts, ANameWithAC1ControlIsRefused) {
  for (const std::string name : {"a\xC2\x85z", "a\xC2\x9B[31mz", "a\xC2\x80z", "a\xC2\x9Fz", "a\x9B[31mz", "\x9B"}) {
    ExpectFault(Table({"--impacts", "guns.csv"}, "name,diameter\n" + name + ",3\n"),
                {"guns.csv line 2, column 1 (name)", "a name holds no control characters"}, name);
  }
  // Characters beside them are names: U+00A0, U+201B (whose last byte is
  // 0x9B), and bytes that are no UTF-8 but no control either.
  for (const std::string name : {"a\xC2\xA0z", "a\xE2\x80\x9Bz", "a\xFFz", "\xE9t\xE9"}) {
    const Result r = Table({"--impacts", "guns.csv", "--columns", "name"}, "name,diameter\n" + name + ",3\n");
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    EXPECT_EQ(r.out, "name\n" + name + "\n");
  }
}

// The text table aligns names by the columns they take on a terminal: a
// wide character takes two, a combining mark none.
TEST(Impacts, NamesAlignByTheirDisplayWidthInTheTextTable) {
  const std::string file =
      "name,diameter\n"
      "\xE4\xB8\xAD\xE6\x96\x87\xE5\x90\x8D,3\n"  // three CJK ideographs: 6 columns
      "Re\xCC\x81sume\xCC\x81,4\n"                // two combining accents: 6 columns
      "abcdefg,5\n";
  const Result r = Table({"--impacts", "guns.csv", "--columns", "name,diameter", "--format", "text"}, file);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "name     diameter\n"
            "\xE4\xB8\xAD\xE6\x96\x87\xE5\x90\x8D          3\n"
            "Re\xCC\x81sume\xCC\x81          4\n"
            "abcdefg         5\n");
}

TEST(Impacts, AMalformedFileIsOneLineNamingFileLineAndColumn) {
  struct Case {
    std::string file;
    std::vector<std::string> args;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"name,diamter\nx,3\n", {}, {"guns.csv line 1, column 2", "unknown column 'diamter'", "did you mean diameter?"}},
      {"name,,weight\n", {}, {"guns.csv line 1, column 2", "without a name"}},
      // A doubled quote in a quoted name, before more columns.
      {"\"di\"\"ameter\",weight,cap,hood,plate,quality\n", {}, {"guns.csv line 1, column 1", "unknown column 'di\"ameter'"}},
      {"diameter,weight\n3,15\nsix,15\n", {}, {"guns.csv line 3, column 1 (diameter)", "'six' is not a number"}},
      {"diameter,weight\n3 in,15\n", {}, {"guns.csv line 2, column 1 (diameter)", "'3 in' has text after its number"}},
      {"diameter,weight\n3,15\n3\n", {}, {"guns.csv line 3", "1 field where the header has 2"}},
      {"diameter,weight\n3,15,1\n", {}, {"guns.csv line 2", "3 fields where the header has 2"}},
      {"name,diameter\nab\"c,3\n", {}, {"guns.csv line 2, column 1", "a quote inside a field"}},
      {"name,diameter\n\"abc,3\n", {}, {"guns.csv line 2, column 1", "not closed"}},
      {"name,diameter\n\"ab\"c,3\n", {}, {"guns.csv line 2, column 1", "after the closing quote"}},
      {"name,soft-cap\nx,maybe\n", {}, {"guns.csv line 2, column 2 (soft-cap)", "'maybe'", "yes or no"}},
      {"name,diameter\na\tb,3\n", {}, {"guns.csv line 2, column 1 (name)", "control characters"}},
      {"diameter,diameter_mm\n", {}, {"guns.csv line 1, column 2", "'diameter_mm' gives --diameter again (column 1)"}},
      {"name,diameter\nx,6\n", {"--diameter", "6"}, {"--diameter is given both on the command line and in guns.csv"}},
      {"name,soft_cap\nx,yes\n", {"--soft-cap"}, {"--soft-cap is given both"}},
      {"name,plate\nx,3\n", {"--solve", "plate"}, {"guns.csv line 1, column 2", "--solve plate with a plate column"}},
      {"name,diameter\nx,3\ny,0\n", {}, {"guns.csv line 3, column 2 (diameter): 0: legal is above 0"}},
      {"name,diameter_mm\nx,0.01\n", {},
       {"guns.csv line 2, column 2 (diameter_mm): 0.01 mm: legal is above 0 once converted to inches and rounded"}},
      // A metric plate against its diameter, both in millimetres.
      {"name,diameter_mm,plate_mm\nx,37,300\n", {},
       {"guns.csv line 2: --plate 300 mm: legal is .001 to 6 calibers", "the diameter is 37.01 mm"}},
      {"name,plate\nx,19\n", {}, {"guns.csv line 2: --plate 19: legal is", "the diameter is 3 inches"}},
      {"name,edge-drop\nx,-5\n", {}, {"guns.csv line 2: --edge-drop without --edge-effect"}},
      {"", {}, {"guns.csv: no header line"}},
      // The lines are those of the file, a line break in a quoted field among them.
      {"name,verdict,diameter\na,\"x\ny\",3\nb,,zero\n", {}, {"guns.csv line 4, column 3 (diameter)", "'zero'"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--impacts", "guns.csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ExpectFault(Table(args, c.file), c.names, c.file);
  }
  ExpectFault(Table({"--impacts", "other.csv"}), {"--impacts other.csv: No such file or directory"}, "missing");
  ExpectFault(Table({"--impacts", "guns.csv", "--impacts", "guns.csv"}), {"--impacts", "twice"}, "twice");
}

TEST(Impacts, RowsAreCountedAgainstTheLimit) {
  std::string file = "diameter\n";
  for (int i = 0; i < 11; ++i) file += "3\n";
  ExpectFault(Table({"--impacts", "guns.csv", "--velocity", "1:10:1", "--max-rows", "100"}, file),
              {"110 rows of impacts and combinations", "more than 100"}, "too many");
  EXPECT_EQ(Table({"--impacts", "guns.csv", "--velocity", "1:10:1", "--max-rows", "110"}, file).status, 0);
}

// --- Numbers, read as the dialogue reads them ---------------------------------------------

TEST(Reading, ValuesAreReadByTheDialoguesReader) {
  struct Case {
    const char* text;
    std::vector<const char*> values;  // as the dialogue would read each
  };
  const Case cases[] = {
      {"1e3", {"1000"}},
      {"1E3", {"1000"}},
      {"1.5e2", {"150"}},
      {"+1800", {"1800"}},
      {" 1800 ", {"1800"}},
      {"1800, 1900", {"1800", "1900"}},
      {" 1800 ,\t1900 ", {"1800", "1900"}},
      {"2,700", {"2", "700"}},
      {" 1000 : 2000 : 500 ", {"1000", "1500", "2000"}},
      {"1e3:2e3:5e2", {"1000", "1500", "2000"}},
      {"0:1e0:2.5e-1", {"0", "0.25", "0.5", "0.75", "1"}},
      {"1.5e3,2000:2.2e3:1e2", {"1500", "2000", "2100", "2200"}},
  };
  for (const Case& c : cases) {
    const Values v = ParseValues("velocity", c.text, 1000);
    ASSERT_EQ(v.size(), c.values.size()) << c.text;
    for (std::size_t i = 0; i < v.size(); ++i) {
      EXPECT_EQ(v.NumberAt(i), digits::NumberFromText(c.values[i])) << c.text << " item " << i;
    }
  }
  // The table has the row of the number the dialogue reads.
  EXPECT_EQ(Table({"--velocity", "1.8e3"}).out, Table({"--velocity", "1800"}).out);
  FakeConsole dialogue("n\n\n\n\n\n\n\n\n\n\n1.8e3\nxn");
  ASSERT_EQ(app::RunSession(dialogue), app::SessionEnd::Finished);
  EXPECT_NE(dialogue.transcript().find("Striking Velocity (V) = 1800 ft/sec"), std::string::npos);

  // What the dialogue would ignore after a number is an error here.
  for (const char* text : {"1800ft", "1800 ft/sec", "1e", "1e+", "1.2.3", "0x10", "inf", "nan", "1800,", ",1800",
                           "1:2:0.5 x", "1 2"}) {
    const Result r = Table({"--velocity", text});
    ExpectFault(r, {"--velocity"}, text);
  }
  ExpectFault(Table({"--velocity", "1800ft"}), {"'1800ft' has text after its number"}, "1800ft");
  ExpectFault(Table({"--velocity", "abc"}), {"'abc' is not a number"}, "abc");
  ExpectFault(Table({"--velocity", "1:1e99:1"}), {"too many digits"}, "1e99");
}

TEST(Reading, AMisspeltOptionGetsTheNearestWithinTwoEdits) {
  const std::pair<const char*, const char*> cases[] = {
      {"--plat", "(did you mean --plate?)"},       {"--velocty", "(did you mean --velocity?)"},
      {"--dimaeter", "(did you mean --diameter?)"}, {"--cap-typ", "(did you mean --cap-type?)"},
      {"--keepgoing", "(did you mean --keep-going?)"}, {"--unit", "(did you mean --units?)"},
      {"--impact", "(did you mean --impacts?)"},    {"--frob", "(try --help)"},
      {"--obliquityyyy", "(try --help)"},
  };
  for (const auto& [option, hint] : cases) {
    const Result r = Table({option, "1"});
    ExpectFault(r, {std::string(option) + ": unknown option " + hint}, option);
    if (std::string(hint) == "(try --help)") {
      EXPECT_EQ(r.err.find("did you mean"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace nbl::table
