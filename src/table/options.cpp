// nbl-table's options: names, units and legal ranges, the reading of values,
// lists and ranges, and the checks that need no row.
#include "table/options.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "digits/decimal.h"
#include "digits/number_form.h"

#include "input/derivations.h"
#include "input/faults.h"
#include "input/fields.h"
#include "table/impacts.h"
#include "table/tool_options.h"
#include "texts/utf8.h"

namespace nbl::table {

using namespace nbl::state;
using namespace nbl::console;
using namespace nbl::input;

namespace {

// The dialogue's own reading of a number: the nearest single, in no locale.
float ToSingle(std::string_view text) { return digits::NumberFromText(text); }

// The most places a range's values may have.
constexpr int kMostRangePlaces = 15;
// A range's places are passed on to ScaledSingle and WriteScaled, so the bound set here must stay
// within what the digits code allows.
static_assert(kMostRangePlaces <= digits::kMostScaledPlaces);

// Being [[noreturn]], this can stand as a guard in front of code that relies on the check, and can
// end a function such as Choice that returns a value.
[[noreturn]] void Fail(std::string message) { throw TableError{std::move(message)}; }

std::string Quoted(std::string_view option, std::string_view text) {
  return "--" + Shown(option) + " " + Shown(text);
}

std::string TooMany(std::string_view option, std::string_view text, std::uint64_t max_values) {
  return Quoted(option, text) + ": more than " + std::to_string(max_values) +
         " values (raise the limit with --max-rows N)";
}

// Turns start:stop:step into one Item of whole units without working out its values. The caller
// has already found a colon in the item, so c1 is a real position here.
void AddRange(std::string_view option, std::string_view item, Values& out, std::uint64_t max_values) {
  const std::size_t c1 = item.find(':');
  const std::size_t c2 = item.find(':', c1 + 1);
  // Exactly two colons are required: 1:2 leaves c2 at npos, and 1:2:3:4 has a third colon after
  // c2.
  if (c2 == std::string_view::npos || item.find(':', c2 + 1) != std::string_view::npos) {
    Fail(Quoted(option, item) + ": a range is start:stop:step");
  }
  const std::string_view parts[3] = {Trimmed(item.substr(0, c1)), Trimmed(item.substr(c1 + 1, c2 - c1 - 1)),
                                     Trimmed(item.substr(c2 + 1))};
  for (const std::string_view part : parts) {
    if (!IsNumber(part)) {
      Fail(Quoted(option, item) + ": '" + Shown(part) +
           (digits::NumberLength(part) > 0 ? "' has text after its number" : "' is not a number") +
           " (a range is start:stop:step of plain decimals)");
    }
  }
  // Each part as written: 0:1:0.10 has the places of 0.10.
  digits::Decimal d[3];
  for (int i = 0; i < 3; ++i) {
    const std::optional<digits::Decimal> read = digits::Decimal::Read(parts[i]);
    if (!read) Fail(Quoted(option, item) + ": the range has too many digits");
    d[i] = *read;
  }
  // The three parts are brought to the finest places among them, so that the range is whole-number
  // arithmetic. For 0:1:0.10 places is 2, which makes start 0, stop 100 and step 10.
  int places = 0;
  for (const digits::Decimal& x : d) places = std::max(places, x.places());
  std::optional<long long> v[3];
  for (int i = 0; i < 3; ++i) {
    // The places are tested first, so Units is not asked for more than kMostRangePlaces. With both
    // ends within 2^60 of zero, stop - start is at most 2^61 and fits a long long, and so does
    // each start + i * step up to stop.
    v[i] = places <= kMostRangePlaces ? d[i].Units(places) : std::nullopt;
    if (!v[i] || *v[i] > (1LL << 60) || *v[i] < -(1LL << 60)) {
      Fail(Quoted(option, item) + ": the range has too many digits");
    }
  }
  const long long start = *v[0], stop = *v[1], step = *v[2];
  // This has to come before the division below, which a step of 0 would break; a negative step is
  // refused too, so a range cannot run downwards.
  if (step <= 0) Fail(Quoted(option, item) + ": the step of a range must be above 0");
  if (stop < start) Fail(Quoted(option, item) + ": the stop of a range must not be below its start");
  // The division rounds down, so a stop that is not on a step is left out: 0:1:0.3 is 0, 10 and 3
  // in tenths, which gives 10 / 3 + 1 = 4 values, ending on 0.9. A stop equal to the start gives
  // one value.
  const std::uint64_t count = static_cast<std::uint64_t>((stop - start) / step) + 1;
  // The count is tested alone first, then together with the values already in the list, since the
  // limit is for the whole option and not for one item of it.
  if (count > max_values || out.size() + count > max_values) Fail(TooMany(option, item, max_values));
  Item range;
  range.range = true;
  range.start = start;
  range.step = step;
  range.places = places;
  range.count = count;
  out.Add(std::move(range));
}

// Every value of an option against its field, each on a fresh run from the
// start-up values, in the order of the list; the first illegal one is the fault.
void CheckValues(const NumberInput& o, const Values& values) {
  // The plate's legal range depends on the diameter of the row.
  if (o.input == Input::Plate) return;
  // The start-up values are loaded once and copied for each value, so that what ApplyEntry does to
  // the state for one value has no bearing on the next.
  RunState start;
  LoadStartUpValues(start);
  for (std::uint64_t i = 0; i < values.size(); ++i) {
    RunState s = start;
    const float number = values.NumberAt(i);
    if (!ApplyEntry(s, *o.field, number)) {
      // The fault carries the value as the user wrote it, in the unit it was written in. An input
      // without a quantity is reported as imperial even under --units metric, because its values
      // were not converted.
      throw Refused(*o.field, number,
                    Given::Number(o.input, values.TextAt(i), values.metric != Quantity::None ? Units::Metric : Units::Imperial));
    }
  }
}

// Reads digits alone: a sign, a blank or a point gives nullopt. Eighteen digits keep n below
// 10^18, so the sum cannot overflow; a longer text is refused even if it is mostly leading zeros.
std::optional<std::uint64_t> ReadCount(std::string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n;
}

// The length of the UTF-8 sequence that starts text[i] and encodes a
// printable character (U+00A0 and above: not a C1 control), or 0.
std::size_t PrintableSequence(std::string_view text, std::size_t i) {
  // A sequence that decodes but is a control character gives 0 as well, and Shown then escapes it
  // byte by byte: U+0085, the bytes c2 85, comes out as \xc2\x85.
  const texts::Utf8Character c = texts::DecodeUtf8(text, i);
  return c.valid && c.code >= 0xa0 ? c.size : 0;
}

// Counted in characters shown, not bytes. An escape or a UTF-8 sequence takes at most 4 bytes, so
// a shown text is at most 60 * 4 + 3 = 243 bytes long.
constexpr std::size_t kShownCharacters = 60;

}  // namespace




std::string Shown(std::string_view text) {
  std::string out;
  std::size_t shown = 0;
  for (std::size_t i = 0; i < text.size();) {
    // Tested while there is still text to come, so a text of exactly 60 characters is shown whole
    // and one of 61 is cut after the 60th.
    if (shown == kShownCharacters) {
      out += "...";
      break;
    }
    // As an unsigned char, a byte from 0x80 up is not negative, which the comparisons and the
    // shift for the hex digits below depend on.
    const unsigned char b = static_cast<unsigned char>(text[i]);
    // The backslash is kept out of the plain characters and doubled below, so that a typed
    // backslash followed by n cannot be mistaken for an escaped line end.
    if (b >= 0x20 && b < 0x7f && b != '\\') {
      out += static_cast<char>(b);
      ++i;
    } else if (const std::size_t n = PrintableSequence(text, i); n > 0) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      // Each escape counts as one character shown.
      switch (b) {
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default: {
          constexpr char kHex[] = "0123456789abcdef";
          out += "\\x";
          out += kHex[b >> 4];
          out += kHex[b & 15u];
        }
      }
      ++i;
    }
    ++shown;
  }
  return out;
}

// A sweep with range set has a placeholder in input (ParseArguments puts Input::Diameter there),
// so it must be passed over, or a sweep of the gun would be found as the diameter. The pointer
// goes into sweeps and is good until that vector changes.
const Sweep* Request::Find(Input input) const {
  for (const Sweep& s : sweeps)
    if (!s.range && s.input == input) return &s;
  return nullptr;
}

const Sweep* Request::Find(RangeInput input) const {
  for (const Sweep& s : sweeps)
    if (s.range == input) return &s;
  return nullptr;
}

// An input that is not a list of published rows also gives 0, the place of fit-range, so callers
// must ask for list inputs alone.
std::size_t PublishedList(RangeInput list) {
  switch (list) {
    case RangeInput::FitElevation:
      return 1;
    case RangeInput::FitTime:
      return 2;
    case RangeInput::FitFall:
      return 3;
    default:
      break;
  }
  return 0;
}

void Values::Add(Item item) {
  const std::uint64_t n = item.count;
  // The room left is compared before adding, since the sum itself could wrap round to a small size
  // and pass the limits on rows.
  size_ = n > std::numeric_limits<std::uint64_t>::max() - size_ ? std::numeric_limits<std::uint64_t>::max()
                                                                 : size_ + n;
  items_.push_back(std::move(item));
}

// Finds the item that holds value i and leaves in i the place within that item. For 5,0:1:0.5,9
// the counts are 1, 3 and 1: i = 3 becomes 2 in the range, whose value is 1. Since i is changed,
// callers pass their own copy.
const Item& Values::ItemAt(std::uint64_t& i) const {
  for (const Item& item : items_) {
    if (i < item.count) return item;
    i -= item.count;
  }
  throw std::out_of_range("a value beyond the list");
}

// A listed value was converted when it was parsed and is returned as it is; a range value is
// worked out, and converted if metric, at each call.
float Values::NumberAt(std::uint64_t i) const {
  const Item& item = ItemAt(i);
  if (!item.range) return item.number;
  // ItemAt has made sure that i is below the count, so this lies between start and stop and cannot
  // overflow.
  const long long units = item.start + static_cast<long long>(i) * item.step;
  if (metric == Quantity::None) return digits::ScaledSingle(units, item.places);
  // A whole value of at most 24 bits is its own single, as its text reads,
  // and is converted as it is.
  if (item.places == 0 && units >= -(1LL << 24) && units <= (1LL << 24)) {
    return FromMetric(metric, static_cast<double>(units));
  }
  // The other metric range values go by their decimal text, just as a listed value does, so that
  // 0.3 reached by a range and 0.3 typed out give the same single.
  char text[digits::kMaxScaledLength];
  const char* end = digits::WriteScaled(text, units, item.places);
  return FromMetricText(metric, std::string_view(text, static_cast<std::size_t>(end - text)));
}

// The text stays in the unit the user wrote, even where NumberAt gives the converted number.
std::string Values::TextAt(std::uint64_t i) const {
  const Item& item = ItemAt(i);
  if (!item.range) return item.text;
  char text[digits::kMaxScaledLength];
  const char* end = digits::WriteScaled(text, item.start + static_cast<long long>(i) * item.step, item.places);
  return std::string(text, static_cast<std::size_t>(end - text));
}

Value Values::operator[](std::uint64_t i) const { return Value{NumberAt(i), TextAt(i)}; }

// Splits at the commas and gives each item to AddRange or adds it as a single value. The option's
// name serves the messages alone, and the limit is checked against the list as it grows.
Values ParseValues(std::string_view option, std::string_view text, std::uint64_t max_values, Quantity metric) {
  Values out;
  out.metric = metric;
  if (text.empty()) Fail("--" + Shown(option) + " needs a value");
  std::size_t begin = 0;
  for (;;) {
    // After a trailing comma, begin equals the size of the text: find gives npos and the item is
    // empty, so 1,2, is a fault and is not read as two values.
    const std::size_t comma = text.find(',', begin);
    // Blanks around an item, and around the parts of a range, are no part
    // of it.
    const std::string_view item =
        Trimmed(text.substr(begin, comma == std::string_view::npos ? std::string_view::npos : comma - begin));
    if (item.empty()) Fail(Quoted(option, text) + ": an empty item in the list");
    if (item.find(':') != std::string_view::npos) {
      AddRange(option, item, out, max_values);
    } else {
      if (!IsNumber(item)) {
        Fail(Quoted(option, text) + ": '" + Shown(item) +
             (digits::NumberLength(item) > 0 ? "' has text after its number" : "' is not a number") +
             " (give a plain decimal, a list a,b,c or a range start:stop:step)");
      }
      if (out.size() + 1 > max_values) Fail(TooMany(option, text, max_values));
      Item value;
      value.text = std::string(item);
      // For a metric option the conversion is given the text itself, not a number already rounded
      // to a single.
      value.number = metric == Quantity::None ? ToSingle(item) : FromMetricText(metric, item);
      out.Add(std::move(value));
    }
    if (comma == std::string_view::npos) break;
    begin = comma + 1;
  }
  return out;
}

// Without sweeps the product is 1, the single row of a table where nothing varies.
std::uint64_t SweepRows(const Request& r) {
  std::uint64_t n = 1;
  for (const Sweep& s : r.sweeps) {
    const std::uint64_t k = s.values.size();
    // Dividing the maximum by k tells whether n * k would overflow without forming it; the test
    // for 0 keeps the division defined.
    if (k != 0 && n > std::numeric_limits<std::uint64_t>::max() / k) {
      return std::numeric_limits<std::uint64_t>::max();
    }
    n *= k;
  }
  return n;
}

// While the impacts have a count of 0 the product is 0, whatever the sweeps, so a limit on rows
// tested against it refuses nothing until they are counted.
std::uint64_t RowCount(const Request& r) {
  const std::uint64_t n = SweepRows(r);
  if (!r.impacts) return n;
  const std::uint64_t k = r.impacts->count;
  if (k != 0 && n > std::numeric_limits<std::uint64_t>::max() / k) return std::numeric_limits<std::uint64_t>::max();
  return n * k;
}


// The result is a view into the caller's text and lasts no longer than that text does. A text of
// blanks alone comes back empty, which the callers treat as a fault; line ends are not trimmed.
std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// NumberLength gives how much of the front reads as a number, so 1.5x has 3 characters of 4 and is
// refused.
bool IsNumber(std::string_view text) {
  text = Trimmed(text);
  return !text.empty() && digits::NumberLength(text) == text.size();
}


namespace {

// The optimal string alignment distance: the fewest letters added, removed
// or changed, or neighbours swapped, that turn a into b.
std::size_t Edits(std::string_view a, std::string_view b) {
  // d[i][j] is the distance between the first i letters of a and the first j of b. The first row
  // and column are the cost of adding or removing every letter.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      // The swap of two neighbours counts as one edit: for foramt against format, i = j = 5 takes
      // d[3][3] + 1 = 1, where changing both letters would cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

// Keeps the names that tie for the smallest distance, in the order of the list, so that order is
// also the order of the hint.
std::string Nearest(std::string_view name, const std::vector<std::string_view>& names, std::string_view prefix) {
  // A long text is no misspelling of a name.
  if (name.size() > 40) return {};
  constexpr std::size_t kMostEdits = 2;
  // Starting at the limit makes one test do two jobs: names further than 2 edits are dropped, and
  // once a nearer name is found so are those further than it. Distances 2, 1, 1, 2 leave the two
  // names at 1.
  std::size_t best = kMostEdits;
  std::vector<std::string_view> nearest;
  for (const std::string_view n : names) {
    const std::size_t e = Edits(name, n);
    if (e > best) continue;
    if (e < best) {
      best = e;
      nearest.clear();
    }
    // The same name may be in the list twice and should be offered once.
    if (std::find(nearest.begin(), nearest.end(), n) == nearest.end()) nearest.push_back(n);
  }
  std::string text;
  for (std::size_t i = 0; i < nearest.size(); ++i) {
    // Three names are joined as "--a, --b or --c", two as "--a or --b".
    if (i > 0) text += i + 1 == nearest.size() ? " or " : ", ";
    text += std::string(prefix) + std::string(nearest[i]);
  }
  return text;
}

void CheckContradictions(const std::array<bool, kFlagCount>& flags, const std::array<bool, kInputCount>& given,
                         bool solve_plate) {
  // This goes first, so a contradiction among the answers is reported ahead of the one with
  // --solve plate.
  CheckAnswers(flags, given);
  if (solve_plate && given[static_cast<std::size_t>(Input::Plate)]) {
    Fail("--solve plate with --plate: the plate is what --solve plate finds");
  }
}

namespace {

// Every option's name, for a hint at a misspelt one.
std::vector<std::string_view> OptionNames() {
  // Each tool option is put at its hint_rank, so the ranks have to be distinct and run from 0 to
  // one below the number of options. A rank beyond that makes at() throw, and a repeated one would
  // leave an empty name, which is near to any very short text.
  std::vector<std::string_view> names(ToolOptions().size());
  for (const ToolOption& t : ToolOptions()) names.at(static_cast<std::size_t>(t.hint_rank)) = t.name;
  for (const NumberInput& o : NumberInputs()) {
    names.push_back(o.TableOption());
    if (!o.renamed.empty()) names.push_back(o.option);
  }
  for (const FlagInput& f : FlagInputs()) names.push_back(f.option);
  for (const RangeNumberInput& o : RangeNumberInputs()) names.push_back(o.option);
  for (const ChoiceInput& c : ChoiceInputs()) names.push_back(c.option);
  return names;
}

// Every value of an option of the gun and its target, on its own.
void CheckRangeValues(const RangeNumberInput& o, const Values& values) {
  for (std::uint64_t i = 0; i < values.size(); ++i) {
    if (table::RangeValueLegal(o.input, values.NumberAt(i))) continue;
    Fault f;
    f.subject = Given::Range(o.input, values.TextAt(i), values.metric != Quantity::None ? Units::Metric : Units::Imperial);
    throw f;
  }
}

// The published rows of --fit-range and its figures: the n-th value of each
// figure's list goes with the n-th range.
void ReadPublishedRows(Request& r, std::array<std::optional<Values>, 4>& lists) {
  // Place 0 is fit-range, the list that decides how many published rows there are.
  const std::optional<Values>& ranges = lists[0];
  if (!ranges) {
    // A figure without its range.
    input::ShotGiven g;
    // A ShotGiven with just the figures in it is enough for CheckShot to word the fault. When it
    // does not throw, r.published stays empty.
    for (const RangeInput l : {RangeInput::FitElevation, RangeInput::FitTime, RangeInput::FitFall}) {
      g.range[static_cast<std::size_t>(l)] = lists[PublishedList(l)].has_value();
    }
    input::CheckShot(g, input::ShotUse::RangeTable);
    return;
  }
  const std::uint64_t count = ranges->size();
  for (const RangeNumberInput& o : RangeNumberInputs()) {
    if (!o.list || o.input == RangeInput::FitRange) continue;
    const std::optional<Values>& figures = lists[PublishedList(o.input)];
    // A figure may be left out altogether, but a list that is given must match the ranges one for
    // one: 3 ranges with 2 times is a fault. Publish depends on this, since it asks each list for
    // a value at every row and ItemAt throws beyond the end.
    if (figures && figures->size() != count) {
      Fail("--" + std::string(o.option) + ": " + std::to_string(figures->size()) +
           (figures->size() == 1 ? " value" : " values") + " where --fit-range has " + std::to_string(count) +
           " (one for each published row)");
    }
  }
  Publish(lists, r.published, r.published_text);
  r.published_metric = ranges->metric != Quantity::None;
}

// The value of an option that takes one of a few words: what the word given
// stands for, or the fault "--format xml: legal is csv, text or jsonl".
template <typename T, std::size_t N>
T Choice(std::string_view option, std::string_view v, const std::array<std::pair<std::string_view, T>, N>& words) {
  // The word must match exactly, with its case and without blanks: CSV or " csv" is refused.
  for (const auto& [word, meaning] : words) {
    if (v == word) return meaning;
  }
  std::string legal;
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) legal += i + 1 == N ? " or " : ", ";
    legal += words[i].first;
  }
  Fail("--" + std::string(option) + " " + Shown(v) + ": legal is " + legal);
}

const ToolOption* ToolOptionNamed(std::string_view name) {
  for (const ToolOption& t : ToolOptions()) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

}  // namespace

void Publish(const std::array<std::optional<Values>, 4>& lists, std::vector<table::PublishedRow>& rows,
             PublishedText& texts) {
  // Adds to rows and texts without clearing them, so the caller hands over empty ones. A figure
  // without a list leaves its member of the row as it was constructed.
  if (!lists[0]) return;
  for (std::uint64_t k = 0; k < lists[0]->size(); ++k) {
    table::PublishedRow row;
    row.range = lists[0]->NumberAt(k);
    if (lists[1]) row.elevation = lists[1]->NumberAt(k);
    if (lists[2]) row.time = lists[2]->NumberAt(k);
    if (lists[3]) row.fall = lists[3]->NumberAt(k);
    rows.push_back(row);
    // A missing list gets an empty text for each row, which keeps the four columns as long as rows
    // and lets ShotGivenOf tell a missing list by its first text.
    for (std::size_t l = 0; l < lists.size(); ++l) texts[l].push_back(lists[l] ? lists[l]->TextAt(k) : std::string());
  }
}

input::ShotUse UseOf(Mode m) {
  switch (m) {
    case Mode::Trajectory:
      return input::ShotUse::RangeTable;
    case Mode::ImmuneZone:
      return input::ShotUse::ImmuneZone;
    case Mode::Impacts:
      break;
  }
  return input::ShotUse::Impact;
}

input::ShotGiven ShotGivenOf(const Request& r, const std::array<bool, kInputCount>& given) {
  input::ShotGiven g;
  g.number = given;
  // Only the sweeps of the gun and its target are marked here; those of the dialogue's inputs come
  // in by given.
  for (const Sweep& s : r.sweeps) {
    if (s.range) g.range[static_cast<std::size_t>(*s.range)] = true;
  }
  g.choice = r.chosen;
  // The index in r.choice counts only where chosen is set. Elsewhere it is just its initial 0, so
  // the default has to be taken by name.
  const auto name = [&](input::Choice c) -> std::string_view {
    const auto k = static_cast<std::size_t>(c);
    return r.chosen[k] ? InfoOf(c).names[static_cast<std::size_t>(r.choice[k])] : InfoOf(c).default_name;
  };
  g.best_drag = name(input::Choice::Drag) == input::kBestDrag;
  g.deck = name(input::Choice::Armour) == "deck";
  // Published lists are kept out of r.sweeps, so the loop above has not marked them.
  if (!r.published.empty()) {
    g.range[static_cast<std::size_t>(RangeInput::FitRange)] = true;
    // Looking at the first row is enough: a list that was given has a text at every row and
    // ParseValues lets no empty item through, while a missing list is empty throughout. front()
    // exists because there is at least one published row.
    const auto has = [&](RangeInput list) { return !r.published_text[PublishedList(list)].front().empty(); };
    for (const RangeInput l : {RangeInput::FitElevation, RangeInput::FitTime, RangeInput::FitFall}) {
      g.range[static_cast<std::size_t>(l)] = has(l);
    }
  }
  return g;
}

void CheckMode(const Request& r, const input::ShotGiven& g) {
  const auto option = [](std::string_view name) { return "--" + std::string(name); };
  // The first input given of those a mode does not take.
  const auto first_given = [&](auto&& takes) -> std::string {
    // The order is that of the input tables (numbers, answers, the gun's numbers, choices), not of
    // the command line, so the option named in the message may not be the first one typed.
    for (const NumberInput& o : NumberInputs()) {
      if (g.Has(o.input) && !takes(Given::Number(o.input))) return option(o.option);
    }
    for (const FlagInput& f : FlagInputs()) {
      if (r.Has(f.flag) && !takes(Given::Answer(f.flag))) return option(f.option);
    }
    for (const RangeNumberInput& o : RangeNumberInputs()) {
      if (g.Has(o.input) && !takes(Given::Range(o.input))) return option(o.option);
    }
    for (const ChoiceInput& c : ChoiceInputs()) {
      if (g.Has(c.choice) && !takes(Given::Chosen(c.choice))) return option(c.option);
    }
    return {};
  };
  const auto is = [](const Given& x, RangeInput ri) { return x.range == ri; };
  switch (r.mode) {
    case Mode::Trajectory: {
      if (r.solve_plate) Fail("--trajectory with --solve plate: a range table has no plate");
      // The kinds are told apart in turn, choice, range, then flag, and x.input is looked at last,
      // once the others are ruled out. Every yes/no answer is refused, and of the dialogue's
      // numbers the diameter and the weight alone are taken.
      const std::string other = first_given([&](const Given& x) {
        if (x.choice) return *x.choice != input::Choice::Armour;
        if (x.range) return !(is(x, RangeInput::TargetAngle) || is(x, RangeInput::BeltInclination) ||
                              is(x, RangeInput::DeckSlope) || is(x, RangeInput::Belt) || is(x, RangeInput::Deck));
        return !x.flag && (x.input == Input::Diameter || x.input == Input::Weight);
      });
      if (!other.empty()) {
        Fail("--trajectory with " + other + ": a range table is the gun's alone (its diameter, weight, muzzle "
             "velocity, drag, atmosphere and form factor, at each --range)");
      }
      // Tested after the options that do not belong, so that a call with both faults is told of
      // the stray option first.
      if (!g.Has(RangeInput::Range) || !g.Has(RangeInput::MuzzleVelocity)) {
        Fail("--trajectory needs --muzzle-velocity and --range (the ranges of the table)");
      }
      break;
    }
    case Mode::ImmuneZone: {
      if (r.solve_plate) Fail("--immune-zone with --solve plate: the zone is of the belt and deck given");
      // Here the lists name what is refused, the reverse of most of the tests for a range table: a
      // yes/no answer or an input not named is taken.
      const std::string other = first_given([&](const Given& x) {
        if (x.choice) return *x.choice != input::Choice::Armour;
        if (x.range) return !is(x, RangeInput::Range);
        return x.flag || !(x.input == Input::Plate || x.input == Input::Obliquity || x.input == Input::Velocity);
      });
      if (!other.empty()) {
        Fail("--immune-zone with " + other + ": the zone is found over every range, on the belt (--belt) and the "
             "deck (--deck), from the trajectory");
      }
      if (!g.Has(RangeInput::MuzzleVelocity) || !g.Has(RangeInput::Belt) || !g.Has(RangeInput::Deck)) {
        Fail("--immune-zone needs --muzzle-velocity, --belt and --deck");
      }
      break;
    }
    case Mode::Impacts:
      for (const RangeInput plate : {RangeInput::Belt, RangeInput::Deck}) {
        if (g.Has(plate)) {
          Fail(option(InfoOf(plate).option) + " without --immune-zone: the belt's and the deck's thickness are for "
               "the immune zone (a row given by range strikes --plate, on the armour of --armour)");
        }
      }
      break;
  }
}

// Works in three steps: the arguments are matched to options and the numeric texts set aside; the
// texts are read once the units and the row limit are known; then the request is checked as a
// whole. A fault in an earlier step hides those of the later ones.
Request ParseArguments(const std::vector<std::string>& args, const FileOpener& open) {
  Request r;
  // The values are read after --max-rows and --units are known, wherever
  // they stand.
  struct Pending {
    // One of the two pointers is set and the other is null; the second step tells the kinds apart
    // by range.
    const NumberInput* option;
    const RangeNumberInput* range;  // an input of the gun and its target instead
    std::string text;
  };
  std::vector<Pending> pending;
  std::array<bool, kRangeInputCount> range_seen{};
  std::array<bool, kChoiceCount> choice_seen{};
  std::array<bool, kInputCount> seen{};
  std::array<bool, kToolOptionCount> tool_seen{};
  // Empty means that --impacts was not given, which holds because an empty file name is refused
  // where the option is read.
  std::string impacts;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      Fail("'" + Shown(arg) + "': not an option (try --help)");
    }
    std::string name = arg.substr(2);
    std::optional<std::string> inline_value;
    // The split is at the first equals sign, so a value may contain others: --impacts=a=b.csv
    // names the file a=b.csv.
    if (const std::size_t eq = name.find('='); eq != std::string::npos) {
      inline_value = name.substr(eq + 1);
      name.resize(eq);
    }
    // Moves i past the argument it takes, so it must be called once for an option. The next
    // argument is taken whatever it looks like, which lets a value start with a minus sign but
    // also means that an option's name after it is read as its value.
    auto take_value = [&]() -> std::string {
      if (inline_value) return *inline_value;
      if (i + 1 >= args.size()) Fail("--" + Shown(name) + " needs a value");
      return args[++i];
    };
    auto no_value = [&]() {
      if (inline_value) Fail("--" + Shown(name) + " takes no value");
    };
    // Called ahead of take_value, so an option repeated without a value is reported as given
    // twice.
    auto once = [&](bool& flag) {
      if (flag) Fail("--" + Shown(name) + " is given twice");
      flag = true;
    };

    if (const ToolOption* tool = ToolOptionNamed(name)) {
      if (!tool->takes_value) no_value();
      if (tool->once) once(tool_seen[static_cast<std::size_t>(tool->id)]);
      const std::string v = tool->takes_value ? take_value() : std::string();
      switch (tool->id) {
        case ToolOptionId::Help:
          r.help = true;
          break;
        case ToolOptionId::Version:
          r.version = true;
          break;
        case ToolOptionId::ListColumns:
          r.list_columns = true;
          break;
        case ToolOptionId::Format:
          r.format = Choice<Format, 3>(tool->name, v,
                                       {{{"csv", Format::Csv}, {"text", Format::Text}, {"jsonl", Format::Jsonl}}});
          r.format_given = true;
          break;
        case ToolOptionId::Units:
          r.units = Choice<Units, 2>(tool->name, v, {{{"imperial", Units::Imperial}, {"metric", Units::Metric}}});
          break;
        case ToolOptionId::Solve:
          r.solve_plate = Choice<bool, 1>(tool->name, v, {{{"plate", true}}});
          break;
        case ToolOptionId::MaxRows: {
          const auto n = ReadCount(v);
          if (!n || *n == 0) Fail("--max-rows " + Shown(v) + ": legal is a whole number above 0");
          r.max_rows = *n;
          break;
        }
        case ToolOptionId::Jobs: {
          const auto n = ReadCount(v);
          // The bound is tested before the cast below, so the narrowing to unsigned loses nothing.
          if (!n || *n == 0 || *n > kMaxJobs) {
            Fail("--jobs " + Shown(v) + ": legal is a whole number from 1 to " + std::to_string(kMaxJobs));
          }
          r.jobs = static_cast<unsigned>(*n);
          break;
        }
        case ToolOptionId::KeepGoing:
          r.keep_going = true;
          break;
        case ToolOptionId::Impacts:
          impacts = v;
          if (impacts.empty()) Fail("--impacts needs a file name (or - for standard input)");
          break;
        case ToolOptionId::Columns: {
          r.columns_given = true;
          std::size_t begin = 0;
          for (;;) {
            const std::size_t comma = v.find(',', begin);
            const std::string_view item = Trimmed(
                std::string_view(v).substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
            if (item.empty()) Fail("--columns " + Shown(v) + ": an empty item in the list");
            r.columns.emplace_back(item);
            if (comma == std::string::npos) break;
            begin = comma + 1;
          }
          break;
        }
        case ToolOptionId::Trajectory:
        case ToolOptionId::ImmuneZone:
          // Mode::Impacts is the default and no option sets it, so any other mode here means that
          // one of the two options has already been read.
          if (r.mode != Mode::Impacts) Fail("--immune-zone with --trajectory: give one of them");
          r.mode = tool->id == ToolOptionId::Trajectory ? Mode::Trajectory : Mode::ImmuneZone;
          break;
      }
      continue;
    }
    bool matched = false;
    for (const FlagInput& f : FlagInputs()) {
      if (name != f.option) continue;
      no_value();
      // The answer is also the mark that the option was seen, so yes/no options need no array of
      // their own.
      bool& flag = r.flags[static_cast<int>(f.flag)];
      once(flag);
      matched = true;
      break;
    }
    if (matched) continue;
    for (const NumberInput& o : NumberInputs()) {
      // Under its name, or its former one.
      if (name != o.TableOption() && name != o.option) continue;
      // The mark belongs to the input and not to the name, so giving an input under both its
      // present and its former name counts as giving it twice.
      once(seen[static_cast<int>(o.input)]);
      pending.push_back({&o, nullptr, take_value()});
      matched = true;
      break;
    }
    for (const RangeNumberInput& o : RangeNumberInputs()) {
      if (matched || name != o.option) continue;
      once(range_seen[static_cast<std::size_t>(o.input)]);
      pending.push_back({nullptr, &o, take_value()});
      matched = true;
    }
    for (const ChoiceInput& c : ChoiceInputs()) {
      if (matched || name != c.option) continue;
      const auto k = static_cast<std::size_t>(c.choice);
      once(choice_seen[k]);
      const std::string v = take_value();
      // A choice depends on neither the units nor the row limit, so it is settled at once. Blanks
      // are dropped for the lookup, but the fault keeps the text as typed.
      const std::optional<int> index = ChoiceIndex(c.choice, Trimmed(v));
      if (!index) {
        Fault f;
        f.kind = FaultKind::UnknownName;
        f.subject = Given::Chosen(c.choice, v);
        throw f;
      }
      r.choice[k] = *index;
      r.chosen[k] = true;
      matched = true;
    }
    if (!matched) {
      const std::string near = Nearest(name, OptionNames());
      Fail("--" + Shown(name) + ": unknown option (" + (near.empty() ? "try --help" : "did you mean " + near + "?") +
           ")");
    }
  }
  // Returns before the numeric values are read, so --help works beside an illegal number; an
  // unknown option or a bad word still throws above. The request then has no sweeps.
  if (r.help || r.version || r.list_columns) return r;

  std::array<std::optional<Values>, 4> lists;
  for (const Pending& p : pending) {
    if (p.range != nullptr) {
      const RangeNumberInput& o = *p.range;
      // An option whose quantity is None is read as written even under --units metric.
      const Quantity metric = r.units == Units::Metric ? o.quantity : Quantity::None;
      Values values = ParseValues(o.option, p.text, r.max_rows, metric);
      // The published rows are the gun's, not rows of the table: an illegal
      // value of theirs is a fault with --keep-going too.
      if (!r.keep_going || o.list) CheckRangeValues(o, values);
      if (o.list) {
        lists[PublishedList(o.input)] = std::move(values);
      } else {
        // Input::Diameter only fills the member; range says what the sweep is of.
        r.sweeps.push_back(Sweep{Input::Diameter, std::move(values), o.input});
      }
      continue;
    }
    const Quantity metric = r.units == Units::Metric ? InfoOf(p.option->input).quantity : Quantity::None;
    // Messages use the present name of the option, even where the former one was typed.
    Sweep sweep{p.option->input, ParseValues(p.option->TableOption(), p.text, r.max_rows, metric)};
    // With --keep-going an illegal value makes faulty rows instead.
    if (!r.keep_going) CheckValues(*p.option, sweep.values);
    r.sweeps.push_back(std::move(sweep));
  }
  // The four lists may come in any order on the command line, so their lengths are compared once
  // the last is read. ShotGivenOf below needs the published rows this fills in.
  ReadPublishedRows(r, lists);

  // Answers that contradict each other, whatever the rows.
  std::array<bool, kInputCount> given{};
  for (const Sweep& s : r.sweeps) {
    if (!s.range) given[static_cast<std::size_t>(s.input)] = true;
  }
  CheckContradictions(r.flags, given, r.solve_plate);
  const input::ShotGiven shot = ShotGivenOf(r, given);
  if (!impacts.empty()) {
    // With the inputs of the file's columns, line by line.
    if (!open) Fail("--impacts " + Shown(impacts) + ": no file can be read here");
    // The escaped name is for messages; open gets the name exactly as it was given.
    const std::string file = impacts == "-" ? std::string("standard input") : Shown(impacts);
    r.impacts = ReadImpactHeader(r, given, file, "--impacts " + (impacts == "-" ? impacts : Shown(impacts)),
                                 open(impacts));
  } else {
    CheckMode(r, shot);
    input::CheckShot(shot, UseOf(r.mode));
  }
  // Comes after the header is read, since a column of the impacts file can be what gives the
  // range.
  r.by_range = r.mode == Mode::Impacts && (shot.Has(RangeInput::Range) || (r.impacts && r.impacts->by_range));
  if (r.mode != Mode::Impacts || r.by_range || shot.Has(RangeInput::MuzzleVelocity)) {
    r.guns = std::make_shared<table::GunTables>();
  }

  // The rows of impacts are counted as they are read (ScanImpacts).
  const std::uint64_t rows = RowCount(r);
  // Each option alone is already within the limit, but their product may not be: two options of
  // 2000 values make 4,000,000 rows against a limit of 1,000,000.
  if (rows > r.max_rows) {
    // The maximum stands for a product that did not fit, so it is worded as "too many" in place of
    // a number that would be wrong.
    Fail(std::string(rows == std::numeric_limits<std::uint64_t>::max() ? "too many" : std::to_string(rows)) +
         " combinations: more than " + std::to_string(r.max_rows) + " rows (raise the limit with --max-rows N)");
  }
  return r;
}

}  // namespace nbl::table
