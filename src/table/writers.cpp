// nbl-table's writers: CSV, the two-pass aligned text table and JSON Lines,
// each a worker per thread over blocks of rows, written in the rows' order.
#include "table/writers.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "table/blocks.h"
#include "table/rows.h"
#include "texts/utf8.h"
#include "texts/width.h"

namespace nbl::table {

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
// escaped, and each sequence that is not UTF-8 (each maximal subpart of one:
// a byte that begins no character, an overlong form, a surrogate, a value
// above U+10FFFF, a character cut short) as one U+FFFD.
char* JsonString(char* p, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  *p++ = '"';
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      *p++ = '\\';
      *p++ = static_cast<char>(c);
      ++i;
    } else if (c < 0x20 || c == 0x7f) {
      p = std::copy_n("\\u00", 4, p);
      *p++ = kHex[c >> 4];
      *p++ = kHex[c & 15];
      ++i;
    } else if (c < 0x80) {
      *p++ = static_cast<char>(c);
      ++i;
    } else {
      const texts::Utf8Character u = texts::DecodeUtf8(text, i);
      if (u.valid) {
        std::memcpy(p, text.data() + i, u.size);
        p += u.size;
      } else {
        p = std::copy_n("\\ufffd", 6, p);
      }
      i += u.size;
    }
  }
  *p++ = '"';
  return p;
}

namespace {

// Whether a row must hold its inputs as given: a column shows them.
bool ShowsGiven(const std::vector<Column>& columns) {
  return std::any_of(columns.begin(), columns.end(), [](const Column& c) { return c.kind == Column::Kind::Given; });
}

// The rows of one thread: a cursor over the request and an evaluator, the
// thread's own or one it shares with the thread of the same number in another
// pass (the text table's two passes keep the solve's curves so).
class RowsWorker : public BlockWorker {
 public:
  RowsWorker(const Request& r, const std::vector<Column>& columns, RowEvaluator* shared = nullptr)
      : r_(r), columns_(columns), cursor_(r) {
    if (shared == nullptr) own_ = std::make_unique<RowEvaluator>(r, ShowsGiven(columns));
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
      case Column::Kind::Given:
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
        const std::size_t n = c.IsText() ? texts::DisplayWidth(text) : text.size();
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
        Pad(p, text, c.IsText() ? texts::DisplayWidth(text) : text.size(), width_[k], c.AlignsLeft());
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

// Writes the blocks of a pass to the output as they come, in order.
void WritePass(std::uint64_t rows, std::uint64_t block_rows, const std::vector<BlockWorker*>& workers,
               Output& out, Progress& progress) {
  RunBlocks(rows, block_rows, workers, [&](std::uint64_t block, std::string_view text) {
    if (!text.empty()) out.Write(text);
    progress.Update(std::min(rows, (block + 1) * block_rows));
    return true;
  });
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
std::uint64_t WriteRows(const Request& r, const std::vector<Column>& columns, unsigned jobs, Output& out,
                        Progress& progress) {
  const std::uint64_t rows = RowCount(r);
  progress.Start("", rows);
  const auto workers = MakeWorkers<Worker>(jobs, r, columns);
  WritePass(rows, OutputBlockRows(r, rows, jobs), Pointers(workers), out, progress);
  return Faults(workers);
}

std::uint64_t WriteCsv(const Request& r, const std::vector<Column>& columns, unsigned jobs, Output& out,
                       Progress& progress) {
  std::string header;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i) header += ',';
    header += columns[i].name;
  }
  header += '\n';
  out.Write(header);
  return WriteRows<CsvWorker>(r, columns, jobs, out, progress);
}

// The text table in two passes over the rows: the shape of every column
// first, then the rows, evaluated again. Nothing is kept of a row between
// the passes, so the memory does not grow with the rows.
std::uint64_t WriteText(const Request& r, const std::vector<Column>& columns, unsigned jobs, Output& out,
                        Progress& progress) {
  const std::uint64_t rows = RowCount(r);
  if (rows == 0) return 0;
  std::uint64_t faults = 0;
  std::vector<std::string> first_row;
  {
    RowCursor cursor(r);
    RowEvaluator evaluator(r, ShowsGiven(columns));
    const Row& row = evaluator.Evaluate(cursor.entries(), cursor.changed());
    for (const Column& c : columns) first_row.push_back(c.Cell(row));
  }
  progress.Start("", 2 * rows);
  std::vector<std::unique_ptr<RowEvaluator>> evaluators;
  evaluators.reserve(jobs);
  for (unsigned i = 0; i < jobs; ++i) {
    evaluators.push_back(std::make_unique<RowEvaluator>(r, ShowsGiven(columns)));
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
  if (varying.empty()) {
    out.Write(text);
    return faults;
  }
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
    if (!c.AlignsLeft()) line.append(width[k] - c.name.size(), ' ');
    line += c.name;
    if (c.AlignsLeft()) line.append(width[k] - c.name.size(), ' ');
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  text += line + '\n';
  out.Write(text);

  const auto workers = MakeSharingWorkers<TextWorker>(evaluators, r, columns, varying, width, marks);
  const std::uint64_t block_rows = OutputBlockRows(r, rows, jobs);
  RunBlocks(rows, block_rows, Pointers(workers), [&](std::uint64_t block, std::string_view t) {
    if (!t.empty()) out.Write(t);
    progress.Update(rows + std::min(rows, (block + 1) * block_rows));
    return true;
  });
  return faults;
}

}  // namespace

std::uint64_t WriteTable(const Request& r, const std::vector<Column>& columns, unsigned jobs, Output& out,
                         Progress& progress) {
  switch (r.format) {
    case Format::Csv:
      return WriteCsv(r, columns, jobs, out, progress);
    case Format::Text:
      return WriteText(r, columns, jobs, out, progress);
    case Format::Jsonl:
      break;
  }
  return WriteRows<JsonWorker>(r, columns, jobs, out, progress);
}

}  // namespace nbl::table
