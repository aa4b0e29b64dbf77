// nbl-table run in the test's process, and its CSV read back.
#include "support/table_run.h"

#include <memory>
#include <sstream>

#include "console/file_input.h"
#include "table/impacts.h"
#include "table/options.h"
#include "table/output.h"
#include "table/run.h"

namespace nbl::table {

TableResult RunTableHere(const std::vector<std::string>& args, const std::string& file, const std::string& name) {
  std::ostringstream out, err;
  StreamOutput o(out);
  RunOptions options;
  // The hook holds `file` and `name` by reference, which is enough because `options` is used only
  // while this call runs. A path other than `name` or "-" throws.
  options.read = [&](const std::string& path) -> std::string {
    if (path != name && path != "-") throw TableError{"--impacts " + path + ": No such file or directory"};
    return file;
  };
  TableResult r;
  r.status = RunTable(args, o, err, options);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// The reader ignores the path it is asked for, so whatever name follows --impacts gets `file`.
// Without impacts the request comes back as parsed, and `jobs` is not used.
Request WithImpacts(const std::vector<std::string>& args, const std::string& file, unsigned jobs) {
  Request r = ParseArguments(args, [&](const std::string&) {
    return std::shared_ptr<console::InputFile>(console::InputFile::OfText(file));
  });
  if (r.impacts) ScanImpacts(r, jobs);
  return r;
}

std::vector<std::string> CsvCells(const std::string& line) {
  // Starting with one cell makes an empty line one empty cell, and "a," two cells, the second
  // empty.
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // A doubled quote inside quotes is one literal quote, and the extra step skips its second
      // half: "say ""hi""" reads as say "hi". This must be tested before the closing quote.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        cells.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cells.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  return cells;
}

std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

CsvTable ReadCsv(const std::string& text) {
  CsvTable t;
  // Lines are split before quotes are read, so each record must stand on one line.
  const std::vector<std::string> lines = TextLines(text);
  if (lines.empty()) return t;
  t.header = CsvCells(lines[0]);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> cells = CsvCells(lines[i]);
    CsvRow row;
    for (std::size_t k = 0; k < t.header.size() && k < cells.size(); ++k) row[t.header[k]] = cells[k];
    // The loop above drops surplus cells and leaves missing columns out of the map. This extra key
    // keeps the mismatch visible: two cells under a header of three store "2".
    if (cells.size() != t.header.size()) row["(cells)"] = std::to_string(cells.size());
    t.rows.push_back(row);
  }
  return t;
}

}  // namespace nbl::table
