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

  // The next record and the line it begins on; false at the end.
  bool Next(std::vector<std::string>& fields, std::size_t& line) {
    for (;;) {
      if (at_ >= text_.size()) return false;
      fields.clear();
      line = line_;
      bool end = false;
      while (!end) {
        fields.emplace_back();
        end = Field(fields.back(), fields.size());
      }
      // An empty line: nothing but its line break.
      if (fields.size() == 1 && fields[0].empty() && !quoted_) continue;
      return true;
    }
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
  enum class Kind { Name, Number, Answer, Ignored, Range, Choice } kind = Kind::Ignored;
  Input input = Input::Diameter;
  Flag flag = Flag::SoftCap;
  RangeInput range = RangeInput::Range;
  input::Choice choice = input::Choice::Drag;
  bool metric = false;  // the values are in metric units
  bool given = false;   // a column of values as given (diameter_given)
  std::string text;     // the column's name as the file has it
};

std::string Underscored(std::string_view name) {
  std::string s(name);
  std::replace(s.begin(), s.end(), '-', '_');
  return s;
}

std::optional<Heading> HeadingOf(std::string_view name, Units units) {
  Heading h;
  h.text = std::string(name);
  // A table's column of an input as given: that input, in the units its
  // name says.
  for (const Column& c : GivenColumns(false)) {
    if (name != c.name && (c.metric_name.empty() || name != c.metric_name)) continue;
    h.kind = Heading::Kind::Number;
    h.input = c.given;
    h.given = true;
    h.metric = !c.metric_name.empty() && (name == c.metric_name || units == Units::Metric);
    return h;
  }
  if (name == "name") {
    h.kind = Heading::Kind::Name;
    return h;
  }
  for (const NumberInput& o : NumberInputs()) {
    const std::string column = Underscored(o.option);
    const Quantity q = InfoOf(o.input).quantity;
    h.input = o.input;
    h.kind = Heading::Kind::Number;
    if (name == o.option || name == column || name == o.TableOption()) {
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
  for (const RangeNumberInput& o : RangeNumberInputs()) {
    const std::string column = Underscored(o.option);
    h.range = o.input;
    h.kind = Heading::Kind::Range;
    if (name == o.option || name == column) {
      h.metric = o.quantity != Quantity::None && units == Units::Metric;
      return h;
    }
    if (o.quantity != Quantity::None && name == column + std::string(UnitsOf(o.quantity).suffix)) {
      h.metric = true;
      return h;
    }
  }
  for (const input::ChoiceInput& c : ChoiceInputs()) {
    if (name == c.option) {
      h.kind = Heading::Kind::Choice;
      h.choice = c.choice;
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
    if (!o.renamed.empty()) names.emplace_back(o.renamed);
  }
  for (const FlagInput& f : FlagInputs()) {
    names.emplace_back(f.option);
    names.push_back(Underscored(f.option));
  }
  for (const RangeNumberInput& o : RangeNumberInputs()) {
    names.emplace_back(o.option);
    if (Underscored(o.option) != o.option) names.push_back(Underscored(o.option));
  }
  for (const input::ChoiceInput& c : ChoiceInputs()) names.emplace_back(c.option);
  for (const Column& c : AllColumns()) {
    if (std::find(names.begin(), names.end(), c.name) == names.end()) names.emplace_back(c.name);
    if (!c.metric_name.empty()) names.emplace_back(c.metric_name);
  }
  return names;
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

// The published rows of a line's list cells: the n-th value of each
// figure's list goes with the n-th range.
void ReadPublished(const std::array<std::optional<Values>, 4>& lists, const std::array<std::string, 4>& where,
                   Impact& m) {
  if (!lists[0]) {
    for (std::size_t l = 1; l < lists.size(); ++l) {
      if (lists[l]) Fail(where[l] + ": a published figure without its range (a fit-range cell)");
    }
    return;
  }
  const std::uint64_t count = lists[0]->size();
  for (std::size_t l = 1; l < lists.size(); ++l) {
    if (lists[l] && lists[l]->size() != count) {
      Fail(where[l] + ": " + std::to_string(lists[l]->size()) + (lists[l]->size() == 1 ? " value" : " values") +
           " where the fit-range cell has " + std::to_string(count) + " (one for each published row)");
    }
  }
  Publish(lists, m.published, m.published_text);
  // Each value on its own, as the options' are.
  for (const RangeNumberInput& o : RangeNumberInputs()) {
    if (!o.list) continue;
    const std::size_t l = PublishedList(o.input);
    if (!lists[l]) continue;
    for (std::uint64_t k = 0; k < count; ++k) {
      if (RangeValueLegal(o.input, lists[l]->NumberAt(k))) continue;
      Fault f;
      f.subject = Given::Range(o.input, lists[l]->TextAt(k), lists[l]->metric != Quantity::None ? Units::Metric
                                                                                                 : Units::Imperial,
                               static_cast<int>(k));
      f.where = where[l];
      f.cell = true;
      throw f;
    }
  }
}

}  // namespace

std::shared_ptr<const ImpactList> ReadImpacts(const Request& r, const std::array<bool, kInputCount>& option_given,
                                              const std::string& file, std::string_view text) {
  auto list = std::make_shared<ImpactList>();
  list->file = file;
  CsvReader csv(file, text);
  std::vector<std::string> fields;
  std::size_t line = 0;
  if (!csv.Next(fields, line)) Fail(file + ": no header line (the names of the columns)");

  std::vector<Heading> headings;
  std::array<std::size_t, kInputCount> input_column{};
  std::array<std::size_t, kFlagCount> flag_column{};
  std::array<std::size_t, input::kRangeInputCount> range_column{};
  std::array<std::size_t, input::kChoiceCount> choice_column{};
  // What the options and the header give: the mode's inputs are checked
  // against them.
  input::ShotGiven header = ShotGivenOf(r, option_given);
  std::size_t name_column = 0;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const std::size_t column = k + 1;
    const std::string_view name = Trimmed(fields[k]);
    if (name.empty()) Fail(csv.Where(line, column) + ": a column without a name");
    const std::optional<Heading> h = HeadingOf(name, r.units);
    if (!h) {
      std::vector<std::string> known = KnownNames();
      const std::vector<std::string_view> views(known.begin(), known.end());
      const std::string near = Nearest(name, views, "");
      Fail(csv.Where(line, column) + ": unknown column '" + Shown(name) + "'" +
           (near.empty() ? "" : " (did you mean " + near + "?)"));
    }
    std::size_t* first = nullptr;
    std::string option;
    if (h->kind == Heading::Kind::Name) {
      first = &name_column;
      option = "the name";
    } else if (h->kind == Heading::Kind::Number) {
      std::size_t& at = input_column[static_cast<std::size_t>(h->input)];
      // A column of the input as given and one as used (a table's own
      // output): the value as given is the input, the other is ignored.
      if (at != 0 && headings[at - 1].given != h->given) {
        Heading ignored = *h;
        ignored.kind = Heading::Kind::Ignored;
        if (!h->given) {
          headings.push_back(ignored);
          continue;
        }
        headings[at - 1].kind = Heading::Kind::Ignored;
        at = 0;
      }
      first = &at;
      option = "--" + std::string(InfoOf(h->input).TableOption());
      if (option_given[static_cast<std::size_t>(h->input)]) Fail(OnBoth(option, file, column, name));
      if (r.solve_plate && h->input == Input::Plate) {
        Fail(csv.Where(line, column) + ": --solve plate with a plate column: the plate is what --solve plate finds");
      }
    } else if (h->kind == Heading::Kind::Answer) {
      first = &flag_column[static_cast<std::size_t>(h->flag)];
      option = "--" + std::string(InfoOf(h->flag).option);
      if (r.Has(h->flag)) Fail(OnBoth(option, file, column, name));
    } else if (h->kind == Heading::Kind::Range) {
      first = &range_column[static_cast<std::size_t>(h->range)];
      option = "--" + std::string(InfoOf(h->range).option);
      const bool in_list = InfoOf(h->range).list;
      if ((in_list && !r.published.empty()) || (!in_list && r.Find(h->range) != nullptr)) {
        Fail(OnBoth(option, file, column, name));
      }
      header.range[static_cast<std::size_t>(h->range)] = true;
    } else if (h->kind == Heading::Kind::Choice) {
      first = &choice_column[static_cast<std::size_t>(h->choice)];
      option = "--" + std::string(InfoOf(h->choice).option);
      if (r.Chosen(h->choice)) Fail(OnBoth(option, file, column, name));
      header.choice[static_cast<std::size_t>(h->choice)] = true;
    }
    if (first != nullptr) {
      if (*first != 0) {
        Fail(csv.Where(line, column) + ": '" + Shown(name) + "' gives " + option + " again (column " +
             std::to_string(*first) + ")");
      }
      *first = column;
    }
    headings.push_back(*h);
    if (h->kind == Heading::Kind::Number) header.number[static_cast<std::size_t>(h->input)] = true;
  }
  list->named = name_column != 0;
  list->by_range = header.Has(RangeInput::Range);
  CheckMode(r, header);
  const input::ShotGiven options = ShotGivenOf(r, option_given);
  for (const Heading& h : headings) {
    if (h.kind != Heading::Kind::Number) continue;
    list->given[static_cast<std::size_t>(h.input)] = true;
    list->metric[static_cast<std::size_t>(h.input)] = h.metric;
  }

  RunState start;
  LoadStartUpValues(start);
  while (csv.Next(fields, line)) {
    if (fields.size() != headings.size()) {
      Fail(file + " line " + std::to_string(line) + ": " + std::to_string(fields.size()) + " field" +
           (fields.size() == 1 ? "" : "s") + " where the header has " + std::to_string(headings.size()));
    }
    Impact m;
    m.line = line;
    std::optional<Fault> fault;
    std::array<std::optional<Values>, 4> lists;
    std::array<std::string, 4> list_where;
    // A line given by range takes its striking velocity and obliquity from
    // the range: its velocity and obliquity cells (a table given by range,
    // read back, has them) are not read.
    const std::size_t range_at = range_column[static_cast<std::size_t>(RangeInput::Range)];
    const bool by_range = r.Find(RangeInput::Range) != nullptr ||
                          (range_at != 0 && !Trimmed(fields[range_at - 1]).empty());
    for (std::size_t k = 0; k < fields.size(); ++k) {
      const Heading& h = headings[k];
      const std::string_view cell = Trimmed(fields[k]);
      if (by_range && h.kind == Heading::Kind::Number && (h.input == Input::Velocity || h.input == Input::Obliquity)) {
        continue;
      }
      const std::string where = csv.Where(line, k + 1) + " (" + Shown(h.text) + ")";
      switch (h.kind) {
        case Heading::Kind::Ignored:
          break;
        case Heading::Kind::Name:
          for (const char c : cell) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
              Fail(where + ": a name holds no control characters");
            }
          }
          m.name = std::string(cell);
          break;
        case Heading::Kind::Answer:
          if (SameLetters(cell, "yes")) {
            m.flags[static_cast<std::size_t>(h.flag)] = true;
          } else if (!cell.empty() && !SameLetters(cell, "no")) {
            Fail(where + ": '" + Shown(cell) + "': legal is yes or no (or empty for no)");
          }
          break;
        case Heading::Kind::Choice: {
          if (cell.empty()) break;
          if (!m.shot.Choose(h.choice, cell) && !fault) {
            fault = Fault{};
            fault->kind = FaultKind::UnknownName;
            fault->subject = Given::Chosen(h.choice, std::string(cell));
            fault->where = where;
            fault->cell = true;
          }
          break;
        }
        case Heading::Kind::Range: {
          if (cell.empty()) break;
          const RangeNumberInput& o = InfoOf(h.range);
          const Quantity q = h.metric ? o.quantity : Quantity::None;
          if (o.list) {
            // A list of the published rows' values, in one cell.
            Values values;
            try {
              values = ParseValues(o.option, cell, 1000, q);
            } catch (const TableError& e) {
              Fail(where + ": " + e.message);
            }
            lists[PublishedList(h.range)] = std::move(values);
            list_where[PublishedList(h.range)] = where;
            if (h.range == RangeInput::FitRange) m.published_metric = h.metric;
            break;
          }
          if (!IsNumber(cell)) {
            Fail(where + ": '" + Shown(cell) +
                 (digits::NumberLength(cell) > 0 ? "' has text after its number" : "' is not a number"));
          }
          const auto i = static_cast<std::size_t>(h.range);
          const float x = h.metric ? FromMetricText(o.quantity, cell) : digits::NumberFromText(cell);
          m.shot.Set(h.range, x);
          m.shot_text[i] = std::string(cell);
          m.shot_metric[i] = h.metric;
          if (!RangeValueLegal(h.range, x) && !fault) {
            fault = Fault{};
            fault->subject = Given::Range(h.range, std::string(cell), h.metric ? Units::Metric : Units::Imperial);
            fault->where = where;
            fault->cell = true;
          }
          break;
        }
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
            fault = Refused(*o.field, m.number[i],
                            Given::Number(h.input, std::string(cell), h.metric ? Units::Metric : Units::Imperial));
            fault->where = where;
            fault->cell = true;
          }
          break;
        }
      }
    }
    ReadPublished(lists, list_where, m);
    if (!fault) {
      std::array<bool, kFlagCount> flags{};
      std::array<bool, kInputCount> given{};
      for (std::size_t f = 0; f < flags.size(); ++f) flags[f] = r.flags[f] || m.flags[f];
      for (std::size_t i = 0; i < given.size(); ++i) given[i] = option_given[i] || m.given[i];
      // A plate with --solve plate is refused with the header.
      try {
        CheckAnswers(flags, given);
        input::ShotGiven shot = options;
        const input::ShotGiven line_gives = m.shot.GivenOf(given);
        for (std::size_t i = 0; i < shot.range.size(); ++i) shot.range[i] = shot.range[i] || line_gives.range[i];
        for (std::size_t c = 0; c < shot.choice.size(); ++c) shot.choice[c] = shot.choice[c] || line_gives.choice[c];
        shot.number = given;
        if (!m.published.empty()) {
          for (const RangeInput l : {RangeInput::FitRange, RangeInput::FitElevation, RangeInput::FitTime,
                                     RangeInput::FitFall}) {
            shot.range[static_cast<std::size_t>(l)] = !m.published_text[PublishedList(l)].front().empty();
          }
        }
        // The name chosen in the line, else the option's.
        if (m.shot.chosen[static_cast<std::size_t>(input::Choice::Drag)]) shot.best_drag = m.shot.BestDrag();
        if (m.shot.chosen[static_cast<std::size_t>(input::Choice::Armour)]) shot.deck = m.shot.Deck();
        input::CheckShot(shot, UseOf(r.mode));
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
