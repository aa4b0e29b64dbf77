// nbl-table's --impacts files: the CSV read record by record, the header
// matched to the inputs, each line's values read and checked as the options'
// are; the first reading in blocks on threads, and the readings again for
// the rows.
#include "table/impacts.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "console/file_output.h"
#include "digits/number_form.h"
#include "input/faults.h"
#include "input/field.h"
#include "state/startup.h"
#include "table/columns.h"
#include "table/options.h"
#include "table/rows.h"
#include "texts/utf8.h"

namespace nbl::table {

using namespace nbl::state;
using namespace nbl::console;
using namespace nbl::input;

namespace {

[[noreturn]] void Fail(std::string message) { throw TableError{std::move(message)}; }

std::string Where(const std::string& file, std::uint64_t line) { return file + " line " + std::to_string(line); }

std::string Where(const std::string& file, std::uint64_t line, std::size_t column) {
  return Where(file, line) + ", column " + std::to_string(column);
}

std::string LineTooLong(const std::string& file, std::uint64_t line) {
  return Where(file, line) + ": a line longer than 1 MiB";
}

// --- Where records end ---------------------------------------------------------------

// A scan for the ends of records, between two bytes of the file.
struct ScanState {
  bool quoted = false;   // within double quotes
  bool content = false;  // the record so far is more than an empty line
  bool cr = false;       // a CR outside quotes, not yet known to end a line
  // The text holds no quote before this place (as far as it was searched):
  // the usual file has none, and its lines are found by their line breaks
  // alone. It is a place in the text scanned: moving the text moves it.
  std::size_t no_quote_to = 0;
  // Whether a record has begun.
  bool InRecord() const { return content || cr || quoted; }
};

// Scans text from `at` to the end of the record the state is in, past any
// empty lines before it: the place after the record's line break, or npos
// when the text ends first. Counts the line breaks it passes. A line break
// within double quotes is part of a record, as a quote doubled within them
// is; the quotes themselves are checked by the reading of the fields, so that
// in a file that is well formed this finds the records that reading finds.
std::size_t RecordEnd(std::string_view text, std::size_t at, ScanState& s, std::uint64_t& breaks) {
  const char* const data = text.data();
  const std::size_t size = text.size();
  while (at < size) {
    if (!s.quoted && !s.cr) {
      // The usual line: no quote before its line break.
      const void* nl = std::memchr(data + at, '\n', size - at);
      const std::size_t end = nl == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(nl) - data);
      if (s.no_quote_to < end) {
        // The next quote, once for all the lines before it.
        const std::size_t from = std::max(at, s.no_quote_to);
        const void* quote = std::memchr(data + from, '"', size - from);
        s.no_quote_to = quote == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(quote) - data);
      }
      if (s.no_quote_to >= end) {
        // What precedes a CR that ends the line is the record's.
        const bool cr = end > at && data[end - 1] == '\r';
        if (end - at > (cr ? 1u : 0u)) s.content = true;
        if (nl == nullptr) {
          s.cr = cr;
          return std::string_view::npos;
        }
        ++breaks;
        at = end + 1;
        if (s.content) {
          s.content = false;
          return at;
        }
        continue;
      }
    }
    const char c = data[at++];
    if (c == '\n') {
      ++breaks;
      if (s.quoted) continue;
      s.cr = false;
      if (s.content) {
        s.content = false;
        return at;
      }
      continue;
    }
    if (s.cr) {  // a CR that ends no line is a byte of the record
      s.content = true;
      s.cr = false;
    }
    if (c == '"') {
      s.quoted = !s.quoted;
      s.content = true;
    } else if (c == '\r' && !s.quoted) {
      s.cr = true;
    } else {
      s.content = true;
    }
  }
  return std::string_view::npos;
}

// --- The fields of records -------------------------------------------------------------

// A field as read: a quoted one as written within its quotes (its doubled
// quotes made one, in `unquoted`), any other without the blanks around it.
// The text is the record's, or `unquoted`.
struct CsvField {
  std::string_view text;
  std::string unquoted;
  bool quoted = false;
  bool doubled = false;  // quoted, with a doubled quote: the text is `unquoted`
  bool empty = false;    // not quoted, and nothing at all between its separators
};

// The bytes that end a field not quoted, or may: a comma, a line break (LF,
// or CR before LF) and a quote, which is an error there.
constexpr std::array<bool, 256> kEndsAField = [] {
  std::array<bool, 256> ends{};
  for (const char c : {',', '\n', '\r', '"'}) ends[static_cast<unsigned char>(c)] = true;
  return ends;
}();

// The records of a text of whole records (RFC 4180): fields separated by
// commas, records by line breaks (LF or CR LF); a field in double quotes may
// hold commas, line breaks and quotes, each quote doubled. Blanks before an
// opening and after a closing quote are allowed. An empty line is no record.
// `cut`: the text ends within a record that is longer than kMostRecordBytes.
class CsvRecords {
 public:
  CsvRecords(const std::string& file, std::string_view text, std::uint64_t line, bool cut)
      : file_(file), text_(text), line_(line), cut_(cut) {}

  // The next record, at most `most` fields of it, and the line it begins on;
  // false at the end. `more`: the record has more fields than those read.
  bool Next(std::vector<CsvField>& fields, std::size_t most, std::size_t& count, bool& more, std::uint64_t& line) {
    for (;;) {
      if (at_ >= text_.size()) return false;
      count = 0;
      more = false;
      line = line_;
      record_line_ = line_;
      bool end = false;
      while (!end) {
        if (count == most) {
          more = true;
          return true;
        }
        if (fields.size() == count) fields.emplace_back();
        CsvField& f = fields[count++];
        end = Field(f, count);
      }
      // An empty line: nothing but its line break.
      if (count == 1 && fields[0].empty) continue;
      // The texts made again, where the fields now stay.
      for (std::size_t k = 0; k < count; ++k) {
        if (fields[k].doubled) fields[k].text = fields[k].unquoted;
      }
      return true;
    }
  }

  std::size_t at() const { return at_; }
  std::uint64_t line() const { return line_; }
  // The text from the next record on, and whether it may end within a
  // record (cut), for a reading of its own; Passed takes such a reading's
  // record, its length and its line breaks.
  std::string_view rest() const { return text_.substr(at_); }
  bool cut() const { return cut_; }
  void Passed(std::size_t length, std::uint64_t breaks) {
    at_ += length;
    line_ += breaks;
  }

 private:
  // Reads one field; true when it ends the record.
  bool Field(CsvField& out, std::size_t column) {
    out.quoted = false;
    out.doubled = false;
    out.empty = false;
    std::size_t i = at_;
    while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t')) ++i;
    if (i < text_.size() && text_[i] == '"') {
      out.quoted = true;
      const std::uint64_t start_line = line_;
      ++i;
      // Up to the closing quote: the record's own text, or, with a doubled
      // quote in it, the text made again with single ones.
      const std::size_t begin = i;
      bool doubled = false;
      out.unquoted.clear();
      for (;;) {
        if (i >= text_.size()) {
          if (cut_) {
            Fail(Where(file_, start_line, column) +
                 ": a quoted field that runs on for over 1 MiB (is its closing quote missing?)");
          }
          Fail(Where(file_, start_line, column) + ": a quoted field is not closed");
        }
        // The text up to the next quote at once.
        const std::size_t quote = std::min(text_.find('"', i), text_.size());
        for (std::size_t k = i; k < quote; ++k) line_ += text_[k] == '\n' ? 1 : 0;
        out.unquoted.append(text_.substr(i, quote - i));
        i = quote;
        if (i >= text_.size()) continue;
        ++i;
        if (i < text_.size() && text_[i] == '"') {
          out.unquoted += '"';
          doubled = true;
          ++i;
          continue;
        }
        break;
      }
      out.doubled = doubled;
      out.text = doubled ? std::string_view() : text_.substr(begin, i - 1 - begin);
      while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t')) ++i;
      at_ = i;
      if (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\n' && text_.substr(at_, 2) != "\r\n") {
        Fail(Where(file_, line_, column) + ": text after the closing quote of a field");
      }
      return Separator();
    }
    const std::size_t size = text_.size();
    for (; i < size; ++i) {
      const char c = text_[i];
      if (!kEndsAField[static_cast<unsigned char>(c)]) continue;
      if (c == '"') Fail(Where(file_, line_, column) + ": a quote inside a field that does not begin with one");
      if (c != '\r' || (i + 1 < size && text_[i + 1] == '\n')) break;
    }
    out.empty = i == at_;
    std::size_t end = i;
    while (end > at_ && (text_[end - 1] == ' ' || text_[end - 1] == '\t')) --end;
    std::size_t begin = at_;
    while (begin < end && (text_[begin] == ' ' || text_[begin] == '\t')) ++begin;
    out.text = text_.substr(begin, end - begin);
    at_ = i;
    return Separator();
  }

  // Past the comma or line break after a field; true at the end of a record.
  bool Separator() {
    if (at_ >= text_.size()) {
      if (cut_) Fail(LineTooLong(file_, record_line_));
      return true;
    }
    if (text_[at_] == ',') {
      ++at_;
      return false;
    }
    at_ += text_[at_] == '\r' ? 2 : 1;
    ++line_;
    return true;
  }

  const std::string& file_;
  std::string_view text_;
  std::size_t at_ = 0;
  std::uint64_t line_;
  std::uint64_t record_line_ = 0;
  bool cut_;
};

static_assert(input::kInputCount + input::kFlagCount <= 32, "the inputs and answers given, a bit each");

// --- The header ------------------------------------------------------------------------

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
      if (table::RangeValueLegal(o.input, lists[l]->NumberAt(k))) continue;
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

// What the header says of each column, and what the options give that a
// line's values are checked with.
struct ImpactHeader {
  std::vector<Heading> headings;
  std::array<bool, kInputCount> option_given{};
  std::array<bool, kFlagCount> option_flags{};
  RunState start;
  // The gun and its target: what the options give of them, how the mode
  // uses them, the range's column (from 1; 0 for none) and whether an option
  // gives the range, and whether the file has a column of them at all.
  input::ShotGiven options;
  input::ShotUse use{};
  std::size_t range_column = 0;
  bool options_by_range = false;
  bool shot_columns = false;
};

namespace {

// The fields of a record, an impact's working room.
struct Fields {
  std::vector<CsvField> fields;
  std::size_t count = 0;
  bool more = false;
  std::uint64_t line = 0;
  // The inputs and answers of the last impact whose answers were found not
  // to contradict each other (a bit each), which need no check again.
  bool answers_checked = false;
  std::uint32_t answers_given = 0;
  // The last legal value of each input (its single's bits), where known.
  std::uint32_t legal_known = 0;
  std::array<std::uint32_t, kInputCount> legal_bits{};
};

// Whether an input's field takes a value not found legal before (its
// single's bits), kept as the input's last legal value if it does.
bool NewValueLegal(const ImpactHeader& header, Input input, float value, std::uint32_t bits, Fields& room) {
  RunState s = header.start;
  if (!ApplyEntry(s, *InfoOf(input).field, value)) return false;
  const auto i = static_cast<std::size_t>(input);
  room.legal_known |= std::uint32_t{1} << i;
  room.legal_bits[i] = bits;
  return true;
}

// Whether an input's field takes a value of an impact (the plate's aside,
// whose legal range depends on the diameter). A value found legal in the
// impact before is legal again.
inline bool Legal(const ImpactHeader& header, Input input, float value, Fields& room) {
  const auto i = static_cast<std::size_t>(input);
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  if ((room.legal_known & (std::uint32_t{1} << i)) != 0 && room.legal_bits[i] == bits) return true;
  return NewValueLegal(header, input, value, bits, room);
}

// The answers and inputs an impact gives (a bit each in `given_bits`) checked
// with the options' against each other and the mode: throws the Fault (its
// place left for the caller), else keeps them as checked. Those of the
// impact before need no check again where the file gives no gun or target
// (they are then all there is).
void CheckImpactAnswers(const ImpactHeader& header, const Impact& m, std::uint32_t given_bits, Fields& room) {
  if (!header.shot_columns && room.answers_checked && given_bits == room.answers_given) return;
  std::array<bool, kFlagCount> flags{};
  std::array<bool, kInputCount> given{};
  for (std::size_t f = 0; f < flags.size(); ++f) flags[f] = header.option_flags[f] || m.flags[f];
  for (std::size_t i = 0; i < given.size(); ++i) given[i] = header.option_given[i] || m.given[i];
  // A plate with --solve plate is refused with the header.
  CheckAnswers(flags, given);
  input::ShotGiven shot = header.options;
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
  input::CheckShot(shot, header.use);
  room.answers_checked = true;
  room.answers_given = given_bits;
}

// An impact made ready for the record that begins on `line`: no name, no
// input or answer given, no fault (the gun and target are the caller's).
void Clear(Impact& m, std::uint64_t line) {
  m.line = line;
  m.name = {};
  m.given.fill(false);
  m.metric.fill(false);
  m.flags.fill(false);
  m.fault.reset();
}

// An answer's cell (yes, no or empty for no, in any letter case) taken into
// the impact; false for any other text.
bool TakeAnswer(const Heading& h, std::string_view cell, Impact& m, std::uint32_t& given_bits) {
  if (SameLetters(cell, "yes")) {
    m.flags[static_cast<std::size_t>(h.flag)] = true;
    given_bits |= std::uint32_t{1} << (kInputCount + static_cast<int>(h.flag));
    return true;
  }
  return cell.empty() || SameLetters(cell, "no");
}

// A number's cell, not empty, taken into the impact, its value given where
// it is read already; false when the cell is no number.
bool TakeNumber(const Heading& h, std::string_view cell, const float* read, Impact& m, std::uint32_t& given_bits) {
  const auto i = static_cast<std::size_t>(h.input);
  if (read != nullptr) {
    m.number[i] = *read;
  } else if (!digits::WholeNumberFromText(cell, m.number[i])) {
    return false;
  }
  m.given[i] = true;
  given_bits |= std::uint32_t{1} << i;
  m.metric[i] = h.metric;
  if (h.metric) m.number[i] = FromMetricText(InfoOf(h.input).quantity, cell);
  m.text[i] = cell;
  return true;
}

// The usual line read on a path of its own: the record at the start of
// `text` when it holds no quote, begins with no empty line, has a field for
// each column and nothing to report (every number, name and answer well
// formed, every value legal, its answers agreeing), read as ReadImpact reads
// it. Returns its length with its line break, and the line breaks in it (0
// or 1); 0 for any other record, which ReadImpact reads and words what it
// finds. `whole`: the text ends where a record does (else a record that
// reaches its end may go on beyond it). The file gives no gun or target.
std::size_t ReadUsualImpact(std::string_view text, bool whole, const ImpactHeader& header, bool check,
                            std::uint64_t line, Fields& room, Impact& m, std::uint64_t& breaks) {
  const char* p = text.data();
  const char* const end = p + text.size();
  breaks = 0;
  if (p == end || *p == '\n' || *p == '\r') return 0;
  Clear(m, line);
  std::uint32_t given_bits = 0;
  // A number cell, not empty, given its value where it is read already:
  // false when the line is not read here.
  const auto number = [&](const Heading& h, std::string_view cell, const float* read) {
    // A line given by range takes its velocity and obliquity from it.
    if (header.options_by_range && (h.input == Input::Velocity || h.input == Input::Obliquity)) return true;
    if (!TakeNumber(h, cell, read, m, given_bits)) return false;
    return !check || h.input == Input::Plate ||
           Legal(header, h.input, m.number[static_cast<std::size_t>(h.input)], room);
  };
  const std::vector<Heading>& headings = header.headings;
  const std::size_t columns = headings.size();
  for (std::size_t k = 0; k < columns; ++k) {
    const Heading& h = headings[k];
    const bool final = k + 1 == columns;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    const char* const begin = p;
    // A number cell's usual number, read on the way to the cell's end: it is
    // the cell's value when nothing but blanks follow it there.
    float x = 0.0f;
    const char* number_end = nullptr;
    if (h.kind == Heading::Kind::Number && digits::ShortNumber(p, end, x)) {
      // The usual cell: the number, then the comma or the line's LF.
      if (p < end && *p == (final ? '\n' : ',')) {
        const std::string_view cell(begin, static_cast<std::size_t>(p - begin));
        ++p;
        if (final) breaks = 1;
        if (!number(h, cell, &x)) return 0;
        continue;
      }
      number_end = p;
    }
    while (p < end && !kEndsAField[static_cast<unsigned char>(*p)]) ++p;
    const char* last = p;
    while (last > begin && (last[-1] == ' ' || last[-1] == '\t')) --last;
    const std::string_view cell(begin, static_cast<std::size_t>(last - begin));
    // The field's end: a comma before the last column's, a line break (LF,
    // CR LF) or the text's end after it.
    if (p == end) {
      if (!final || !whole) return 0;
    } else if (*p == ',') {
      if (final) return 0;
      ++p;
    } else if (*p == '\n' && final) {
      ++p;
      breaks = 1;
    } else if (*p == '\r' && final && p + 1 < end && p[1] == '\n') {
      p += 2;
      breaks = 1;
    } else {
      return 0;  // a quote, or a CR that ends no line, or too few fields
    }
    switch (h.kind) {
      case Heading::Kind::Ignored:
        break;
      case Heading::Kind::Name:
        if (HoldsControls(cell)) return 0;
        m.name = cell;
        break;
      case Heading::Kind::Answer:
        if (!TakeAnswer(h, cell, m, given_bits)) return 0;
        break;
      case Heading::Kind::Number:
        if (!cell.empty() && !number(h, cell, last == number_end ? &x : nullptr)) return 0;
        break;
      case Heading::Kind::Range:
      case Heading::Kind::Choice:
        return 0;
    }
  }
  if (check) {
    try {
      CheckImpactAnswers(header, m, given_bits, room);
    } catch (const Fault&) {
      return 0;
    }
  }
  return static_cast<std::size_t>(p - text.data());
}

// The next record of `records` as an impact, whatever its line: false at
// the end. A malformed
// line throws TableError; an illegal value or answers that contradict each
// other are the impact's fault, which without keep_going is thrown. With
// `check` false, the values are taken as a reading before found them (legal,
// without keep_going), and not checked again.
bool ReadAnyImpact(CsvRecords& records, const ImpactHeader& header, const std::string& file, bool keep_going,
                   bool check, Fields& room, Impact& m) {
  const std::vector<Heading>& headings = header.headings;
  const std::size_t columns = headings.size();
  // Room for every field at once, so that an impact's texts stay where they
  // are read.
  if (room.fields.size() < columns + 1) room.fields.resize(columns + 1);
  if (!records.Next(room.fields, columns + 1, room.count, room.more, room.line)) return false;
  const std::uint64_t line = room.line;
  if (room.count != columns) {
    Fail(Where(file, line) + ": " + (room.more ? "more than " : "") + std::to_string(room.count) + " field" +
         (room.count == 1 && !room.more ? "" : "s") + " where the header has " + std::to_string(columns));
  }
  Clear(m, line);
  if (header.shot_columns) {
    m.shot = table::ShotInputs{};
    m.shot_metric.fill(false);
    m.published.clear();
    for (std::vector<std::string>& texts : m.published_text) texts.clear();
    m.published_metric = false;
  }
  std::array<std::optional<Values>, 4> lists;
  std::array<std::string, 4> list_where;
  // A line given by range takes its striking velocity and obliquity from
  // the range: its velocity and obliquity cells (a table given by range,
  // read back, has them) are not read.
  const bool by_range = header.options_by_range ||
                        (header.range_column != 0 && !Trimmed(room.fields[header.range_column - 1].text).empty());
  // The place of a cell, for a message.
  const auto where = [&](std::size_t k) { return Where(file, line, k + 1) + " (" + Shown(headings[k].text) + ")"; };
  std::optional<Fault> fault;
  // The inputs and answers the line gives, a bit each.
  std::uint32_t given_bits = 0;
  for (std::size_t k = 0; k < columns; ++k) {
    const Heading& h = headings[k];
    const CsvField& field = room.fields[k];
    const std::string_view cell = field.quoted ? Trimmed(field.text) : field.text;
    if (by_range && h.kind == Heading::Kind::Number && (h.input == Input::Velocity || h.input == Input::Obliquity)) {
      continue;
    }
    switch (h.kind) {
      case Heading::Kind::Ignored:
        break;
      case Heading::Kind::Name: {
        // A quoted name is kept as written, blanks and all.
        const std::string_view name = field.quoted ? field.text : cell;
        if (HoldsControls(name)) Fail(where(k) + ": a name holds no control characters");
        m.name = name;
        break;
      }
      case Heading::Kind::Answer:
        if (!TakeAnswer(h, cell, m, given_bits)) {
          Fail(where(k) + ": '" + Shown(cell) + "': legal is yes or no (or empty for no)");
        }
        break;
      case Heading::Kind::Choice: {
        if (cell.empty()) break;
        if (!m.shot.Choose(h.choice, cell) && check && !fault) {
          fault = Fault{};
          fault->kind = FaultKind::UnknownName;
          fault->subject = Given::Chosen(h.choice, std::string(cell));
          fault->where = where(k);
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
            Fail(where(k) + ": " + e.message);
          }
          lists[PublishedList(h.range)] = std::move(values);
          list_where[PublishedList(h.range)] = where(k);
          if (h.range == RangeInput::FitRange) m.published_metric = h.metric;
          break;
        }
        float x = 0;
        if (!digits::WholeNumberFromText(cell, x)) {
          Fail(where(k) + ": '" + Shown(cell) +
               (digits::NumberLength(cell) > 0 ? "' has text after its number" : "' is not a number"));
        }
        const auto i = static_cast<std::size_t>(h.range);
        if (h.metric) x = FromMetricText(o.quantity, cell);
        m.shot.Set(h.range, x);
        m.shot_text[i].assign(cell);
        m.shot_metric[i] = h.metric;
        if (check && !table::RangeValueLegal(h.range, x) && !fault) {
          fault = Fault{};
          fault->subject = Given::Range(h.range, std::string(cell), h.metric ? Units::Metric : Units::Imperial);
          fault->where = where(k);
          fault->cell = true;
        }
        break;
      }
      case Heading::Kind::Number: {
        if (cell.empty()) break;
        const auto i = static_cast<std::size_t>(h.input);
        if (!TakeNumber(h, cell, nullptr, m, given_bits)) {
          Fail(where(k) + ": '" + Shown(cell) +
               (digits::NumberLength(cell) > 0 ? "' has text after its number" : "' is not a number"));
        }
        // The plate's legal range depends on the diameter: the row's entry
        // finds it.
        if (!check || fault || h.input == Input::Plate) break;
        if (!Legal(header, h.input, m.number[i], room)) {
          fault = Refused(*InfoOf(h.input).field, m.number[i],
                          Given::Number(h.input, std::string(cell), h.metric ? Units::Metric : Units::Imperial));
          fault->where = where(k);
          fault->cell = true;
        }
        break;
      }
    }
  }
  if (header.shot_columns) ReadPublished(lists, list_where, m);
  if (check && !fault) {
    try {
      CheckImpactAnswers(header, m, given_bits, room);
    } catch (Fault& f) {
      f.where = Where(file, line);
      fault = std::move(f);
    }
  }
  if (fault) {
    if (!keep_going) throw *fault;
    m.fault = std::move(fault);
  }
  return true;
}

// ReadAnyImpact, the usual line on its own path.
inline bool ReadImpact(CsvRecords& records, const ImpactHeader& header, const std::string& file, bool keep_going,
                       bool check, Fields& room, Impact& m) {
  if (!header.shot_columns && !records.cut()) {
    std::uint64_t breaks = 0;
    const std::size_t length = ReadUsualImpact(records.rest(), true, header, check, records.line(), room, m, breaks);
    if (length > 0) {
      records.Passed(length, breaks);
      return true;
    }
  }
  return ReadAnyImpact(records, header, file, keep_going, check, room, m);
}

// Reads from a file's start until a record ends (or the file does, or the
// record passes kMostRecordBytes): the header.
struct HeaderText {
  std::string bytes;        // from the file's start
  std::size_t begin = 0;    // the header's first byte (after a byte order mark)
  std::size_t end = 0;      // after its line break
  std::uint64_t line = 1;   // where the reading of its fields begins
  std::uint64_t after = 1;  // the line after it
  bool cut = false;
};

HeaderText ReadHeaderText(InputFile& input) {
  HeaderText h;
  ScanState s;
  std::uint64_t breaks = 0;
  std::size_t scanned = 0;
  bool bom_checked = false;
  char block[65536];
  for (;;) {
    const std::size_t n = input.Read(block, sizeof block);
    h.bytes.append(block, n);
    if (!bom_checked && (h.bytes.size() >= 3 || n == 0)) {
      bom_checked = true;
      if (h.bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) h.begin = scanned = 3;
    }
    if (!bom_checked) continue;
    const std::size_t end = RecordEnd(h.bytes, scanned, s, breaks);
    if (end != std::string_view::npos) {
      h.end = end;
      break;
    }
    scanned = h.bytes.size();
    if (!s.InRecord()) {
      // Empty lines before the header.
      h.begin = scanned;
      h.line = 1 + breaks;
    }
    if (n == 0) {
      h.end = h.bytes.size();
      break;
    }
    if (h.bytes.size() - h.begin > kMostRecordBytes) {
      h.bytes.resize(h.begin + kMostRecordBytes);
      h.end = h.bytes.size();
      h.cut = true;
      break;
    }
  }
  h.after = 1 + breaks;
  return h;
}

}  // namespace

std::shared_ptr<const ImpactList> ReadImpactHeader(const Request& r, const std::array<bool, kInputCount>& option_given,
                                                   std::string file, std::string option,
                                                   std::shared_ptr<InputFile> input) {
  auto list = std::make_shared<ImpactList>();
  list->file = std::move(file);
  list->option = std::move(option);
  const std::string& name_of_file = list->file;
  HeaderText text;
  try {
    text = ReadHeaderText(*input);
  } catch (const InputError& e) {
    Fail(list->option + ": " + ErrorText(e.error));
  }
  const std::string_view record = std::string_view(text.bytes).substr(text.begin, text.end - text.begin);
  // The header as written up to its line break (past the empty lines before
  // it), and its line, for a file separated by semicolons.
  std::string_view header_line = record;
  std::uint64_t header_number = text.line;
  while (!header_line.empty() && (header_line.front() == '\n' || header_line.substr(0, 2) == "\r\n")) {
    header_line.remove_prefix(header_line.front() == '\r' ? 2 : 1);
    ++header_number;
  }
  header_line = header_line.substr(0, header_line.find('\n'));
  if (!header_line.empty() && header_line.back() == '\r') header_line.remove_suffix(1);

  CsvRecords csv(name_of_file, record, text.line, text.cut);
  Fields room;
  try {
    if (!csv.Next(room.fields, kMostRecordBytes, room.count, room.more, room.line)) {
      Fail(name_of_file + ": no header line (the names of the columns)");
    }
  } catch (const TableError&) {
    if (SemicolonSeparated(header_line, r.units)) FailSemicolons(Where(name_of_file, header_number));
    throw;
  }
  const std::uint64_t line = room.line;

  auto header = std::make_shared<ImpactHeader>();
  header->option_given = option_given;
  header->option_flags = r.flags;
  LoadStartUpValues(header->start);
  std::array<std::size_t, kInputCount> input_column{};
  std::array<std::size_t, kFlagCount> flag_column{};
  std::array<std::size_t, input::kRangeInputCount> range_column{};
  std::array<std::size_t, input::kChoiceCount> choice_column{};
  // What the options and the header give: the mode's inputs are checked
  // against them.
  input::ShotGiven gives = ShotGivenOf(r, option_given);
  std::size_t name_column = 0;
  for (std::size_t k = 0; k < room.count; ++k) {
    const std::size_t column = k + 1;
    const std::string_view name = Trimmed(room.fields[k].text);
    if (name.empty()) Fail(Where(name_of_file, line, column) + ": a column without a name");
    const std::optional<Heading> h = HeadingOf(name, r.units);
    if (!h) {
      if (SemicolonSeparated(header_line, r.units)) FailSemicolons(Where(name_of_file, line));
      std::vector<std::string> known = KnownNames();
      const std::vector<std::string_view> views(known.begin(), known.end());
      const std::string near = Nearest(Lower(name), views, "");
      Fail(Where(name_of_file, line, column) + ": unknown column '" + Shown(name) + "'" +
           (near.empty() ? "" : " (did you mean " + near + "?)"));
    }
    std::size_t* first = nullptr;
    std::string given_by;
    if (h->kind == Heading::Kind::Name) {
      first = &name_column;
      given_by = "the name";
    } else if (h->kind == Heading::Kind::Number) {
      std::size_t& at = input_column[static_cast<std::size_t>(h->input)];
      // A column of the input as given and one as used (a table's own
      // output): the value as given is the input, the other is ignored.
      std::vector<Heading>& headings = header->headings;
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
      given_by = "--" + std::string(InfoOf(h->input).TableOption());
      if (option_given[static_cast<std::size_t>(h->input)]) Fail(OnBoth(given_by, name_of_file, column, name));
      if (r.solve_plate && h->input == Input::Plate) {
        Fail(Where(name_of_file, line, column) +
             ": --solve plate with a plate column: the plate is what --solve plate finds");
      }
    } else if (h->kind == Heading::Kind::Answer) {
      first = &flag_column[static_cast<std::size_t>(h->flag)];
      given_by = "--" + std::string(InfoOf(h->flag).option);
      if (r.Has(h->flag)) Fail(OnBoth(given_by, name_of_file, column, name));
    } else if (h->kind == Heading::Kind::Range) {
      first = &range_column[static_cast<std::size_t>(h->range)];
      given_by = "--" + std::string(InfoOf(h->range).option);
      const bool in_list = InfoOf(h->range).list;
      if ((in_list && !r.published.empty()) || (!in_list && r.Find(h->range) != nullptr)) {
        Fail(OnBoth(given_by, name_of_file, column, name));
      }
      gives.range[static_cast<std::size_t>(h->range)] = true;
    } else if (h->kind == Heading::Kind::Choice) {
      first = &choice_column[static_cast<std::size_t>(h->choice)];
      given_by = "--" + std::string(InfoOf(h->choice).option);
      if (r.Chosen(h->choice)) Fail(OnBoth(given_by, name_of_file, column, name));
      gives.choice[static_cast<std::size_t>(h->choice)] = true;
    }
    if (first != nullptr) {
      if (*first != 0) {
        Fail(Where(name_of_file, line, column) + ": '" + Shown(name) + "' gives " + given_by + " again (column " +
             std::to_string(*first) + ")");
      }
      *first = column;
    }
    header->headings.push_back(*h);
    if (h->kind == Heading::Kind::Number) gives.number[static_cast<std::size_t>(h->input)] = true;
    if (h->kind == Heading::Kind::Range || h->kind == Heading::Kind::Choice) header->shot_columns = true;
  }
  list->named = name_column != 0;
  list->by_range = gives.Has(RangeInput::Range);
  list->shot_columns = header->shot_columns;
  CheckMode(r, gives);
  header->options = ShotGivenOf(r, option_given);
  header->use = UseOf(r.mode);
  header->range_column = range_column[static_cast<std::size_t>(RangeInput::Range)];
  header->options_by_range = r.Find(RangeInput::Range) != nullptr;
  for (const Heading& h : header->headings) {
    if (h.kind != Heading::Kind::Number) continue;
    list->given[static_cast<std::size_t>(h.input)] = true;
    list->metric[static_cast<std::size_t>(h.input)] = h.metric;
  }
  list->header = std::move(header);
  list->input = std::move(input);
  list->begin = ImpactMark{text.end, text.after};
  list->end = text.end;
  return list;
}

// --- The first reading -------------------------------------------------------------------

namespace {

// Records of the file, whole, read for one thread to check: at most
// kPieceBytes of them (or one longer record), and at most as many as make
// kPieceRows rows to check.
constexpr std::size_t kPieceBytes = std::size_t{1} << 18;
constexpr std::uint64_t kPieceRows = 8192;
constexpr std::size_t kMostPieces = 64;

struct Piece {
  std::string text;
  ImpactMark at;                  // where the text begins
  std::uint64_t first_impact = 0;
  std::uint64_t records = 0;      // as the scan counted them
  bool cut = false;               // the text ends within a line longer than kMostRecordBytes
  // What checking it found.
  std::exception_ptr error;       // a malformed line or a line's fault
  std::optional<Fault> row_fault; // the first faulty row
  std::vector<ImpactMark> marks;
  bool done = false;
};

// The reading of the file in pieces of whole records, in order, on the
// calling thread.
class PieceReader {
 public:
  PieceReader(ImpactList& list, std::uint64_t rows_per_impact, std::uint64_t max_rows)
      : list_(list), per_impact_(rows_per_impact), max_rows_(max_rows) {
    // What the reading of the header read beyond it.
    const auto held = static_cast<std::size_t>(list.input->size() - list.begin.offset);
    pending_.resize(held);
    if (held > 0) list.input->ReadAgain(list.begin.offset, pending_.data(), held);
    pending_at_ = list.begin;
  }

  // The next piece, of at most `most_records` records; false when the file
  // has no more (or the reading has stopped). The reading stops once the
  // impacts read make more rows than the limit (too_many), the piece ending
  // with the impact that passed it, and after a record longer than
  // kMostRecordBytes, whose start ends the piece (cut).
  bool Fill(Piece& p, std::uint64_t most_records) {
    if (stopped_) return false;
    p.text.swap(pending_);
    pending_.clear();
    p.at = pending_at_;
    p.first_impact = impacts_;
    p.records = 0;
    p.cut = false;
    p.error = nullptr;
    p.row_fault.reset();
    p.marks.clear();
    p.done = false;
    state_.no_quote_to = 0;  // the text is another
    // After the last whole record (and the empty lines after it, if no
    // record has begun since), and the line breaks up to there.
    std::size_t scanned = 0, last_end = 0;
    std::uint64_t breaks = 0, breaks_at_end = 0;
    char block[65536];
    for (;;) {
      bool full = false;
      for (;;) {
        const std::size_t end = RecordEnd(p.text, scanned, state_, breaks);
        if (end == std::string_view::npos) {
          scanned = p.text.size();
          if (!state_.InRecord()) {
            last_end = scanned;
            breaks_at_end = breaks;
          }
          break;
        }
        scanned = last_end = end;
        breaks_at_end = breaks;
        ++p.records;
        if (Counted(p.records) || p.records == most_records || last_end >= kPieceBytes) {
          full = true;
          break;
        }
      }
      if (full || (p.records > 0 && last_end >= kPieceBytes)) break;
      if (p.records == 0 && last_end > 0) {
        // Nothing but empty lines so far: no part of a piece.
        p.text.erase(0, last_end);
        state_.no_quote_to = 0;
        p.at = ImpactMark{p.at.offset + last_end, p.at.line + breaks_at_end};
        scanned -= last_end;
        breaks -= breaks_at_end;
        breaks_at_end = 0;
        last_end = 0;
      }
      if (p.text.size() - last_end > kMostRecordBytes) {
        p.text.resize(last_end + kMostRecordBytes);
        p.cut = true;
        stopped_ = true;
        break;
      }
      // The records read so far are checked before the reading waits.
      if (p.records > 0 && list_.input->WouldWait()) break;
      const std::size_t n = list_.input->Read(block, sizeof block);
      if (n == 0) {
        // The last record may have no line break.
        if (state_.InRecord()) {
          last_end = p.text.size();
          breaks_at_end = breaks;
          ++p.records;
          Counted(p.records);
        }
        stopped_ = true;
        at_end_ = true;
        break;
      }
      p.text.append(block, n);
    }
    // What follows the last whole record waits for the next piece.
    if (!p.cut) {
      pending_.assign(p.text, last_end, std::string::npos);
      p.text.resize(last_end);
    }
    pending_at_ = ImpactMark{p.at.offset + last_end, p.at.line + breaks_at_end};
    impacts_ += p.records;
    list_.end = pending_at_.offset;
    if (too_many_ && !at_end_) at_end_ = !MoreRecords();
    return p.records > 0 || p.cut;
  }

  bool too_many() const { return too_many_; }
  std::uint64_t impacts() const { return impacts_; }
  // The rows of the impacts read (UINT64_MAX when they do not fit), and
  // whether the file ended there.
  std::uint64_t rows() const { return rows_; }
  bool at_end() const { return at_end_; }

 private:
  // Counts the rows of the impacts read with `records` more; true when they
  // pass the limit, which stops the reading.
  bool Counted(std::uint64_t records) {
    const std::uint64_t read = impacts_ + records;
    rows_ = per_impact_ != 0 && read > UINT64_MAX / per_impact_ ? UINT64_MAX : read * per_impact_;
    if (rows_ <= max_rows_) return false;
    too_many_ = true;
    stopped_ = true;
    return true;
  }

  // Whether a record begins after the one that passed the limit: in the
  // bytes held after it, or in the next ones read. Anything but a line
  // break (LF or CR LF) begins one.
  bool MoreRecords() {
    std::string tail;
    tail.swap(pending_);
    bool cr = false;
    char block[65536];
    for (;;) {
      for (const char c : tail) {
        if (c == '\n') {
          cr = false;
          continue;
        }
        if (cr || c != '\r') return true;
        cr = true;
      }
      const std::size_t n = list_.input->Read(block, sizeof block);
      if (n == 0) return cr;
      tail.assign(block, n);
    }
  }

  ImpactList& list_;
  std::uint64_t per_impact_;
  std::uint64_t max_rows_;
  std::string pending_;
  ImpactMark pending_at_;
  ScanState state_;
  std::uint64_t impacts_ = 0;
  std::uint64_t rows_ = 0;
  bool stopped_ = false;
  bool too_many_ = false;
  bool at_end_ = false;
};

// The check of a piece on a thread: each record read as an impact, and,
// without keep_going, every row of the sweeps entered with it until the
// first faulty one. Keeps the first malformed line (which ends the piece),
// the first faulty row and the marks of the impacts.
class PieceChecker {
 public:
  PieceChecker(const Request& sweeps, const ImpactList& list, bool keep_going)
      : sweeps_(sweeps), list_(list), keep_going_(keep_going), cursor_(sweeps) {}

  void Check(Piece& p) {
    CsvRecords records(list_.file, p.text, p.at.line, p.cut);
    std::uint64_t index = p.first_impact;
    try {
      for (;;) {
        const ImpactMark at{p.at.offset + records.at(), records.line()};
        if (!ReadImpact(records, *list_.header, list_.file, keep_going_, !keep_going_, room_, impact_)) break;
        if (index % kMarkEvery == 0) p.marks.push_back(at);
        ++index;
        if (!keep_going_ && !p.row_fault) CheckRows(p);
      }
    } catch (...) {
      p.error = std::current_exception();
    }
    if (!p.error && index - p.first_impact != p.records) {
      p.error = std::make_exception_ptr(std::logic_error("the impacts read are not those counted"));
    }
  }

 private:
  void CheckRows(Piece& p) {
    cursor_.Start(&list_, impact_);
    try {
      do {
        entering_.Enter(cursor_.entries(), cursor_.changed());
        CheckPlates(entering_.state(), cursor_.entries(), sweeps_.solve_plate);
      } while (cursor_.Next());
    } catch (const Fault& f) {
      p.row_fault = f;
    }
  }

  const Request& sweeps_;
  const ImpactList& list_;
  bool keep_going_;
  RowCursor cursor_;
  RowEntering entering_;
  Fields room_;
  Impact impact_;
};

}  // namespace

std::optional<Fault> ScanImpacts(Request& r, unsigned jobs,
                                 const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
  auto list = std::make_shared<ImpactList>(*r.impacts);
  // The rows of the sweeps alone, as CheckRows checks them.
  Request sweeps = CheckedSweeps(r);
  sweeps.impacts.reset();
  const std::uint64_t rows_checked = RowCount(sweeps);
  PieceReader reader(*list, SweepRows(r), r.max_rows);
  if (jobs < 1) jobs = 1;

  // Two pieces a thread at most are read and not yet taken in order, and no
  // more than kMostPieces in all.
  std::size_t ring = 1;
  std::vector<Piece> pieces;
  std::mutex mutex;
  std::condition_variable work, finished;
  std::uint64_t read = 0, taken = 0, consumed = 0;
  bool stop = false;
  std::vector<std::unique_ptr<PieceChecker>> checkers;
  const auto make = [&] { return std::make_unique<PieceChecker>(sweeps, *list, r.keep_going); };
  std::vector<std::thread> threads;
  const auto run = [&](PieceChecker* checker) {
    for (;;) {
      std::uint64_t k;
      {
        std::unique_lock<std::mutex> lock(mutex);
        work.wait(lock, [&] { return stop || taken < read; });
        if (stop) return;
        k = taken++;
      }
      Piece& p = pieces[k % ring];
      checker->Check(p);
      std::lock_guard<std::mutex> lock(mutex);
      p.done = true;
      finished.notify_one();
    }
  };
  const auto end_threads = [&] {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stop = true;
    }
    work.notify_all();
    for (std::thread& t : threads) t.join();
    threads.clear();
  };
  try {
    for (unsigned i = 0; jobs > 1 && i < jobs; ++i) {
      checkers.push_back(make());
      try {
        threads.emplace_back(run, checkers.back().get());
      } catch (const std::system_error&) {
        checkers.pop_back();
        break;  // the threads that could be started do the work
      }
    }
    ring = threads.empty() ? 1 : std::min(2 * threads.size(), kMostPieces);
    pieces.resize(ring);
  } catch (...) {
    end_threads();
    throw;
  }
  // The pieces are checked here when no thread could be started, or one
  // was asked for.
  PieceChecker* here = nullptr;
  if (threads.empty()) {
    checkers.push_back(make());
    here = checkers.back().get();
  }

  std::optional<Fault> row_fault;
  // Takes the verdict of the next piece in order: a malformed line is thrown
  // at once, the first faulty row kept.
  const auto consume = [&] {
    Piece& p = pieces[consumed % ring];
    {
      std::unique_lock<std::mutex> lock(mutex);
      finished.wait(lock, [&] { return p.done; });
    }
    ++consumed;
    if (p.error) std::rethrow_exception(p.error);
    if (p.row_fault && !row_fault) row_fault = std::move(p.row_fault);
    list->marks.insert(list->marks.end(), p.marks.begin(), p.marks.end());
    if (progress && list->input->length() > 0) {
      progress(std::min(p.at.offset + p.text.size(), list->input->length()), list->input->length());
    }
  };
  try {
    bool more = true;
    while (more || consumed < read) {
      // The pieces read are taken in order before the reading waits, so that
      // a bad line is told as soon as it is read.
      if (more && read - consumed < ring && (consumed == read || !list->input->WouldWait())) {
        Piece& p = pieces[read % ring];
        try {
          more = reader.Fill(p, std::max<std::uint64_t>(1, kPieceRows / std::max<std::uint64_t>(1, rows_checked)));
        } catch (const InputError& e) {
          Fail(list->option + ": " +
               (e.doing == InputError::Doing::Keeping ? "cannot keep what is read to read it again: " : "") +
               ErrorText(e.error));
        }
        if (!more && p.records == 0 && !p.cut) continue;
        if (here != nullptr) {
          here->Check(p);
          p.done = true;
          ++read;
          ++taken;
        } else {
          std::lock_guard<std::mutex> lock(mutex);
          ++read;
          work.notify_one();
        }
        if (reader.too_many()) more = false;
        continue;
      }
      consume();
    }
  } catch (...) {
    end_threads();
    throw;
  }
  end_threads();
  if (reader.too_many()) {
    const std::uint64_t rows = reader.rows();
    Fail(std::string(rows == UINT64_MAX ? "too many" : (reader.at_end() ? "" : "at least ") + std::to_string(rows)) +
         " rows of impacts and combinations: more than " + std::to_string(r.max_rows) +
         " rows (raise the limit with --max-rows N)");
  }
  list->count = reader.impacts();
  r.impacts = std::move(list);
  return row_fault;
}

// --- The readings again --------------------------------------------------------------------

struct ImpactReader::Scratch {
  Fields room;
};

ImpactReader::ImpactReader(const ImpactList& list, bool keep_going)
    : list_(list), keep_going_(keep_going), scratch_(std::make_unique<Scratch>()) {
  Load(list.begin);
}

ImpactReader::~ImpactReader() = default;

void ImpactReader::Load(const ImpactMark& mark) {
  buffer_.clear();
  no_quote_to_ = 0;
  buffer_offset_ = mark.offset;
  at_ = 0;
  line_ = mark.line;
}

// The next record's text in the buffer, read from the file as needed (at
// most the records of the scan).
std::string_view ImpactReader::NextRecord() {
  ScanState s;
  s.no_quote_to = no_quote_to_;
  std::uint64_t breaks = 0;
  std::size_t scanned = at_;
  std::size_t block = 16384;
  for (;;) {
    const std::size_t end = RecordEnd(buffer_, scanned, s, breaks);
    const std::uint64_t held_end = buffer_offset_ + buffer_.size();
    if (end != std::string_view::npos || held_end >= list_.end) {
      const std::size_t stop = end != std::string_view::npos ? end : buffer_.size();
      const std::string_view record = std::string_view(buffer_).substr(at_, stop - at_);
      at_ = stop;
      no_quote_to_ = s.no_quote_to;
      return record;
    }
    scanned = buffer_.size();
    // Drop what is read, then read more.
    buffer_.erase(0, at_);
    s.no_quote_to = s.no_quote_to > at_ ? s.no_quote_to - at_ : 0;
    scanned -= at_;
    buffer_offset_ += at_;
    at_ = 0;
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(block, list_.end - held_end));
    const std::size_t size = buffer_.size();
    buffer_.resize(size + n);
    try {
      list_.input->ReadAgain(held_end, buffer_.data() + size, n);
    } catch (const InputError& e) {
      Fail(list_.option + ": " + (e.error == 0 ? std::string("the file has changed since it was read") : ErrorText(e.error)));
    }
    block = std::min<std::size_t>(block * 2, kMostRecordBytes);
  }
}

const Impact& ImpactReader::At(std::uint64_t index) {
  if (index != next_) {
    // From the mark before it, the records between passed over unread.
    const std::uint64_t mark = index / kMarkEvery;
    if (index < next_ || mark * kMarkEvery > next_) {
      Load(list_.marks.at(mark));
      next_ = mark * kMarkEvery;
    }
    for (; next_ < index; ++next_) {
      const std::string_view record = NextRecord();
      for (const char c : record) line_ += c == '\n' ? 1 : 0;
    }
  }
  if (!list_.header->shot_columns && at_ < buffer_.size()) {
    // The usual line, read where it is held if it is held whole.
    std::uint64_t breaks = 0;
    const std::size_t length =
        ReadUsualImpact(std::string_view(buffer_).substr(at_), buffer_offset_ + buffer_.size() >= list_.end,
                        *list_.header, keep_going_, line_, scratch_->room, impact_, breaks);
    if (length > 0) {
      at_ += length;
      line_ += breaks;
      ++next_;
      return impact_;
    }
  }
  const std::string_view record = NextRecord();
  CsvRecords records(list_.file, record, line_, false);
  bool read = false;
  try {
    read = ReadImpact(records, *list_.header, list_.file, keep_going_, keep_going_, scratch_->room, impact_);
  } catch (const TableError&) {
  } catch (const Fault&) {
  }
  if (!read) Fail(list_.option + ": the file has changed since it was read");
  for (const char c : record) line_ += c == '\n' ? 1 : 0;
  ++next_;
  return impact_;
}

}  // namespace nbl::table
