#pragma once
// nbl-table's own options, the ones that are no input of the dialogue: one
// table that the parser takes them by (their names, whether each takes a
// value and may be given once only) and --help shows them from (each entry's
// tag and text as --help lays it out, under its heading). The manual page's
// test compares the page's OPTIONS with the entries --help gives.
#include <span>
#include <string_view>

namespace nbl::table {

enum class ToolOptionId {
  Impacts,
  Units,
  Trajectory,
  ImmuneZone,
  Format,
  Columns,
  ListColumns,
  Solve,
  KeepGoing,
  MaxRows,
  Jobs,
  Help,
  Version
};
inline constexpr int kToolOptionCount = 13;

// One entry of --help: "  --format csv     CSV with a header line ...", the
// text's lines as they stand after the tag's column.
struct HelpEntry {
  std::string_view tag;  // "--format csv"
  std::span<const std::string_view> lines;
};

struct ToolOption {
  ToolOptionId id;
  std::string_view name;  // without the leading "--"
  bool takes_value = false;
  bool once = true;  // given twice is a fault
  std::string_view heading;  // of its entries in --help
  std::span<const HelpEntry> help;  // none: shown with another option's entry
  // Its place among the names a hint at a misspelt option offers, which name
  // the tool's options first, in this order ("did you mean --jobs or
  // --units?").
  int hint_rank = 0;
};

// In the order --help lists them.
std::span<const ToolOption> ToolOptions();

}  // namespace nbl::table
