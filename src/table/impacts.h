#pragma once
// nbl-table's --impacts: a CSV file of impacts, one a line, under a header of
// option names (diameter, cap-type, soft-cap, ...) or of the table's own
// column names (cap_type, diameter_mm, ...), so that a table's output can be
// read back. Every row of the command line's sweeps is made for each impact.
#include <memory>
#include <string>
#include <string_view>

#include "table/options.h"

namespace nbl::table {

// The impacts of a file's text, for the options of the request (their
// units, --solve, --keep-going, the answers and inputs they give). `file` is
// the name the messages give the file. A malformed file (an unknown column,
// a value that is no number or no yes/no, a wrong count of fields, bad
// quoting), a column that an option also gives, and, without --keep-going,
// an illegal value or answers of a line that contradict each other, throw
// TableError naming the file, the line and the column.
std::shared_ptr<const ImpactList> ReadImpacts(const Request& r, const std::array<bool, input::kInputCount>& option_given,
                                              const std::string& file, std::string_view text);

}  // namespace nbl::table
