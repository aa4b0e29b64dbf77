#pragma once
// nbl-table's --impacts: a CSV file of impacts, one a line, under a header of
// option names (diameter, cap-type, soft-cap, ...) or of the table's own
// column names (cap_type, diameter_mm, ...), so that a table's output can be
// read back. Every row of the command line's sweeps is made for each impact.
//
// The file is streamed, never held: its header is read with the options;
// then the whole file is read once in blocks, each block of whole records
// checked on a thread of its own and the blocks' verdicts taken in their
// order (ScanImpacts), which counts the impacts against --max-rows, stops
// at the first bad line and finds the first faulty row; then the rows read
// the impacts again, each thread its own (ImpactReader), from the places
// the first reading marked. Memory stays bounded whatever the file's size.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/file_input.h"
#include "input/faults.h"
#include "input/inputs.h"
#include "table/options.h"
#include "table/shot.h"

namespace nbl::table {

// One impact of an --impacts file: the inputs and answers its line gives
// (an empty cell gives none), in the dialogue's units. Its texts are those
// of the reading that gave it, valid until the next impact is read.
struct Impact {
  std::string_view name;
  std::size_t line = 0;  // the line of the file its record starts on
  std::array<bool, input::kInputCount> given{};
  std::array<float, input::kInputCount> number{};
  std::array<std::string_view, input::kInputCount> text{};  // each value as written
  std::array<bool, input::kInputCount> metric{};       // a value given in metric units
  std::array<bool, input::kFlagCount> flags{};         // yes; no and empty are No
  // The inputs of the gun and its target its line gives (the published rows
  // in `published`, each list's values as written in published_text;
  // shot.published is left empty: a row's entries point it there).
  table::ShotInputs shot;
  std::array<std::string, input::kRangeInputCount> shot_text{};
  std::array<bool, input::kRangeInputCount> shot_metric{};
  std::vector<table::PublishedRow> published;
  PublishedText published_text;
  bool published_metric = false;
  // With --keep-going: the fault of every row of the impact (an illegal value
  // in its line, or answers that contradict each other), else none.
  std::optional<input::Fault> fault;
};

// Where a record begins (the end of the record before it), and its line.
struct ImpactMark {
  std::uint64_t offset = 0;
  std::uint64_t line = 0;
};

// The impacts are marked every kMarkEvery of them, so that a block of rows
// finds its first impact by reading at most that many records from a mark.
inline constexpr std::uint64_t kMarkEvery = 256;

// No record is longer than this: a longer one is refused when its first
// kMostRecordBytes are read (a file with no line breaks, /dev/zero).
inline constexpr std::size_t kMostRecordBytes = std::size_t{1} << 20;

struct ImpactHeader;

struct ImpactList {
  std::string file;    // as the messages name it
  std::string option;  // as the messages of a failed read give the option: "--impacts guns.csv"
  bool named = false;  // the file has a name column
  bool by_range = false;  // the file has a range column
  bool shot_columns = false;  // the file has a column of the gun or its target
  // The inputs the file has a column of, and whether that column is in
  // metric units.
  std::array<bool, input::kInputCount> given{};
  std::array<bool, input::kInputCount> metric{};
  std::shared_ptr<const ImpactHeader> header;
  std::shared_ptr<console::InputFile> input;
  // The records, from the end of the header to the end of the last impact,
  // once ScanImpacts has read them.
  ImpactMark begin;
  std::uint64_t end = 0;
  std::uint64_t count = 0;
  std::vector<ImpactMark> marks;  // of impacts 0, kMarkEvery, 2 kMarkEvery, ...
};

// The header of an --impacts file, read for the options of the request
// (their units, --solve, --keep-going, the answers and inputs they give):
// a malformed header (an unknown column, a column without a name, a column
// given twice, bad quoting, columns separated by semicolons) and a column
// that an option also gives throw TableError naming the file, the line and
// the column. `file` is the name the messages give the file, `option` the
// option as a failed read names it.
std::shared_ptr<const ImpactList> ReadImpactHeader(const Request& r,
                                                   const std::array<bool, input::kInputCount>& option_given,
                                                   std::string file, std::string option,
                                                   std::shared_ptr<console::InputFile> input);

// Reads the impacts of the request's file after its header, in blocks on up
// to `jobs` threads, and puts their count and marks into the request. A
// malformed line (a value that is no number or no yes/no, a wrong count of
// fields, bad quoting, a control character in a name, a line longer than
// kMostRecordBytes) and, without --keep-going, an illegal value or answers
// of a line that contradict each other throw TableError or the input::Fault
// naming the file, the line and the column, at the first such line, as soon
// as it is read. The reading stops at the impact whose rows pass
// --max-rows (TableError). Without --keep-going, every row is entered as
// CheckRows enters it, and the fault of the first faulty row is returned
// (for the caller to throw after its own checks), else none. `progress`,
// when given, is told the bytes read so far and the file's length, when that
// is known.
std::optional<input::Fault> ScanImpacts(
    Request& r, unsigned jobs, const std::function<void(std::uint64_t done, std::uint64_t total)>& progress = {});

// The impacts of a scanned request read again one after another, from any
// of them: quickest in order. One per thread. An impact's values are those
// the scan found (a file that changed meanwhile throws TableError).
class ImpactReader {
 public:
  explicit ImpactReader(const ImpactList& list, bool keep_going);
  ~ImpactReader();
  ImpactReader(const ImpactReader&) = delete;
  ImpactReader& operator=(const ImpactReader&) = delete;
  // Impact `index` (below the count); valid until the next call.
  const Impact& At(std::uint64_t index);

 private:
  void Load(const ImpactMark& mark);
  std::string_view NextRecord();
  const ImpactList& list_;
  bool keep_going_;
  std::string buffer_;             // the file's bytes from buffer_offset_ on
  std::uint64_t buffer_offset_ = 0;
  std::size_t at_ = 0;             // the next record's place in buffer_
  std::uint64_t line_ = 0;         // and its line
  std::uint64_t next_ = 0;         // the impact of the next record
  std::size_t no_quote_to_ = 0;    // no quote in buffer_ before this place
  struct Scratch;
  std::unique_ptr<Scratch> scratch_;
  Impact impact_;
};

}  // namespace nbl::table
