#pragma once
// nbl-table run in the test's own process, and its CSV read back: for the
// tests that compare whole tables.
#include <map>
#include <string>
#include <vector>

#include "table/options.h"

namespace nbl::table {

struct TableResult {
  int status = -1;
  std::string out, err;
};

// nbl-table with the arguments; an --impacts file named `name` (or "-")
// holds `file`.
TableResult RunTableHere(const std::vector<std::string>& args, const std::string& file = "",
                         const std::string& name = "guns.csv");

// The request of the arguments, with the rows of an --impacts file holding
// `file` read and counted as a run reads them, on `jobs` threads.
Request WithImpacts(const std::vector<std::string>& args, const std::string& file, unsigned jobs = 1);

// The cells of a CSV line, quoted cells read as RFC 4180 writes them.
std::vector<std::string> CsvCells(const std::string& line);

// The lines of a text, without their line breaks.
std::vector<std::string> TextLines(const std::string& text);

// A CSV table as rows of cells by column name, and its header.
using CsvRow = std::map<std::string, std::string>;
struct CsvTable {
  std::vector<std::string> header;
  std::vector<CsvRow> rows;
};
CsvTable ReadCsv(const std::string& text);

}  // namespace nbl::table
