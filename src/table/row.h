#pragma once
// One finished row of nbl-table, as the writers, the columns and the Python
// module read it.
#include <array>
#include <string>
#include <string_view>

#include "input/inputs.h"
#include "report/values.h"

namespace nbl::table {

// A finished row: the record of the report's values for it, and for
// --solve plate whether a plate was found and the thickest plate up to which
// every plate is perforated.
struct Row {
  report::ReportValues v;
  bool solved = false;
  report::Number perforated_to;
  // The impact's name, when the impacts have names.
  std::string_view name = {};
  // With --keep-going: why the row could not be evaluated (the record then
  // holds only the inputs the row gives, as given), else empty.
  std::string fault = {};
  // The numeric inputs as the row gives them, as written (an option's value,
  // a range's value written out, an impact's cell), empty where it gives
  // none; only where the table has a column of them.
  std::array<std::string, input::kInputCount> given = {};
};

}  // namespace nbl::table
