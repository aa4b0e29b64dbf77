// nbl-table's output: the CSV table, the aligned text table and the help.
#include "table/output.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

#include "console/file_output.h"
#include "input/derivations.h"
#include "table/blocks.h"
#include "table/options.h"
#include "table/rows.h"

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
    "                   empty when even the thinnest plate has a higher limit; and\n"
    "                   perforated_to, the thickest plate up to which every plate\n"
    "                   from the thinnest is perforated (the text table marks a\n"
    "                   row whose perforated_to is below its plate with a *).\n"
    "  --max-rows N     allow more than 1000000 rows (or fewer).\n"
    "  --jobs N         evaluate the rows on N threads (default: one per core);\n"
    "                   the output is the same for every N.\n"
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
    "places; from 10,000,000 on they take the report's exponent form (1E+24).\n"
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

// The rows of one thread: a cursor over the request and an evaluator.
// The rows of one thread: a cursor over the request and an evaluator, the
// thread's own or one it shares with the thread of the same number in another
// pass (the text table's two passes keep the solve's curves so).
class RowsWorker : public BlockWorker {
 public:
  RowsWorker(const Request& r, const std::vector<Column>& columns, RowEvaluator* shared = nullptr)
      : r_(r), columns_(columns), cursor_(r) {
    if (shared == nullptr) own_ = std::make_unique<RowEvaluator>(r.solve_plate);
    evaluator_ = shared ? shared : own_.get();
  }

 protected:
  // The row at the cursor, evaluated.
  const Row& Evaluate() { return evaluator_->Evaluate(cursor_.entries(), cursor_.changed()); }
  const Request& r_;
  const std::vector<Column>& columns_;
  RowCursor cursor_;

 private:
  std::unique_ptr<RowEvaluator> own_;
  RowEvaluator* evaluator_;
};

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
      char* p = out.Reserve(room);
      for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i) *p++ = ',';
        p = cells_.Write(p, i, r);
      }
      *p++ = '\n';
      out.Commit(p);
    }
  }

 private:
  CellWriter cells_;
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
        const std::size_t n = static_cast<std::size_t>(cells_.Write(cell, i, r) - cell);
        shape.width[i] = std::max(shape.width[i], n);
        if (n != 0) shape.empty[i] = false;
        if (shape.same[i] && std::string_view(cell, n) != first_row_[i]) shape.same[i] = false;
      }
    }
  }

 private:
  const std::vector<std::string>& first_row_;
  CellWriter cells_;

 public:
  Shape shape;
};

void Pad(char*& p, std::string_view cell, std::size_t width) {
  std::memset(p, ' ', width - cell.size());
  p += width - cell.size();
  std::memcpy(p, cell.data(), cell.size());
  p += cell.size();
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
      char* const start = out.Reserve(line_ + 3);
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
        const char* e = cells_.Write(cell, varying_[k], r);
        Pad(p, std::string_view(cell, static_cast<std::size_t>(e - cell)), width_[k]);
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

bool WriteCsv(const Request& r, const std::vector<Column>& columns, unsigned jobs, Output& out,
              Progress& progress) {
  std::string header;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i) header += ',';
    header += columns[i].name;
  }
  header += '\n';
  if (!out.Write(header)) return false;
  const std::uint64_t rows = RowCount(r);
  progress.Start("", rows);
  const auto workers = MakeWorkers<CsvWorker>(jobs, r, columns);
  return WritePass(rows, OutputBlockRows(r, rows, jobs), Pointers(workers), out, progress);
}

// The text table in two passes over the rows: the shape of every column
// first, then the rows, evaluated again. Nothing is kept of a row between
// the passes, so the memory does not grow with the rows.
bool WriteText(const Request& r, const std::vector<Column>& columns, unsigned jobs, Output& out,
               Progress& progress) {
  const std::uint64_t rows = RowCount(r);
  std::vector<std::string> first_row;
  {
    RowCursor cursor(r);
    RowEvaluator evaluator(r.solve_plate);
    const Row& row = evaluator.Evaluate(cursor.entries(), cursor.changed());
    for (const Column& c : columns) first_row.push_back(c.Cell(row));
  }
  progress.Start("", 2 * rows);
  std::vector<std::unique_ptr<RowEvaluator>> evaluators;
  evaluators.reserve(jobs);
  for (unsigned i = 0; i < jobs; ++i) evaluators.push_back(std::make_unique<RowEvaluator>(r.solve_plate));
  Shape shape(columns.size());
  {
    const auto workers = MakeSharingWorkers<ShapeWorker>(evaluators, r, columns, first_row);
    const std::uint64_t block_rows = OutputBlockRows(r, rows, jobs);
    RunBlocks(rows, block_rows, Pointers(workers), [&](std::uint64_t block, std::string_view) {
      progress.Update(std::min(rows, (block + 1) * block_rows));
      return true;
    });
    for (const auto& w : workers) shape.Merge(w->shape);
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
    if (k) line += "  ";
    line.append(width[k] - columns[varying[k]].name.size(), ' ');
    line += columns[varying[k]].name;
  }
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

int RunTable(const std::vector<std::string>& args, Output& out, std::ostream& err, const RunOptions& options) {
  Progress progress(err, options);
  bool written = true;
  try {
    const Request r = ParseArguments(args);
    if (r.help) {
      written = out.Write(HelpText());
    } else if (r.version) {
      written = out.Write(std::string("nbl-table ") + NBL_VERSION + "\n");
    } else {
      const unsigned jobs = JobsFor(r.jobs);
      bool started = false;
      const std::string fault = CheckRows(r, jobs, [&](std::uint64_t done, std::uint64_t total) {
        if (!started) progress.Start("checked", total);
        started = true;
        progress.Update(done);
      });
      progress.Finish();
      if (!fault.empty()) throw TableError{fault};
      const std::vector<Column>& columns = Columns(r.solve_plate);
      written = r.format == Format::Csv ? WriteCsv(r, columns, jobs, out, progress)
                                        : WriteText(r, columns, jobs, out, progress);
    }
  } catch (const TableError& e) {
    progress.Finish();
    err << "nbl-table: " << e.message << "\n";
    return 2;
  }
  progress.Finish();
  if (written) return 0;
  if (out.closed()) return kOutputClosed;
  err << "nbl-table: the output cannot be written: " << out.error() << "\n";
  return 1;
}

}  // namespace nbl::table
