// nbl-table's own options and their entries in --help.
#include "table/tool_options.h"

#include <array>

namespace nbl::table {

namespace {

// Each string is one printed line, already broken to fit beside the tag, so a change of wording
// means breaking the lines again by hand. The arrays have static storage, which the spans in the
// entries below rely on, since a span owns nothing.
constexpr std::string_view kImpactsFileHelp[] = {
    "the impacts of a CSV file (- for standard input), one a",
    "line; every row of the other options is made for each",
    "impact in turn. The header names the inputs: option",
    "names without the leading -- (diameter, cap-model,",
    "soft-cap) or the table's own column names (cap_type,",
    "diameter_mm), so that a table can be read back; a",
    "name without a unit takes that of --units. A",
    "yes/no column takes yes or no, an empty cell keeps the",
    "start-up value, the table's other columns are ignored,",
    "and a column called name is written as the first",
    "column. An option may not also be a column of the file.",
};
constexpr std::string_view kUnitsMetricHelp[] = {
    "millimetres, kilograms and metres per second for the",
    "diameter, weight, plate, user NBL and velocity, in and",
    "out, and J/cm^3 for the KE densities; the names of these",
    "columns then carry the unit (diameter_mm, weight_kg,",
    "true_nbl_mps, ked_jcm3). A metric value is converted",
    "with the exact factors (25.4 mm, 0.45359237 kg, 0.3048",
    "m), stored as a single and then rounded as nbl rounds",
    "it; a velocity becomes the nearest whole ft/sec. So a",
    "plate of 305 mm is used as 12.008 inches and shown as",
    "305.00 mm, and 550 m/s is used as 1804 ft/sec and shown",
    "as 549.86 m/s. The inputs as used are shown with 2",
    "places (mm, m/s) or 3 (kg), and as many more as reading",
    "the table back needs to give the same value (a weight",
    "of 0.0004 pounds is 0.00018 kg, not 0.000), the results",
    "with one place more than in nbl's units. --units",
    "imperial, nbl's own units, is the default.",
};
constexpr std::string_view kFormatCsvHelp[] = {
    "CSV with a header line (the default).",
};
constexpr std::string_view kFormatTextHelp[] = {
    "an aligned table for the terminal: the columns that are",
    "the same in every row are listed once above it, columns",
    "empty in every row are left out.",
};
constexpr std::string_view kFormatJsonlHelp[] = {
    "JSON Lines: an object a row, under the names of the CSV",
    "header; numbers as JSON numbers, yes/no answers as true",
    "or false, values the row does not have as null.",
};
constexpr std::string_view kColumnsListHelp[] = {
    "only the columns named (a,b,c, either name of a column),",
    "in that order.",
};
constexpr std::string_view kListColumnsHelp[] = {
    "every column's name, unit and meaning, and the values",
    "of a text column, in the units of --units, as an",
    "aligned list or in the format of --format; nothing else",
    "is done.",
};
// The plates tried are those whose T/D rounds to .001 through 6, so one of 6.0004 calibers still
// counts. If the first plate that holds is 11.500 below a solved 12.000, perforated_to is 11.499;
// with no such plate it equals the solved plate. It stays unset when the thinnest legal plate
// itself holds, even though a thicker one is perforated.
constexpr std::string_view kSolvePlateHelp[] = {
    "instead of the limits at --plate, the thickest plate (in",
    "steps of .001 inch, up to 6 calibers) whose True NBL is at",
    "or below the striking velocity, with its T/D and True NBL;",
    "empty when even the thinnest plate has a higher limit; and",
    "perforated_to, the thickest plate up to which every plate",
    "from the thinnest is perforated (the text table marks a",
    "row whose perforated_to is below its plate with a *).",
};
constexpr std::string_view kKeepGoingHelp[] = {
    "a row with an illegal value or a contradiction is written",
    "with the verdict fault (a row of --solve plate has no",
    "verdict) and its message in a last column, fault, and",
    "the run goes on; standard error then counts them, and",
    "the exit status is 0.",
};
// The default is spelled out in the text and follows no constant, so a new default has to be
// written here too.
constexpr std::string_view kMaxRowsNHelp[] = {
    "allow more than 1000000 rows (or fewer).",
};
// PlateSolver reorders and fills its curves without a lock, so rows solved on different threads
// need solvers of their own.
constexpr std::string_view kJobsNHelp[] = {
    "evaluate the rows on N threads (default: one per core);",
    "the output is the same for every N.",
};

constexpr std::string_view kTrajectoryHelp[] = {
    "instead of impacts, the gun's range table alone: at each",
    "--range, the elevation, time of flight, striking velocity",
    "and angle of fall, and the greatest height of the path.",
    "Takes the diameter, the weight and the gun's options.",
};
constexpr std::string_view kImmuneZoneHelp[] = {
    "instead of impacts, the immune zone of the belt (--belt)",
    "and the deck (--deck) for each gun and target angle: the",
    "ranges at which both resist, scanned every 100 yards from",
    "100 yards to the maximum range and each change bisected",
    "to 10 yards; its inner edge (where the belt begins to",
    "resist), outer edge (where the deck ceases to) and width,",
    "or none, or split where they are several spans. A strike",
    "outside the model (a shell glancing off) resists. Takes",
    "every input but the range, plate, obliquity, velocity",
    "and armour.",
};

// ToolOption takes a span of entries, so even a single entry needs a named array that outlives the
// table. The tag is what --help shows, value included; the name in kToolOptions is separate text,
// and the two must be kept in step by hand.
constexpr HelpEntry kTrajectoryEntries[] = {{"--trajectory", kTrajectoryHelp}};
constexpr HelpEntry kImmuneZoneEntries[] = {{"--immune-zone", kImmuneZoneHelp}};
constexpr HelpEntry kImpactsEntries[] = {{"--impacts FILE", kImpactsFileHelp}};
constexpr HelpEntry kUnitsEntries[] = {{"--units metric", kUnitsMetricHelp}};
// One option with three entries: each value gets its own tag and text, while kToolOptions still
// has a single row named format that takes a value.
constexpr HelpEntry kFormatEntries[] = {
    {"--format csv", kFormatCsvHelp},
    {"--format text", kFormatTextHelp},
    {"--format jsonl", kFormatJsonlHelp},
};
constexpr HelpEntry kColumnsEntries[] = {{"--columns LIST", kColumnsListHelp}};
constexpr HelpEntry kListColumnsEntries[] = {{"--list-columns", kListColumnsHelp}};
constexpr HelpEntry kSolveEntries[] = {{"--solve plate", kSolvePlateHelp}};
constexpr HelpEntry kKeepGoingEntries[] = {{"--keep-going", kKeepGoingHelp}};
constexpr HelpEntry kMaxRowsEntries[] = {{"--max-rows N", kMaxRowsNHelp}};
constexpr HelpEntry kJobsEntries[] = {{"--jobs N", kJobsNHelp}};
// --help and --version: one entry, with no text of its own.
constexpr HelpEntry kHelpEntries[] = {{"--help, --version", {}}};

// The headings are shared constants, so options of one group carry identical text. The rows of a
// group stand next to each other in kToolOptions.
constexpr std::string_view kImpactsAndUnits = "Impacts and units";
constexpr std::string_view kGunTables = "A gun's tables";
constexpr std::string_view kOutput = "Output";

using Id = ToolOptionId;

// An extra row fails to compile, but a missing one does not: the array would end in a row with an
// empty name and the id Impacts. Raise kToolOptionCount together with the enum and this table. The
// last number in each row is its hint rank, each of 0 to 12 used once: format comes first, and
// jobs (3) precedes units (4). Only list-columns, help and version may be repeated. Version has no
// entries because the tag of help's entry names both.
constexpr std::array<ToolOption, kToolOptionCount> kToolOptions{{
    {Id::Impacts, "impacts", true, true, kImpactsAndUnits, kImpactsEntries, 5},
    {Id::Units, "units", true, true, kImpactsAndUnits, kUnitsEntries, 4},
    {Id::Trajectory, "trajectory", false, true, kGunTables, kTrajectoryEntries, 11},
    {Id::ImmuneZone, "immune-zone", false, true, kGunTables, kImmuneZoneEntries, 12},
    {Id::Format, "format", true, true, kOutput, kFormatEntries, 0},
    {Id::Columns, "columns", true, true, kOutput, kColumnsEntries, 6},
    {Id::ListColumns, "list-columns", false, false, kOutput, kListColumnsEntries, 8},
    {Id::Solve, "solve", true, true, kOutput, kSolveEntries, 1},
    {Id::KeepGoing, "keep-going", false, true, kOutput, kKeepGoingEntries, 7},
    {Id::MaxRows, "max-rows", true, true, kOutput, kMaxRowsEntries, 2},
    {Id::Jobs, "jobs", true, true, kOutput, kJobsEntries, 3},
    {Id::Help, "help", false, false, kOutput, kHelpEntries, 9},
    {Id::Version, "version", false, false, kOutput, {}, 10},
}};

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run and callers may
// keep it without copying.
std::span<const ToolOption> ToolOptions() { return kToolOptions; }

}  // namespace nbl::table
