// nbl-table's --impacts files: the CSV read record by record, the header
// matched to the inputs, and each line's values read and checked as the
// options' are.
#include "table/impacts.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "digits/number_form.h"
#include "input/faults.h"
#include "input/field.h"
#include "state/startup.h"
#include "table/columns.h"
#include "table/rows.h"
#include "texts/utf8.h"

namespace nbl::table {

using namespace nbl::state;
using namespace nbl::console;
using namespace nbl::input;

namespace {

[[noreturn]] void Fail(std::string message) { throw TableError{std::move(message)}; }

// The records of a CSV text (RFC 4180): fields separated by commas, records
// by line breaks (LF or CR LF); a field in double quotes may hold commas,
// line breaks and quotes, each quote doubled. Blanks before an opening and
// after a closing quote are allowed. An empty line is no record.
class CsvReader {
 public:
  CsvReader(std::string file, std::string_view text) : file_(std::move(file)), text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);  // a byte order mark
  }

  // The next record and the line it begins on, and which of its fields were
  // quoted; false at the end.
  bool Next(std::vector<std::string>& fields, std::vector<bool>& quoted, std::size_t& line) {
    for (;;) {
      if (at_ >= text_.size()) return false;
      fields.clear();
      quoted.clear();
      line = line_;
      bool end = false;
      while (!end) {
        fields.emplace_back();
        end = Field(fields.back(), fields.size());
        quoted.push_back(quoted_);
      }
      // An empty line: nothing but its line break.
      if (fields.size() == 1 && fields[0].empty() && !quoted_) continue;
      return true;
    }
  }

  // The first line that is not empty, without its line break, and its number.
  std::string_view FirstLine() const {
    std::size_t begin = 0;
    while (begin < text_.size() && (text_[begin] == '\n' || text_.substr(begin, 2) == "\r\n")) {
      begin += text_[begin] == '\r' ? 2 : 1;
    }
    std::size_t end = std::min(text_.find('\n', begin), text_.size());
    if (end > begin && text_[end - 1] == '\r') --end;
    return text_.substr(begin, end - begin);
  }
  std::size_t FirstLineNumber() const {
    std::size_t line = 1;
    for (std::size_t i = 0; i < text_.size() && (text_[i] == '\n' || text_.substr(i, 2) == "\r\n");) {
      i += text_[i] == '\r' ? 2 : 1;
      ++line;
    }
    return line;
  }

  // The place of a field in a message.
  std::string Where(std::size_t line, std::size_t column) const {
    return file_ + " line " + std::to_string(line) + ", column " + std::to_string(column);
  }

 private:
  // Reads one field; true when it ends the record.
  bool Field(std::string& out, std::size_t column) {
    quoted_ = false;
    std::size_t i = at_;
    while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t')) ++i;
    if (i < text_.size() && text_[i] == '"') {
      quoted_ = true;
      const std::size_t start_line = line_;
      ++i;
      for (;;) {
        if (i >= text_.size()) Fail(Where(start_line, column) + ": a quoted field is not closed");
        const char c = text_[i++];
        if (c == '"') {
          if (i < text_.size() && text_[i] == '"') {
            out += '"';
            ++i;
            continue;
          }
          break;
        }
        if (c == '\n') ++line_;
        out += c;
      }
      while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t')) ++i;
      at_ = i;
      if (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\n' && text_.substr(at_, 2) != "\r\n") {
        Fail(Where(line_, column) + ": text after the closing quote of a field");
      }
      return Separator();
    }
    for (i = at_; i < text_.size(); ++i) {
      const char c = text_[i];
      if (c == ',' || c == '\n' || text_.substr(i, 2) == "\r\n") break;
      if (c == '"') Fail(Where(line_, column) + ": a quote inside a field that does not begin with one");
    }
    out.assign(text_.substr(at_, i - at_));
    at_ = i;
    return Separator();
  }

  // Past the comma or line break after a field; true at the end of a record.
  bool Separator() {
    if (at_ >= text_.size()) return true;
    if (text_[at_] == ',') {
      ++at_;
      return false;
    }
    at_ += text_[at_] == '\r' ? 2 : 1;
    ++line_;
    return true;
  }

  std::string file_;
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
  bool quoted_ = false;  // the last field read was quoted
};

// What a column of the file gives.
struct Heading {
  enum class Kind { Name, Number, Answer, Ignored } kind = Kind::Ignored;
  Input input = Input::Diameter;
  Flag flag = Flag::SoftCap;
  bool metric = false;  // the values are in metric units
  std::string text;     // the column's name as the file has it
};

std::string Underscored(std::string_view name) {
  std::string s(name);
  std::replace(s.begin(), s.end(), '-', '_');
  return s;
}

// A name in small letters: a header is read in any letter case.
std::string Lower(std::string_view name) {
  std::string s(name);
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::optional<Heading> HeadingOf(std::string_view as_written, Units units) {
  Heading h;
  h.text = std::string(as_written);
  const std::string lower = Lower(as_written);
  const std::string_view name = lower;
  if (name == "name") {
    h.kind = Heading::Kind::Name;
    return h;
  }
  for (const NumberInput& o : NumberInputs()) {
    const std::string column = Underscored(o.option);
    const Quantity q = InfoOf(o.input).quantity;
    h.input = o.input;
    h.kind = Heading::Kind::Number;
    if (name == o.option || name == column) {
      h.metric = q != Quantity::None && units == Units::Metric;
      return h;
    }
    if (q != Quantity::None && name == column + std::string(UnitsOf(q).suffix)) {
      h.metric = true;
      return h;
    }
  }
  for (const FlagInput& f : FlagInputs()) {
    if (name == f.option || name == Underscored(f.option)) {
      h.kind = Heading::Kind::Answer;
      h.flag = f.flag;
      return h;
    }
  }
  // The columns of a table that are no input: read back, they say nothing.
  for (const Column& c : AllColumns()) {
    if (name == c.name || (!c.metric_name.empty() && name == c.metric_name)) {
      h.kind = Heading::Kind::Ignored;
      return h;
    }
  }
  return std::nullopt;
}

// The names a column of the file may have, for a hint.
std::vector<std::string> KnownNames() {
  std::vector<std::string> names = {"name"};
  for (const NumberInput& o : NumberInputs()) {
    names.emplace_back(o.option);
    if (Underscored(o.option) != o.option) names.push_back(Underscored(o.option));
  }
  for (const FlagInput& f : FlagInputs()) {
    names.emplace_back(f.option);
    names.push_back(Underscored(f.option));
  }
  for (const Column& c : AllColumns()) {
    if (std::find(names.begin(), names.end(), c.name) == names.end()) names.emplace_back(c.name);
    if (!c.metric_name.empty()) names.emplace_back(c.metric_name);
  }
  return names;
}

// The number of a header's parts, split at `separator`, that name a column
// (blanks and double quotes around each part are no part of its name).
std::size_t KnownParts(std::string_view header, char separator, Units units) {
  std::size_t known = 0;
  for (std::size_t begin = 0;;) {
    const std::size_t end = std::min(header.find(separator, begin), header.size());
    std::string_view part = Trimmed(header.substr(begin, end - begin));
    if (part.size() >= 2 && part.front() == '"' && part.back() == '"') part = Trimmed(part.substr(1, part.size() - 2));
    if (HeadingOf(part, units)) ++known;
    if (end == header.size()) return known;
    begin = end + 1;
  }
}

// A header whose columns are separated by semicolons, as a spreadsheet
// exports CSV where the decimal mark is a comma: more of its parts are
// names when split at semicolons than at commas.
bool SemicolonSeparated(std::string_view header, Units units) {
  const std::size_t by_semicolons = KnownParts(header, ';', units);
  return by_semicolons >= 2 && by_semicolons > KnownParts(header, ',', units);
}

[[noreturn]] void FailSemicolons(const std::string& where) {
  Fail(where +
       ": the columns are separated by semicolons, as a spreadsheet exports CSV where the decimal mark is a "
       "comma; export it with commas between the columns and points as decimal marks (2.5, not 2,5)");
}

// A control character that a terminal would act on: C0 (below 0x20), DEL,
// C1 (U+0080 to U+009F, as UTF-8), or a lone byte 0x9B, which a terminal
// that reads 8-bit controls takes for CSI.
bool HoldsControls(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b == 0x7f) return true;
    if (b < 0x80) {
      ++i;
      continue;
    }
    const texts::Utf8Character c = texts::DecodeUtf8(text, i);
    if (c.valid ? c.code <= 0x9f : b == 0x9b) return true;
    i += c.size;
  }
  return false;
}

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x | 0x20) == (y | 0x20);
         });
}

// An option that is also a column of the file.
std::string OnBoth(const std::string& option, const std::string& file, std::size_t column, std::string_view name) {
  std::string m = option;
  m += " is given both on the command line and in ";
  m += file;
  m += " (column " + std::to_string(column) + ", ";
  m += Shown(name);
  m += ")";
  return m;
}

}  // namespace

std::shared_ptr<const ImpactList> ReadImpacts(const Request& r, const std::array<bool, kInputCount>& option_given,
                                              const std::string& file, std::string_view text) {
  auto list = std::make_shared<ImpactList>();
  list->file = file;
  CsvReader csv(file, text);
  std::vector<std::string> fields;
  std::vector<bool> quoted;
  std::size_t line = 0;
  // The header's first line as written, for a file separated by semicolons.
  const std::string_view header_line = csv.FirstLine();
  try {
    if (!csv.Next(fields, quoted, line)) Fail(file + ": no header line (the names of the columns)");
  } catch (const TableError&) {
    if (SemicolonSeparated(header_line, r.units)) FailSemicolons(file + " line " + std::to_string(csv.FirstLineNumber()));
    throw;
  }

  std::vector<Heading> headings;
  std::array<std::size_t, kInputCount> input_column{};
  std::array<std::size_t, kFlagCount> flag_column{};
  std::size_t name_column = 0;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const std::size_t column = k + 1;
    const std::string_view name = Trimmed(fields[k]);
    if (name.empty()) Fail(csv.Where(line, column) + ": a column without a name");
    const std::optional<Heading> h = HeadingOf(name, r.units);
    if (!h) {
      if (SemicolonSeparated(header_line, r.units)) FailSemicolons(file + " line " + std::to_string(line));
      std::vector<std::string> known = KnownNames();
      const std::vector<std::string_view> views(known.begin(), known.end());
      const std::string near = Nearest(Lower(name), views, "");
      Fail(csv.Where(line, column) + ": unknown column '" + Shown(name) + "'" +
           (near.empty() ? "" : " (did you mean " + near + "?)"));
    }
    std::size_t* first = nullptr;
    std::string option;
    if (h->kind == Heading::Kind::Name) {
      first = &name_column;
      option = "the name";
    } else if (h->kind == Heading::Kind::Number) {
      first = &input_column[static_cast<std::size_t>(h->input)];
      option = "--" + std::string(InfoOf(h->input).option);
      if (option_given[static_cast<std::size_t>(h->input)]) Fail(OnBoth(option, file, column, name));
      if (r.solve_plate && h->input == Input::Plate) {
        Fail(csv.Where(line, column) + ": --solve plate with a plate column: the plate is what --solve plate finds");
      }
    } else if (h->kind == Heading::Kind::Answer) {
      first = &flag_column[static_cast<std::size_t>(h->flag)];
      option = "--" + std::string(InfoOf(h->flag).option);
      if (r.Has(h->flag)) Fail(OnBoth(option, file, column, name));
    }
    if (first != nullptr) {
      if (*first != 0) {
        Fail(csv.Where(line, column) + ": '" + Shown(name) + "' gives " + option + " again (column " +
             std::to_string(*first) + ")");
      }
      *first = column;
    }
    headings.push_back(*h);
  }
  list->named = name_column != 0;

  RunState start;
  LoadStartUpValues(start);
  while (csv.Next(fields, quoted, line)) {
    if (fields.size() != headings.size()) {
      Fail(file + " line " + std::to_string(line) + ": " + std::to_string(fields.size()) + " field" +
           (fields.size() == 1 ? "" : "s") + " where the header has " + std::to_string(headings.size()));
    }
    Impact m;
    m.line = line;
    std::optional<Fault> fault;
    for (std::size_t k = 0; k < fields.size(); ++k) {
      const Heading& h = headings[k];
      const std::string_view cell = Trimmed(fields[k]);
      const std::string where = csv.Where(line, k + 1) + " (" + Shown(h.text) + ")";
      switch (h.kind) {
        case Heading::Kind::Ignored:
          break;
        case Heading::Kind::Name: {
          // A quoted name is kept as written, blanks and all.
          const std::string_view name = quoted[k] ? std::string_view(fields[k]) : cell;
          if (HoldsControls(name)) Fail(where + ": a name holds no control characters");
          m.name = std::string(name);
          break;
        }
        case Heading::Kind::Answer:
          if (SameLetters(cell, "yes")) {
            m.flags[static_cast<std::size_t>(h.flag)] = true;
          } else if (!cell.empty() && !SameLetters(cell, "no")) {
            Fail(where + ": '" + Shown(cell) + "': legal is yes or no (or empty for no)");
          }
          break;
        case Heading::Kind::Number: {
          if (cell.empty()) break;
          if (!IsNumber(cell)) {
            Fail(where + ": '" + Shown(cell) + (digits::NumberLength(cell) > 0 ? "' has text after its number" : "' is not a number"));
          }
          const auto i = static_cast<std::size_t>(h.input);
          const Quantity q = InfoOf(h.input).quantity;
          m.given[i] = true;
          m.metric[i] = h.metric;
          m.text[i] = std::string(cell);
          m.number[i] = h.metric ? FromMetricText(q, cell) : digits::NumberFromText(cell);
          // The plate's legal range depends on the diameter: the row's entry
          // finds it.
          const NumberInput& o = InfoOf(h.input);
          RunState s = start;
          if (h.input != Input::Plate && !ApplyEntry(s, *o.field, m.number[i]) && !fault) {
            fault = Fault{};
            fault->subject = Given::Number(h.input, std::string(cell), h.metric ? Units::Metric : Units::Imperial);
            fault->where = where;
            fault->cell = true;
          }
          break;
        }
      }
    }
    if (!fault) {
      std::array<bool, kFlagCount> flags{};
      std::array<bool, kInputCount> given{};
      for (std::size_t f = 0; f < flags.size(); ++f) flags[f] = r.flags[f] || m.flags[f];
      for (std::size_t i = 0; i < given.size(); ++i) given[i] = option_given[i] || m.given[i];
      // A plate with --solve plate is refused with the header.
      try {
        CheckAnswers(flags, given);
      } catch (Fault& f) {
        f.where = file + " line " + std::to_string(line);
        fault = std::move(f);
      }
    }
    if (fault) {
      if (!r.keep_going) throw *fault;
      m.fault = std::move(fault);
    }
    list->impacts.push_back(std::move(m));
  }
  return list;
}

}  // namespace nbl::table
