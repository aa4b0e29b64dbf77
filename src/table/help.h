#pragma once
// nbl-table's --help and its list of columns.
#include <string>

#include "input/inputs.h"
#include "table/options.h"

namespace nbl::table {

// The text of --help.
std::string HelpText();

// The text of --list-columns: every column's name, unit and meaning in the
// units given, and the texts a text column takes; aligned text, or CSV or
// JSON Lines under the keys name, unit, meaning and values.
std::string ColumnList(input::Units units, Format format);

}  // namespace nbl::table
