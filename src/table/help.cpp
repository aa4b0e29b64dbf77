// nbl-table's --help and --list-columns.
#include "table/help.h"

#include <algorithm>

#include "digits/number_form.h"
#include "input/inputs.h"
#include "state/startup.h"
#include "table/columns.h"
#include "table/tool_options.h"
#include "table/writers.h"

namespace nbl::table {

using namespace nbl::input;
using state::RunState;
using state::LoadStartUpValues;

namespace {

// Laid out by hand, unlike the entries that HelpText wraps. It has to end with the heading of the
// inputs, because their entries are appended straight after it. The text only describes the rules,
// so a change of the model's entry rules or of the list syntax has to be made here as well.
constexpr const char* kIntro =
    "Usage: nbl-table [OPTION VALUE]... [--impacts FILE] [--units metric]\n"
    "                 [--format csv|text|jsonl] [--solve plate] [--keep-going]\n"
    "       nbl-table --list-columns\n"
    "\n"
    "nbl-table computes whole tables of the Navy Ballistic Limit of an\n"
    "armour-piercing projectile against an iron or steel plate, with the same\n"
    "model, the same entry rules and the same rounding as the interactive nbl.\n"
    "Each row is one fresh run from nbl's start-up values; an option not given\n"
    "keeps its start-up value, as ENTER alone does in the dialogue, but for\n"
    "--shatter-normal, which takes the default of the row's AP cap.\n"
    "\n"
    "A numeric VALUE is a number as nbl reads it (-12, .5, 2.25, 1e3), a list\n"
    "a,b,c, or an inclusive range start:stop:step, worked out in exact decimal\n"
    "steps (0:1:0.1 ends on 1); a list may hold ranges. Blanks around an item\n"
    "or a part of a range are allowed, any other text after a number is not.\n"
    "Every combination is a row, the last option given varying fastest. A\n"
    "value outside its field's legal range is an error; what the dialogue\n"
    "replaces (an elongation above 25, an obliquity of 80, a user NBL of 0 or\n"
    "below, a shatter thickness of 0 or below) is replaced here too.\n"
    "\n"
    "Inputs (unit; legal values; start-up value):\n";

// The newline in front makes the blank line after the inputs, whose last entry ends with a single
// line break.
constexpr const char* kFlagsHeading = "\nYes/no answers of the AP cap dialogue (no value; not given = No):\n";

// Nothing here enforces these rules: the text has to be kept in step with the checks by hand.
constexpr const char* kRules =
    "\n"
    "The windscreen multiplier is ignored in a row whose windscreen is 0, and\n"
    "the AP cap options in a row whose cap is 0, as the dialogue does not ask\n"
    "for them there. These are errors, even if only some rows have them: a cap\n"
    "above 0 without --cap-model; a hood and a cap above 0 in one row;\n"
    "--soft-cap with --notched-cap, --edge-effect, --edge-drop or --edge-mult;\n"
    "--intact-mult without --intact-cap; --edge-drop or --edge-mult without\n"
    "--edge-effect.\n";

// The order in the brackets is the order in which HelpText joins the parts of each entry below it.
constexpr const char* kGunHeading =
    "\nThe gun and its target, for a row given by range, --trajectory and\n"
    "--immune-zone (unit; legal values; start-up value; what it is):\n";

constexpr const char* kGunRules =
    "\n"
    "A row with --range is the impact of the gun's shell at that range: its\n"
    "striking velocity (the trajectory's, to the nearest whole ft/sec) and its\n"
    "obliquity (from the angle of fall, the target angle and the belt's\n"
    "inclination or the deck's slope, to 3 places) are typed into the dialogue\n"
    "as --velocity and --obliquity would be, so a row given by range equals the\n"
    "row given by them. --range needs --muzzle-velocity and takes no --velocity\n"
    "or --obliquity; the gun's and the target's options need --range (or\n"
    "--trajectory or --immune-zone). A strike whose obliquity the model does\n"
    "not take (above 80 degrees: a deck at short range, where the shell glances\n"
    "off) has the verdict outside-model, and no plate with --solve plate. The\n"
    "form factor is --form-factor, or fitted to published rows of the gun's\n"
    "range table: --fit-range R1,R2,... with --fit-elevation, --fit-time or\n"
    "--fit-fall, one value for each range, a form factor for each row and\n"
    "straight lines between them against the elevation. --drag best fits every\n"
    "drag function to the rows and takes the one whose form factors agree best\n"
    "within each row (give each row's angle of fall or time of flight beside\n"
    "its elevation; with the elevations alone it is a weak guide, and with one\n"
    "figure it is KD8). With --units metric, ranges are in metres and the\n"
    "muzzle velocity in m/s. A line of an --impacts file that gives a range\n"
    "does not read its velocity and obliquity cells (so a table given by range\n"
    "can be read back).\n";

// The column at which the text of a tool option's entry begins.
constexpr std::size_t kToolTextColumn = 19;

// After the entries of the tool's own options.
constexpr const char* kAfterOptions =
    "\n"
    "Columns: the impact's name, the inputs as used (after the dialogue's\n"
    "rounding and replacements), the plate in calibers (plate_cal), the cap\n"
    "shatter plate and the edge effect minimum plate at the obliquity\n"
    "(calibers), the penetrator weight, the fate of each covering, the M79,\n"
    "True, nose-first and energy NBLs (ft/sec), the % NBL change of each\n"
    "covering and in total, V/TN, the verdict (none, nose-first, base-first, or\n"
    "no-limit where the model gives no ballistic limit), whether any striking\n"
    "velocity up to 3500 ft/sec perforates (can_penetrate: no where nbl's\n"
    "report says NO PENETRATION POSSIBLE), the KE densities (ft-lbs/in^3), the\n"
    "exit angle and the deflection (degrees) and the remaining velocity\n"
    "(ft/sec); --list-columns says what each holds. A field that nbl's report\n"
    "would not show for the row is empty. Numbers have the report's places;\n"
    "from 10,000,000 on they take the report's exponent form (1E+24). The\n"
    "inputs are as used: to 3 places of an inch, so 37 mm is used as 1.457\n"
    "inches and shown as 37.01 mm; diameter_given (diameter_mm_given),\n"
    "weight_given, velocity_given, ... give each as written, where --columns\n"
    "names them.\n"
    "\n"
    "Exit status: 0; 2 for an error in the call (one line on standard error,\n"
    "nothing on standard output); 1 when the output cannot be written (one line\n"
    "on standard error says why). A reader that goes away (a closed pipe) ends\n"
    "the run at once and quietly, as SIGPIPE ends a filter (141 in the shell).\n"
    "When standard error is a terminal and standard output is not, a run\n"
    "expected to take over a second shows its progress on standard error, and\n"
    "erases it at the end.\n"
    "\n"
    "Example:\n"
    "  nbl-table --obliquity 0,30 --plate 2:4:0.5 --velocity 1800 --format text\n";

}  // namespace

// Builds the whole text in one string, section after section: fixed texts for the rules, and
// entries made from the input tables for everything that has a name, a range or a start-up value.
// An input added to a table thus appears here by itself, but a rule about it does not.
std::string HelpText() {
  std::string h = kIntro;
  // The longest name among the numbers and the answers, so that both sections share one text
  // column. The entry lambda reads it by reference at each call.
  std::size_t width = 0;
  for (const NumberInput& o : NumberInputs()) width = std::max(width, o.TableOption().size());
  for (const FlagInput& f : FlagInputs()) width = std::max(width, f.option.size());
  // "  --name  text", the text wrapped to 79 columns under its first word.
  auto entry = [&](std::string_view name, const std::string& text) {
    std::string line = "  --" + std::string(name);
    // The name must not be longer than width: the subtraction is unsigned and would wrap round to
    // a huge count. With width 14, "plate" gets 11 blanks and the text starts after 20 characters,
    // as it does for each other name.
    line.append(width - name.size() + 2, ' ');
    const std::size_t indent = line.size();
    std::size_t at = 0;
    bool first = true;
    while (at < text.size()) {
      std::size_t end = text.find(' ', at);
      // The last word has no blank after it; at then passes the end of the text and the loop
      // stops.
      if (end == std::string::npos) end = text.size();
      const std::string_view word(text.data() + at, end - at);
      // The 1 is the blank before the word. On a line of 70 characters a word of 8 makes 79 and
      // stays, one of 9 goes to the next line. The test is skipped for the first word of a line,
      // so a word too long for the room is printed over the edge and not preceded by an empty
      // line.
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
    // The line being filled is still held here; without this the last line of each entry would be
    // lost.
    h += line + "\n";
  };
  RunState start;
  // The start-up values are read from a fresh state, not written into the help, so the two cannot
  // disagree.
  LoadStartUpValues(start);
  for (const NumberInput& o : NumberInputs()) {
    // The field holds a pointer to a member of RunState, applied here to the fresh state.
    const float v = start.*(o.field->value);
    // A cap type of 0 means that no type is chosen, so a word stands for the number.
    const std::string startup = o.input == Input::CapType && v == 0.0f ? "none" : digits::PlainFixed(v, 4);
    // An input with a not_given text says that in place of a start-up value, as the number would
    // mislead where leaving the option out does something else.
    std::string text = std::string(o.unit) + "; legal: " + std::string(o.legal) +
                       (o.not_given.empty() ? "; start-up " + startup : "; not given: " + std::string(o.not_given));
    // The entry stands under the name from TableOption; the former name is told in its text, so
    // that a reader who knows that one finds it.
    if (!o.renamed.empty()) {
      text += "; " + std::string(o.renamed_because) + "; --" + std::string(o.option) +
              ", its former name, is the same option";
    }
    entry(o.TableOption(), text);
  }
  h += kFlagsHeading;
  for (const FlagInput& f : FlagInputs()) entry(f.option, std::string(f.meaning));
  h += kRules;
  h += kGunHeading;
  // The gun's section gets a column width of its own. Its names must all be measured before the
  // first entry call, numbers and choices alike, or the padding would be worked out from too small
  // a width.
  width = 0;
  for (const RangeNumberInput& o : RangeNumberInputs()) width = std::max(width, o.option.size());
  for (const ChoiceInput& c : ChoiceInputs()) width = std::max(width, c.option.size());
  for (const RangeNumberInput& o : RangeNumberInputs()) {
    std::string text = std::string(o.unit) + "; legal: " + std::string(o.legal);
    // A number without a start-up value has no such clause; its legal range is followed by its
    // meaning at once.
    if (o.startup) text += "; start-up " + digits::PlainFixed(*o.startup, 4);
    entry(o.option, text + "; " + std::string(o.meaning));
  }
  for (const ChoiceInput& c : ChoiceInputs()) {
    entry(c.option, c.Legal() + "; start-up " + std::string(c.default_name) + "; " + std::string(c.meaning));
  }
  h += kGunRules;
  // The tool's own options, under their headings, each entry's text as the
  // table lays it out from the 20th column.
  std::string_view heading;
  for (const ToolOption& t : ToolOptions()) {
    // An option without help text is left out before its heading is looked at, so a heading whose
    // options are all left out is not printed.
    if (t.help.empty()) continue;
    // A heading is printed when it differs from the one before. Options under one heading must
    // therefore stand together in the table, or the heading would come twice.
    if (t.heading != heading) {
      heading = t.heading;
      h += "\n" + std::string(heading) + ":\n";
    }
    for (const HelpEntry& e : t.help) {
      std::string line = "  " + std::string(e.tag);
      for (std::size_t k = 0; k < e.lines.size(); ++k) {
        // Pads the tag to the text column on the first line and makes 19 blanks on the later ones,
        // where line is empty. With its two leading blanks a tag of 12 characters gets 5 more. As
        // resize also shortens, a tag of more than 17 characters would be cut.
        line.resize(kToolTextColumn, ' ');
        line += e.lines[k];
        h += line + "\n";
        line.clear();
      }
      // An entry with a tag and no lines has not been written by the loop.
      if (e.lines.empty()) h += line + "\n";
    }
  }
  h += kAfterOptions;
  return h;
}


// Collects the columns once, in the units asked for, and only then writes them in the format, so
// the three formats hold the same names, units and meanings.
std::string ColumnList(Units units, Format format) {
  struct Entry {
    std::string name, unit, meaning;
    // Views into the column table's texts, which have to outlive the entries.
    std::vector<std::string_view> values;
  };
  std::vector<Entry> entries;
  for (const Column& c : AllColumns()) {
    Entry e;
    // A column without a quantity, such as a verdict or a ratio, keeps its one name and unit in
    // metric too.
    const bool metric = units == Units::Metric && c.quantity != Quantity::None;
    e.name = std::string(metric ? c.metric_name : c.name);
    e.unit = std::string(metric ? UnitsOf(c.quantity).metric : c.unit);
    e.meaning = std::string(c.meaning);
    const ColumnUse use = UseOf(c);
    // A column of the limit tables gets no note. One that is not, but is in the solve tables, gets
    // this note alone, whatever gun tables it is in.
    if (!use.limits && use.solve) e.meaning += " (--solve plate only)";
    if (!use.limits && !use.solve) {
      // The tables of a gun it is in.
      std::vector<std::string_view> tables;
      if (use.by_range) tables.push_back("--range");
      if (use.trajectory) tables.push_back("--trajectory");
      if (use.immune_zone) tables.push_back("--immune-zone");
      std::string list;
      for (std::size_t k = 0; k < tables.size(); ++k) {
        // Nothing before the first, "and" before the last, commas between: three give "--range,
        // --trajectory and --immune-zone".
        list += k == 0 ? "" : k + 1 == tables.size() ? " and " : ", ";
        list += tables[k];
      }
      // A column of one table says "only", as in "(--trajectory only)", except for --range, which
      // reads "(with --range)".
      e.meaning += tables.size() == 1 && !use.by_range ? " (" + list + " only)" : " (with " + list + ")";
    }
    // Splits the column's values at each comma and blank: "none, nose-first" gives two. When no
    // separator is left, substr takes the whole rest and v becomes empty, which ends the loop.
    for (std::string_view v = c.values; !v.empty();) {
      const std::size_t comma = v.find(", ");
      e.values.push_back(v.substr(0, comma));
      v = comma == std::string_view::npos ? std::string_view() : v.substr(comma + 2);
    }
    entries.push_back(std::move(e));
  }
  std::string out;
  const auto text = [&out](std::string_view t, auto escape) {
    std::string buffer(t.size() * 6 + 2, '\0');
    out.append(buffer.data(), static_cast<std::size_t>(escape(buffer.data(), t) - buffer.data()));
  };
  if (format == Format::Csv) {
    out = "name,unit,meaning,values\n";
    for (const Entry& e : entries) {
      std::string values;
      // The values share one CSV field, parted by blanks, so a value that held a blank could not
      // be told apart from two.
      for (const std::string_view v : e.values) values += (values.empty() ? "" : " ") + std::string(v);
      text(e.name, CsvText);
      out += ',';
      text(e.unit, CsvText);
      out += ',';
      text(e.meaning, CsvText);
      out += ',';
      text(values, CsvText);
      out += '\n';
    }
    return out;
  }
  if (format == Format::Jsonl) {
    for (const Entry& e : entries) {
      out += "{\"name\":";
      text(e.name, JsonString);
      out += ",\"unit\":";
      text(e.unit, JsonString);
      out += ",\"meaning\":";
      text(e.meaning, JsonString);
      out += ",\"values\":";
      if (e.values.empty()) {
        // A column without a list of values gives null, not an empty list, so that every line has
        // the same four keys.
        out += "null";
      } else {
        out += '[';
        for (std::size_t i = 0; i < e.values.size(); ++i) {
          if (i) out += ',';
          text(e.values[i], JsonString);
        }
        out += ']';
      }
      out += "}\n";
    }
    return out;
  }
  // Aligned: the meaning wrapped to 79 columns under its first word, then
  // the values of a text column.
  std::size_t name_width = 4, unit_width = 4;
  for (const Entry& e : entries) {
    name_width = std::max(name_width, e.name.size());
    unit_width = std::max(unit_width, e.unit.size());
  }
  // Each column is followed by two blanks; widths of 20 and 10 put the meaning after 34
  // characters, where its wrapped lines start too.
  const std::size_t indent = name_width + 2 + unit_width + 2;
  const auto line = [&](std::string_view name, std::string_view unit, std::string_view meaning) {
    std::string l(name);
    l.append(name_width + 2 - name.size(), ' ');
    l += unit;
    l.append(unit_width + 2 - unit.size(), ' ');
    bool first = true;
    for (std::size_t at = 0; at < meaning.size();) {
      std::size_t end = meaning.find(' ', at);
      if (end == std::string_view::npos) end = meaning.size();
      const std::string_view word = meaning.substr(at, end - at);
      // The same wrapping as in HelpText: up to 79 characters, with the first word of a line
      // always taken.
      if (!first && l.size() + 1 + word.size() > 79) {
        out += l + "\n";
        l.assign(indent, ' ');
        first = true;
      }
      if (!first) l += ' ';
      l += word;
      first = false;
      at = end + 1;
    }
    out += l + "\n";
  };
  line("name", "unit", "meaning");
  for (const Entry& e : entries) {
    std::string meaning = e.meaning;
    if (!e.values.empty()) {
      meaning += "; values:";
      // The values are joined to the meaning before the wrapping, so they break across lines with
      // it: "...; values: none, nose-first".
      for (std::size_t i = 0; i < e.values.size(); ++i) meaning += (i ? ", " : " ") + std::string(e.values[i]);
    }
    line(e.name, e.unit, meaning);
  }
  return out;
}

}  // namespace nbl::table
