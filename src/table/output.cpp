// nbl-table's output: the CSV table, the aligned text table and the help.
#include "table/output.h"

#include <algorithm>

#include "table/options.h"
#include "table/rows.h"
#include "input/derivations.h"

namespace nbl::table {

using namespace nbl::state;
using namespace nbl::console;
using namespace nbl::input;

namespace {

constexpr const char* kIntro =
    "Usage: nbl-table [OPTION VALUE]... [--format csv|text] [--solve plate]\n"
    "\n"
    "nbl-table computes whole tables of the Navy Ballistic Limit of an\n"
    "armour-piercing projectile against an iron or steel plate, with the same\n"
    "model, the same entry rules and the same rounding as the interactive nbl.\n"
    "Each row is one fresh run from nbl's start-up values; an option not given\n"
    "keeps its start-up value, as ENTER alone does in the dialogue.\n"
    "\n"
    "A numeric VALUE is a plain decimal (-12, .5, 2.25), a list a,b,c, or an\n"
    "inclusive range start:stop:step, worked out in exact decimal steps (0:1:0.1\n"
    "ends on 1); a list may hold ranges. Every combination is a row, the last\n"
    "option given varying fastest. A value outside its field's legal range is\n"
    "an error; what the dialogue replaces (an elongation above 25, an obliquity\n"
    "of 80, a user NBL of 0 or below, a shatter thickness of 0 or below) is\n"
    "replaced here too.\n"
    "\n"
    "Inputs (unit; legal values; start-up value):\n";

constexpr const char* kFlagsHeading = "\nYes/no answers of the AP cap dialogue (no value; not given = No):\n";

constexpr const char* kRules =
    "\n"
    "The windscreen multiplier is ignored in a row whose windscreen is 0, and\n"
    "the AP cap options in a row whose cap is 0, as the dialogue does not ask\n"
    "for them there. These are errors, even if only some rows have them: a cap\n"
    "above 0 without --cap-type; a hood and a cap above 0 in one row;\n"
    "--soft-cap with --notched-cap, --edge-effect, --edge-drop or --edge-mult;\n"
    "--intact-mult without --intact-cap; --edge-drop or --edge-mult without\n"
    "--edge-effect.\n"
    "\n"
    "Output:\n"
    "  --format csv     CSV with a header line (the default).\n"
    "  --format text    an aligned table for the terminal: the columns that are\n"
    "                   the same in every row are listed once above it, columns\n"
    "                   empty in every row are left out.\n"
    "  --solve plate    instead of the limits at --plate, the thickest plate (in\n"
    "                   steps of .001 inch, up to 6 calibers) whose True NBL is at\n"
    "                   or below the striking velocity, with its T/D and True NBL;\n"
    "                   empty when even the thinnest plate has a higher limit.\n"
    "  --max-rows N     allow more than 1000000 rows (or fewer).\n"
    "  --help, --version\n"
    "\n"
    "Columns: the inputs as used (after the dialogue's rounding and\n"
    "replacements), the plate in calibers (plate_cal), the cap shatter plate and\n"
    "the edge effect minimum plate at the obliquity (calibers), the penetrator\n"
    "weight, the fate of each covering, the M79, True, nose-first and energy\n"
    "NBLs (ft/sec), the % NBL change of each covering and in total, V/TN, the\n"
    "verdict (none, nose-first, base-first, or no-limit where the model gives no\n"
    "ballistic limit), the KE densities (ft-lbs/in^3), the exit angle and the\n"
    "deflection (degrees) and the remaining velocity (ft/sec). A field that nbl's\n"
    "report would not show for the row is empty. Numbers have the report's\n"
    "places.\n"
    "\n"
    "Exit status: 0, or 2 for an error (one line on standard error, nothing on\n"
    "standard output).\n"
    "\n"
    "Example:\n"
    "  nbl-table --obliquity 0,30 --plate 2:4:0.5 --velocity 1800 --format text\n";

// The cells of every row.
using Table = std::vector<std::vector<std::string>>;

void WriteCsv(const Request& r, const std::vector<Column>& columns, std::ostream& out) {
  std::string buf;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i) buf += ',';
    buf += columns[i].name;
  }
  buf += '\n';
  ForEachRow(r, [&](const RowEntries& e) {
    const Row row = r.solve_plate ? SolvePlate(e) : EvaluateRow(e);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i) buf += ',';
      buf += columns[i].Cell(row);
    }
    buf += '\n';
    if (buf.size() >= 65536) {
      out << buf;
      buf.clear();
    }
  });
  out << buf;
}

void Pad(std::string& line, std::string_view cell, std::size_t width) {
  line.append(width - cell.size(), ' ');
  line += cell;
}

void WriteText(const Request& r, const std::vector<Column>& columns, std::ostream& out) {
  Table cells;
  ForEachRow(r, [&](const RowEntries& e) {
    const Row row = r.solve_plate ? SolvePlate(e) : EvaluateRow(e);
    std::vector<std::string> line;
    line.reserve(columns.size());
    for (const Column& c : columns) line.push_back(c.Cell(row));
    cells.push_back(std::move(line));
  });

  // Columns the same in every row are listed once; with a single row that is
  // every column.
  std::vector<std::size_t> fixed, varying;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    bool same = true, empty = true;
    for (const auto& line : cells) {
      same = same && line[i] == cells.front()[i];
      empty = empty && line[i].empty();
    }
    if (empty) continue;
    (same ? fixed : varying).push_back(i);
  }
  std::size_t name_width = 0;
  for (std::size_t i : fixed) name_width = std::max(name_width, columns[i].name.size());
  std::string text;
  for (std::size_t i : fixed) {
    text += columns[i].name;
    text += ':';
    text.append(name_width - columns[i].name.size() + 1, ' ');
    text += cells.front()[i];
    text += '\n';
  }
  if (!varying.empty()) {
    if (!fixed.empty()) text += '\n';
    std::vector<std::size_t> width;
    for (std::size_t i : varying) {
      std::size_t w = columns[i].name.size();
      for (const auto& line : cells) w = std::max(w, line[i].size());
      width.push_back(w);
    }
    std::string line;
    for (std::size_t k = 0; k < varying.size(); ++k) {
      if (k) line += "  ";
      Pad(line, columns[varying[k]].name, width[k]);
    }
    text += line + '\n';
    for (const auto& row : cells) {
      line.clear();
      for (std::size_t k = 0; k < varying.size(); ++k) {
        if (k) line += "  ";
        Pad(line, row[varying[k]], width[k]);
      }
      // Trailing blanks of empty cells at the end of a line are dropped.
      line.erase(line.find_last_not_of(' ') + 1);
      text += line + '\n';
    }
  }
  out << text;
}

}  // namespace

std::string HelpText() {
  std::string h = kIntro;
  std::size_t width = 0;
  for (const NumericOption& o : NumericOptions()) width = std::max(width, o.name.size());
  for (const FlagOption& f : FlagOptions()) width = std::max(width, f.name.size());
  // "  --name  text", the text wrapped to 79 columns under its first word.
  auto entry = [&](std::string_view name, const std::string& text) {
    std::string line = "  --" + std::string(name);
    line.append(width - name.size() + 2, ' ');
    const std::size_t indent = line.size();
    std::size_t at = 0;
    bool first = true;
    while (at < text.size()) {
      std::size_t end = text.find(' ', at);
      if (end == std::string::npos) end = text.size();
      const std::string_view word(text.data() + at, end - at);
      if (!first && line.size() + 1 + word.size() > 79) {
        h += line + "\n";
        line.assign(indent, ' ');
        first = true;
      }
      if (!first) line += ' ';
      line += word;
      first = false;
      at = end + 1;
    }
    h += line + "\n";
  };
  RunState start;
  LoadStartUpValues(start);
  for (const NumericOption& o : NumericOptions()) {
    const float v = start.*(o.field->value);
    const std::string startup = o.input == Input::CapType && v == 0.0f ? "none" : Plain(v, 4);
    entry(o.name, std::string(o.unit) + "; legal: " + std::string(o.legal) + "; start-up " + startup);
  }
  h += kFlagsHeading;
  for (const FlagOption& f : FlagOptions()) entry(f.name, std::string(f.meaning));
  h += kRules;
  return h;
}

int RunTable(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    const Request r = ParseArguments(args);
    if (r.help) {
      out << HelpText();
      return 0;
    }
    if (r.version) {
      out << "nbl-table " << NBL_VERSION << "\n";
      return 0;
    }
    if (const std::string fault = CheckRows(r); !fault.empty()) throw TableError{fault};
    const std::vector<Column>& columns = Columns(r.solve_plate);
    if (r.format == Format::Csv) {
      WriteCsv(r, columns, out);
    } else {
      WriteText(r, columns, out);
    }
    out.flush();
    return 0;
  } catch (const TableError& e) {
    err << "nbl-table: " << e.message << "\n";
    return 2;
  }
}

}  // namespace nbl::table
