#pragma once
// nbl-table's writers: the rows of a request in its format, written to the
// output in the rows' order whatever the threads: CSV with its header, the
// aligned text table (its columns' shape found in a first pass that
// evaluates each row once and keeps the cells that change from row to row,
// in a bounded memory and a temporary file beyond it; the second pass lays
// them out), JSON Lines.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "table/columns.h"
#include "table/options.h"
#include "table/output.h"
#include "table/progress.h"

namespace nbl::table {

// The most of the text table's kept rows held in memory; the rest go to a
// temporary file.
inline constexpr std::size_t kKeptInMemory = 1 << 20;

// Every row of the request on `jobs` threads, shown on the progress line.
// A failed write throws (Output::Write); so does the text table's temporary
// file (console::SpoolFailed). Returns the rows that were faults (with
// --keep-going).
std::uint64_t WriteTable(const Request& r, const std::vector<Column>& columns, unsigned jobs, Output& out,
                         Progress& progress, std::size_t kept_in_memory = kKeptInMemory);

// A text as a CSV cell (in double quotes, each quote doubled, where it holds
// a comma, a quote or a line break) and as a JSON string, written at p (room
// for 2 + 6 characters a byte); each returns the end.
char* CsvText(char* p, std::string_view text);
char* JsonString(char* p, std::string_view text);

}  // namespace nbl::table
