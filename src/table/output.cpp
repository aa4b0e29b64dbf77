// nbl-table's output: the CSV table, the aligned text table and the help.
#include "table/output.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "console/file_input.h"
#include "console/file_output.h"
#include "digits/number_form.h"
#include "input/derivations.h"
#include "table/blocks.h"
#include "table/options.h"
#include "table/columns.h"
#include "table/fault_text.h"
#include "table/rows.h"

namespace nbl::table {

using namespace nbl::state;
using namespace nbl::console;
using namespace nbl::input;

namespace {

constexpr const char* kIntro =
    "Usage: nbl-table [OPTION VALUE]... [--impacts FILE] [--units metric]\n"
    "                 [--format csv|text|jsonl] [--solve plate] [--keep-going]\n"
    "       nbl-table --list-columns\n"
    "\n"
    "nbl-table computes whole tables of the Navy Ballistic Limit of an\n"
    "armour-piercing projectile against an iron or steel plate, with the same\n"
    "model, the same entry rules and the same rounding as the interactive nbl.\n"
    "Each row is one fresh run from nbl's start-up values; an option not given\n"
    "keeps its start-up value, as ENTER alone does in the dialogue.\n"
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
    "Impacts and units:\n"
    "  --impacts FILE   the impacts of a CSV file (- for standard input), one a\n"
    "                   line; every row of the other options is made for each\n"
    "                   impact in turn. The header names the inputs: option\n"
    "                   names without the leading -- (diameter, cap-type,\n"
    "                   soft-cap) or the table's own column names (cap_type,\n"
    "                   diameter_mm), so that a table can be read back; a\n"
    "                   name without a unit takes that of --units. A\n"
    "                   yes/no column takes yes or no, an empty cell keeps the\n"
    "                   start-up value, the table's other columns are ignored,\n"
    "                   and a column called name is written as the first\n"
    "                   column. An option may not also be a column of the file.\n"
    "  --units metric   millimetres, kilograms and metres per second for the\n"
    "                   diameter, weight, plate, user NBL and velocity, in and\n"
    "                   out, and J/cm^3 for the KE densities; the names of these\n"
    "                   columns then carry the unit (diameter_mm, weight_kg,\n"
    "                   true_nbl_mps, ked_jcm3). A metric value is converted\n"
    "                   with the exact factors (25.4 mm, 0.45359237 kg, 0.3048\n"
    "                   m), stored as a single and then rounded as nbl rounds\n"
    "                   it; a velocity becomes the nearest whole ft/sec. So a\n"
    "                   plate of 305 mm is used as 12.008 inches and shown as\n"
    "                   305.00 mm, and 550 m/s is used as 1804 ft/sec and shown\n"
    "                   as 549.86 m/s. The inputs as used are shown with 2\n"
    "                   places (mm, m/s) or 3 (kg), the results with one place\n"
    "                   more than in nbl's units. --units imperial, nbl's own\n"
    "                   units, is the default.\n"
    "\n"
    "Output:\n"
    "  --format csv     CSV with a header line (the default).\n"
    "  --format text    an aligned table for the terminal: the columns that are\n"
    "                   the same in every row are listed once above it, columns\n"
    "                   empty in every row are left out.\n"
    "  --format jsonl   JSON Lines: an object a row, under the names of the CSV\n"
    "                   header; numbers as JSON numbers, yes/no answers as true\n"
    "                   or false, values the row does not have as null.\n"
    "  --columns LIST   only the columns named (a,b,c, either name of a column),\n"
    "                   in that order.\n"
    "  --list-columns   every column's name, unit and meaning, and the values\n"
    "                   of a text column, in the units of --units, as an\n"
    "                   aligned list or in the format of --format; nothing else\n"
    "                   is done.\n"
    "  --solve plate    instead of the limits at --plate, the thickest plate (in\n"
    "                   steps of .001 inch, up to 6 calibers) whose True NBL is at\n"
    "                   or below the striking velocity, with its T/D and True NBL;\n"
    "                   empty when even the thinnest plate has a higher limit; and\n"
    "                   perforated_to, the thickest plate up to which every plate\n"
    "                   from the thinnest is perforated (the text table marks a\n"
    "                   row whose perforated_to is below its plate with a *).\n"
    "  --keep-going     a row with an illegal value or a contradiction is written\n"
    "                   with the verdict fault (a row of --solve plate has no\n"
    "                   verdict) and its message in a last column, fault, and\n"
    "                   the run goes on; standard error then counts them, and\n"
    "                   the exit status is 0.\n"
    "  --max-rows N     allow more than 1000000 rows (or fewer).\n"
    "  --jobs N         evaluate the rows on N threads (default: one per core);\n"
    "                   the output is the same for every N.\n"
    "  --help, --version\n"
    "\n"
    "Columns: the impact's name, the inputs as used (after the dialogue's\n"
    "rounding and replacements), the plate in calibers (plate_cal), the cap\n"
    "shatter plate and the edge effect minimum plate at the obliquity\n"
    "(calibers), the penetrator weight, the fate of each covering, the M79,\n"
    "True, nose-first and energy NBLs (ft/sec), the % NBL change of each\n"
    "covering and in total, V/TN, the verdict (none, nose-first, base-first, or\n"
    "no-limit where the model gives no ballistic limit), the KE densities\n"
    "(ft-lbs/in^3), the exit angle and the deflection (degrees) and the\n"
    "remaining velocity (ft/sec); --list-columns says what each holds. A field\n"
    "that nbl's report would not show for the row is empty. Numbers have the\n"
    "report's places; from 10,000,000 on they take the report's exponent form\n"
    "(1E+24).\n"
    "\n"
    "Exit status: 0; 2 for an error in the call (one line on standard error,\n"
    "nothing on standard output); 1 when the output cannot be written (one line\n"
    "on standard error says why). A reader that goes away (a closed pipe) ends\n"
    "the run at once and quietly, as SIGPIPE ends a filter (141 in the shell).\n"
    "On a terminal, a run expected to take over a second shows its progress on\n"
    "standard error, and erases it at the end.\n"
    "\n"
    "Example:\n"
    "  nbl-table --obliquity 0,30 --plate 2:4:0.5 --velocity 1800 --format text\n";

// --- Writing --------------------------------------------------------------------

// The rows of one thread: a cursor over the request and an evaluator, the
// thread's own or one it shares with the thread of the same number in another
// pass (the text table's two passes keep the solve's curves so).
class RowsWorker : public BlockWorker {
 public:
  RowsWorker(const Request& r, const std::vector<Column>& columns, RowEvaluator* shared = nullptr)
      : r_(r), columns_(columns), cursor_(r) {
    if (shared == nullptr) own_ = std::make_unique<RowEvaluator>(r);
    evaluator_ = shared ? shared : own_.get();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (columns[i].IsText()) text_columns_.push_back(i);
    }
  }
  // The rows that were faults so far (with --keep-going), by the evaluator.
  std::uint64_t faults() const { return evaluator_->faults(); }

 protected:
  // The row at the cursor, evaluated.
  const Row& Evaluate() { return evaluator_->Evaluate(cursor_.entries(), cursor_.changed()); }
  // The bytes the text cells of a row take, each of its bytes written as up
  // to `per_byte` characters.
  std::size_t TextRoom(const Row& r, std::size_t per_byte) const {
    std::size_t n = 0;
    for (std::size_t i : text_columns_) n += columns_[i].Text(r).size() * per_byte + 2;
    return n;
  }
  const Request& r_;
  const std::vector<Column>& columns_;
  RowCursor cursor_;

 private:
  std::unique_ptr<RowEvaluator> own_;
  RowEvaluator* evaluator_;
  std::vector<std::size_t> text_columns_;
};

// A text cell of a CSV line: in double quotes, with each quote doubled,
// where it holds a comma, a quote or a line break.
char* CsvText(char* p, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
  }
  *p++ = '"';
  for (const char c : text) {
    if (c == '"') *p++ = '"';
    *p++ = c;
  }
  *p++ = '"';
  return p;
}

// A text as a JSON string: quotes, backslashes and control characters
// escaped, and a byte that is not part of a UTF-8 character as U+FFFD.
char* JsonString(char* p, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  *p++ = '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      *p++ = '\\';
      *p++ = static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      p = std::copy_n("\\u00", 4, p);
      *p++ = kHex[c >> 4];
      *p++ = kHex[c & 15];
    } else if (c < 0x80) {
      *p++ = static_cast<char>(c);
    } else {
      // The length of a UTF-8 character from its first byte, and whether
      // its continuation bytes follow.
      const std::size_t n = c >= 0xf0 && c < 0xf5 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
      bool whole = n > 0 && i + n <= text.size();
      for (std::size_t k = 1; whole && k < n; ++k) whole = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
      if (whole) {
        std::memcpy(p, text.data() + i, n);
        p += n;
        i += n - 1;
      } else {
        p = std::copy_n("\\ufffd", 6, p);
      }
    }
  }
  *p++ = '"';
  return p;
}

// The width a text takes on a terminal: its characters, a UTF-8 character
// counted once.
std::size_t Width(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xc0) != 0x80 ? 1 : 0;
  return n;
}

std::uint64_t BlockRows(std::uint64_t rows, unsigned jobs, std::uint64_t most) {
  // Several blocks a thread, so that the threads finish together.
  std::uint64_t b = rows / (8 * static_cast<std::uint64_t>(jobs));
  if (b > most) b = most;
  if (b < 1) b = 1;
  return b;
}

// Rows a block: some 100 KiB of output, few enough rows for several blocks a
// thread; a solved row costs as much as hundreds of others.
std::uint64_t OutputBlockRows(const Request& r, std::uint64_t rows, unsigned jobs) {
  if (jobs <= 1) return 1024;
  return BlockRows(rows, jobs, r.solve_plate ? 64 : 512);
}

class CsvWorker final : public RowsWorker {
 public:
  CsvWorker(const Request& r, const std::vector<Column>& columns) : RowsWorker(r, columns), cells_(columns) {}
  void Run(std::uint64_t first, std::uint64_t end, Buffer& out) override {
    cursor_.Seek(first);
    const std::size_t room = columns_.size() * (kMaxCell + 1) + 1;
    for (std::uint64_t row = first; row < end; ++row) {
      if (row > first) cursor_.Next();
      const Row& r = Evaluate();
      char* p = out.Reserve(room + TextRoom(r, 2));
      for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i) *p++ = ',';
        const Column& c = columns_[i];
        p = c.IsText() ? CsvText(p, c.Text(r)) : cells_.Write(p, i, r);
      }
      *p++ = '\n';
      out.Commit(p);
    }
  }

 private:
  CellWriter cells_;
};

// JSON Lines: an object a row, under the names of the CSV header; a number
// as a JSON number, a yes/no answer as true or false, a text as a string,
// and a value the row does not have as null.
class JsonWorker final : public RowsWorker {
 public:
  JsonWorker(const Request& r, const std::vector<Column>& columns) : RowsWorker(r, columns) {
    for (const Column& c : columns) {
      char key[kMaxCell * 6 + 4];
      char* e = JsonString(key, c.name);
      *e++ = ':';
      keys_.emplace_back(key, static_cast<std::size_t>(e - key));
      room_ += keys_.back().size() + kMaxCell + 8;
    }
  }
  void Run(std::uint64_t first, std::uint64_t end, Buffer& out) override {
    cursor_.Seek(first);
    for (std::uint64_t row = first; row < end; ++row) {
      if (row > first) cursor_.Next();
      const Row& r = Evaluate();
      char* p = out.Reserve(room_ + TextRoom(r, 6));
      *p++ = '{';
      for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i) *p++ = ',';
        p = std::copy(keys_[i].begin(), keys_[i].end(), p);
        p = Value(p, columns_[i], r);
      }
      *p++ = '}';
      *p++ = '\n';
      out.Commit(p);
    }
  }

 private:
  static char* Null(char* p) {
    return std::copy_n("null", 4, p);
  }
  static char* Value(char* p, const Column& c, const Row& r) {
    switch (c.kind) {
      case Column::Kind::Number:
      case Column::Kind::Solved: {
        char* e = c.Write(p, r);
        return e == p ? Null(p) : e;
      }
      case Column::Kind::Answer: {
        const report::Answer& a = c.AnswerOf(r);
        if (!a) return Null(p);
        const std::string_view t = *a ? "true" : "false";
        std::memcpy(p, t.data(), t.size());
        return p + t.size();
      }
      case Column::Kind::Fate:
      case Column::Kind::Word:
      case Column::Kind::Verdict: {
        char cell[kMaxCell];
        const char* e = c.Write(cell, r);
        if (e == cell) return Null(p);
        return JsonString(p, std::string_view(cell, static_cast<std::size_t>(e - cell)));
      }
      case Column::Kind::Name:
      case Column::Kind::Fault:
        break;
    }
    const std::string_view text = c.Text(r);
    return text.empty() ? Null(p) : JsonString(p, text);
  }
  std::vector<std::string> keys_;
  std::size_t room_ = 2;
};

// What the text format needs to know of every row before it writes one:
// each column's width, whether it is empty in every row, and whether it is
// the same in every row as in the first.
struct Shape {
  std::vector<std::size_t> width;
  std::vector<bool> empty, same;
  bool marked = false;  // a row whose perforated_to is below its plate

  explicit Shape(std::size_t columns) : width(columns, 0), empty(columns, true), same(columns, true) {}
  void Merge(const Shape& o) {
    for (std::size_t i = 0; i < width.size(); ++i) {
      width[i] = std::max(width[i], o.width[i]);
      empty[i] = empty[i] && o.empty[i];
      same[i] = same[i] && o.same[i];
    }
    marked = marked || o.marked;
  }
};

// A solved row with a thinner plate it does not perforate.
bool Marked(const Row& r) { return r.solved && r.perforated_to != r.v.plate; }

class ShapeWorker final : public RowsWorker {
 public:
  ShapeWorker(const Request& r, const std::vector<Column>& columns, const std::vector<std::string>& first_row,
              RowEvaluator* evaluator)
      : RowsWorker(r, columns, evaluator), first_row_(first_row), cells_(columns), shape(columns.size()) {}
  void Run(std::uint64_t first, std::uint64_t end, Buffer&) override {
    cursor_.Seek(first);
    char cell[2 * kMaxCell];
    for (std::uint64_t row = first; row < end; ++row) {
      if (row > first) cursor_.Next();
      const Row& r = Evaluate();
      if (Marked(r)) shape.marked = true;
      for (std::size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        const std::string_view text =
            c.IsText() ? c.Text(r) : std::string_view(cell, static_cast<std::size_t>(cells_.Write(cell, i, r) - cell));
        const std::size_t n = c.IsText() ? Width(text) : text.size();
        shape.width[i] = std::max(shape.width[i], n);
        if (n != 0) shape.empty[i] = false;
        if (shape.same[i] && text != first_row_[i]) shape.same[i] = false;
      }
    }
  }

 private:
  const std::vector<std::string>& first_row_;
  CellWriter cells_;

 public:
  Shape shape;
};

// A cell in its column: a number to the right, a text (a name, a fault) to
// the left.
void Pad(char*& p, std::string_view cell, std::size_t cell_width, std::size_t width, bool left) {
  if (!left) {
    std::memset(p, ' ', width - cell_width);
    p += width - cell_width;
  }
  std::memcpy(p, cell.data(), cell.size());
  p += cell.size();
  if (left) {
    std::memset(p, ' ', width - cell_width);
    p += width - cell_width;
  }
}

class TextWorker final : public RowsWorker {
 public:
  TextWorker(const Request& r, const std::vector<Column>& columns, const std::vector<std::size_t>& varying,
             const std::vector<std::size_t>& width, bool marks, RowEvaluator* evaluator)
      : RowsWorker(r, columns, evaluator), varying_(varying), width_(width), marks_(marks), cells_(columns) {
    for (std::size_t k = 0; k < varying_.size(); ++k) line_ += width_[k] + 2;
  }
  void Run(std::uint64_t first, std::uint64_t end, Buffer& out) override {
    cursor_.Seek(first);
    char cell[2 * kMaxCell];
    for (std::uint64_t row = first; row < end; ++row) {
      if (row > first) cursor_.Next();
      const Row& r = Evaluate();
      char* const start = out.Reserve(line_ + 3 + TextRoom(r, 1));
      char* p = start;
      if (marks_) {
        *p++ = Marked(r) ? '*' : ' ';
        *p++ = ' ';
      }
      for (std::size_t k = 0; k < varying_.size(); ++k) {
        if (k) {
          *p++ = ' ';
          *p++ = ' ';
        }
        const Column& c = columns_[varying_[k]];
        const std::string_view text =
            c.IsText() ? c.Text(r)
                       : std::string_view(cell, static_cast<std::size_t>(cells_.Write(cell, varying_[k], r) - cell));
        Pad(p, text, c.IsText() ? Width(text) : text.size(), width_[k], c.IsText());
      }
      // Trailing blanks of empty cells at the end of a line are dropped.
      while (p > start && p[-1] == ' ') --p;
      *p++ = '\n';
      out.Commit(p);
    }
  }

 private:
  const std::vector<std::size_t>& varying_;
  const std::vector<std::size_t>& width_;
  bool marks_;
  CellWriter cells_;
  std::size_t line_ = 0;
};

// Writes the blocks of a pass to the output as they come, in order; false
// when a write failed.
bool WritePass(std::uint64_t rows, std::uint64_t block_rows, const std::vector<BlockWorker*>& workers,
               Output& out, Progress& progress) {
  bool ok = true;
  RunBlocks(rows, block_rows, workers, [&](std::uint64_t block, std::string_view text) {
    if (!text.empty() && !out.Write(text)) {
      ok = false;
      return false;
    }
    progress.Update(std::min(rows, (block + 1) * block_rows));
    return true;
  });
  return ok;
}

template <typename Worker, typename... Args>
std::vector<std::unique_ptr<Worker>> MakeWorkers(unsigned jobs, const Args&... args) {
  std::vector<std::unique_ptr<Worker>> workers;
  workers.reserve(jobs);
  for (unsigned i = 0; i < jobs; ++i) workers.push_back(std::make_unique<Worker>(args...));
  return workers;
}

// The same, the worker of thread i given evaluators[i].
template <typename Worker, typename... Args>
std::vector<std::unique_ptr<Worker>> MakeSharingWorkers(const std::vector<std::unique_ptr<RowEvaluator>>& evaluators,
                                                        const Args&... args) {
  std::vector<std::unique_ptr<Worker>> workers;
  workers.reserve(evaluators.size());
  for (const auto& e : evaluators) workers.push_back(std::make_unique<Worker>(args..., e.get()));
  return workers;
}

template <typename Worker>
std::vector<BlockWorker*> Pointers(const std::vector<std::unique_ptr<Worker>>& workers) {
  std::vector<BlockWorker*> p;
  p.reserve(workers.size());
  for (const auto& w : workers) p.push_back(w.get());
  return p;
}

template <typename Worker>
std::uint64_t Faults(const std::vector<std::unique_ptr<Worker>>& workers) {
  std::uint64_t n = 0;
  for (const auto& w : workers) n += w->faults();
  return n;
}

// Every row of the request in one pass, on the jobs' workers of one output
// format, written in order.
template <typename Worker>
bool WriteRows(const Request& r, const std::vector<Column>& columns, unsigned jobs, Output& out,
               Progress& progress, std::uint64_t& faults) {
  const std::uint64_t rows = RowCount(r);
  progress.Start("", rows);
  const auto workers = MakeWorkers<Worker>(jobs, r, columns);
  const bool written = WritePass(rows, OutputBlockRows(r, rows, jobs), Pointers(workers), out, progress);
  faults = Faults(workers);
  return written;
}

bool WriteCsv(const Request& r, const std::vector<Column>& columns, unsigned jobs, Output& out,
              Progress& progress, std::uint64_t& faults) {
  std::string header;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i) header += ',';
    header += columns[i].name;
  }
  header += '\n';
  if (!out.Write(header)) return false;
  return WriteRows<CsvWorker>(r, columns, jobs, out, progress, faults);
}

bool WriteJsonl(const Request& r, const std::vector<Column>& columns, unsigned jobs, Output& out,
                Progress& progress, std::uint64_t& faults) {
  return WriteRows<JsonWorker>(r, columns, jobs, out, progress, faults);
}

// The text table in two passes over the rows: the shape of every column
// first, then the rows, evaluated again. Nothing is kept of a row between
// the passes, so the memory does not grow with the rows.
bool WriteText(const Request& r, const std::vector<Column>& columns, unsigned jobs, Output& out,
               Progress& progress, std::uint64_t& faults) {
  const std::uint64_t rows = RowCount(r);
  if (rows == 0) return true;
  std::vector<std::string> first_row;
  {
    RowCursor cursor(r);
    RowEvaluator evaluator(r);
    const Row& row = evaluator.Evaluate(cursor.entries(), cursor.changed());
    for (const Column& c : columns) first_row.push_back(c.Cell(row));
  }
  progress.Start("", 2 * rows);
  std::vector<std::unique_ptr<RowEvaluator>> evaluators;
  evaluators.reserve(jobs);
  for (unsigned i = 0; i < jobs; ++i) {
    evaluators.push_back(std::make_unique<RowEvaluator>(r));
  }
  Shape shape(columns.size());
  {
    const auto workers = MakeSharingWorkers<ShapeWorker>(evaluators, r, columns, first_row);
    const std::uint64_t block_rows = OutputBlockRows(r, rows, jobs);
    RunBlocks(rows, block_rows, Pointers(workers), [&](std::uint64_t block, std::string_view) {
      progress.Update(std::min(rows, (block + 1) * block_rows));
      return true;
    });
    for (const auto& w : workers) shape.Merge(w->shape);
    // The pass that shapes the table evaluates every row, as the pass that
    // writes them does.
    faults = Faults(workers);
  }

  // Columns the same in every row are listed once; with a single row that is
  // every column.
  std::vector<std::size_t> fixed, varying;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (shape.empty[i]) continue;
    if (shape.same[i]) {
      fixed.push_back(i);
    } else {
      varying.push_back(i);
    }
  }
  std::size_t name_width = 0;
  for (std::size_t i : fixed) name_width = std::max(name_width, columns[i].name.size());
  std::string text;
  for (std::size_t i : fixed) {
    text += columns[i].name;
    text += ':';
    text.append(name_width - columns[i].name.size() + 1, ' ');
    text += first_row[i];
    text += '\n';
  }
  if (varying.empty()) return out.Write(text);
  if (!fixed.empty()) text += '\n';
  // A solve with a row whose perforated_to is below its plate: each row
  // begins with a mark column, * for such a row, explained above the table.
  const bool marks = shape.marked;
  if (marks) text += "* a thinner plate holds: every plate is perforated only up to perforated_to\n\n";
  std::vector<std::size_t> width;
  width.reserve(varying.size());
  for (std::size_t i : varying) width.push_back(std::max(columns[i].name.size(), shape.width[i]));
  std::string line = marks ? "  " : "";
  for (std::size_t k = 0; k < varying.size(); ++k) {
    const Column& c = columns[varying[k]];
    if (k) line += "  ";
    if (!c.IsText()) line.append(width[k] - c.name.size(), ' ');
    line += c.name;
    if (c.IsText()) line.append(width[k] - c.name.size(), ' ');
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  text += line + '\n';
  if (!out.Write(text)) return false;

  const auto workers = MakeSharingWorkers<TextWorker>(evaluators, r, columns, varying, width, marks);
  Progress& p = progress;
  bool ok = true;
  const std::uint64_t block_rows = OutputBlockRows(r, rows, jobs);
  RunBlocks(rows, block_rows, Pointers(workers), [&](std::uint64_t block, std::string_view t) {
    if (!t.empty() && !out.Write(t)) {
      ok = false;
      return false;
    }
    p.Update(rows + std::min(rows, (block + 1) * block_rows));
    return true;
  });
  return ok;
}

}  // namespace

std::string HelpText() {
  std::string h = kIntro;
  std::size_t width = 0;
  for (const NumberInput& o : NumberInputs()) width = std::max(width, o.option.size());
  for (const FlagInput& f : FlagInputs()) width = std::max(width, f.option.size());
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
  for (const NumberInput& o : NumberInputs()) {
    const float v = start.*(o.field->value);
    const std::string startup = o.input == Input::CapType && v == 0.0f ? "none" : digits::PlainFixed(v, 4);
    entry(o.option, std::string(o.unit) + "; legal: " + std::string(o.legal) + "; start-up " + startup);
  }
  h += kFlagsHeading;
  for (const FlagInput& f : FlagInputs()) entry(f.option, std::string(f.meaning));
  h += kRules;
  return h;
}


std::string ColumnList(Units units, Format format) {
  struct Entry {
    std::string name, unit, meaning;
    std::vector<std::string_view> values;
  };
  std::vector<Entry> entries;
  for (const Column& c : AllColumns()) {
    Entry e;
    const bool metric = units == Units::Metric && c.quantity != Quantity::None;
    e.name = std::string(metric ? c.metric_name : c.name);
    e.unit = std::string(metric ? UnitsOf(c.quantity).metric : c.unit);
    e.meaning = std::string(c.meaning);
    const ColumnUse use = UseOf(c);
    if (!use.limits && use.solve) e.meaning += " (--solve plate only)";
    if (!use.limits && !use.solve) {
      // The tables of a gun it is in.
      std::vector<std::string_view> tables;
      if (use.by_range) tables.push_back("--range");
      if (use.trajectory) tables.push_back("--trajectory");
      if (use.immune_zone) tables.push_back("--immune-zone");
      std::string list;
      for (std::size_t k = 0; k < tables.size(); ++k) {
        list += k == 0 ? "" : k + 1 == tables.size() ? " and " : ", ";
        list += tables[k];
      }
      e.meaning += tables.size() == 1 && !use.by_range ? " (" + list + " only)" : " (with " + list + ")";
    }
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
      for (std::size_t i = 0; i < e.values.size(); ++i) meaning += (i ? ", " : " ") + std::string(e.values[i]);
    }
    line(e.name, e.unit, meaning);
  }
  return out;
}

// --- Outputs -----------------------------------------------------------------------

bool StreamOutput::Write(std::string_view bytes) {
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out_);
}

bool FileOutput::Write(std::string_view bytes) {
  error_ = WriteAllOrError(fd_, bytes);
  return error_ == 0;
}

bool FileOutput::closed() const { return error_ == EPIPE; }

std::string FileOutput::error() const { return ErrorText(error_); }

// --- Progress --------------------------------------------------------------------

Progress::Progress(std::ostream& err, const RunOptions& options) : err_(err), options_(options) {
  if (options_.progress) start_ = options_.now();
}

Progress::~Progress() { Finish(); }

void Progress::Start(std::string_view what, std::uint64_t total) {
  what_ = std::string(what);
  total_ = total;
  if (options_.progress) start_ = options_.now();
}

void Progress::Update(std::uint64_t done) {
  if (!options_.progress || total_ == 0 || done == 0) return;
  using std::chrono::duration;
  const auto now = options_.now();
  const double elapsed = duration<double>(now - start_).count();
  if (showing_ && duration<double>(now - shown_).count() < 0.25) return;
  // Shown once the run is a fifth of a second old and expected to take over
  // a second in all.
  const double left = elapsed * static_cast<double>(total_ - std::min(done, total_)) / static_cast<double>(done);
  if (!showing_ && (elapsed < 0.2 || elapsed + left <= 1.0)) return;
  shown_ = now;
  showing_ = true;
  const auto seconds = static_cast<long long>(std::ceil(left));
  std::string when;
  if (seconds < 60) {
    when = std::to_string(seconds) + " s";
  } else if (seconds < 3600) {
    when = std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
  } else {
    when = std::to_string(seconds / 3600) + " h " + std::to_string(seconds / 60 % 60) + " min";
  }
  err_ << "\rnbl-table: " << (what_.empty() ? "" : what_ + " ") << std::min(done, total_) << " of " << total_
       << " rows, " << when << " left\x1b[K" << std::flush;
}

void Progress::Finish() {
  if (!showing_) return;
  err_ << "\r\x1b[K" << std::flush;
  showing_ = false;
}

int RunTable(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  StreamOutput o(out);
  return RunTable(args, o, err);
}

std::string ReadImpactsFile(const std::string& path) {
  std::string text;
  const int error = path == "-" ? ReadAllOrError(STDIN_FILENO, text) : ReadFileOrError(path, text);
  if (error != 0) {
    throw TableError{"--impacts " + (path == "-" ? std::string("-") : Shown(path)) + ": " + ErrorText(error)};
  }
  return text;
}

int RunTable(const std::vector<std::string>& args, Output& out, std::ostream& err, const RunOptions& options) {
  Progress progress(err, options);
  bool written = true;
  std::uint64_t faults = 0, rows = 0;
  try {
    const Request r = ParseArguments(args, options.read ? options.read : FileReader(ReadImpactsFile));
    if (r.help) {
      written = out.Write(HelpText());
    } else if (r.version) {
      written = out.Write(std::string("nbl-table ") + NBL_VERSION + "\n");
    } else if (r.list_columns) {
      written = out.Write(ColumnList(r.units, r.format_given ? r.format : Format::Text));
    } else {
      const unsigned jobs = JobsFor(r.jobs);
      const std::vector<Column> columns = OutputColumns(r);
      if (!r.keep_going) {
        bool started = false;
        CheckRows(r, jobs, [&](std::uint64_t done, std::uint64_t total) {
          if (!started) progress.Start("checked", total);
          started = true;
          progress.Update(done);
        });
        progress.Finish();
      }
      rows = RowCount(r);
      switch (r.format) {
        case Format::Csv:
          written = WriteCsv(r, columns, jobs, out, progress, faults);
          break;
        case Format::Text:
          written = WriteText(r, columns, jobs, out, progress, faults);
          break;
        case Format::Jsonl:
          written = WriteJsonl(r, columns, jobs, out, progress, faults);
          break;
      }
    }
  } catch (const TableError& e) {
    progress.Finish();
    err << "nbl-table: " << e.message << "\n";
    return 2;
  } catch (const input::Fault& f) {
    progress.Finish();
    err << "nbl-table: " << FaultText(f) << "\n";
    return 2;
  }
  progress.Finish();
  if (!written) {
    if (out.closed()) return kOutputClosed;
    err << "nbl-table: the output cannot be written: " << out.error() << "\n";
    return 1;
  }
  if (faults > 0) {
    err << "nbl-table: " << faults << " of " << rows << (rows == 1 ? " row" : " rows")
        << (faults == 1 ? " is a fault" : " are faults") << ", written with the message in the fault column\n";
  }
  return 0;
}

}  // namespace nbl::table
