// nbl-table's writers: CSV, the two-pass aligned text table and JSON Lines,
// each a worker per thread over blocks of rows, written in the rows' order.
#include "table/writers.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "console/spool.h"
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

// The rows of one thread: a cursor over the request and an evaluator.
class RowsWorker : public BlockWorker {
 public:
  RowsWorker(const Request& r, const std::vector<Column>& columns)
      : r_(r), columns_(columns), cursor_(r), evaluator_(r, ShowsGiven(columns)) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (columns[i].IsText()) text_columns_.push_back(i);
    }
  }
  // The rows that were faults so far (with --keep-going), by the evaluator.
  std::uint64_t faults() const { return evaluator_.faults(); }
  std::size_t text_columns() const { return text_columns_.size(); }

 protected:
  // The row at the cursor, evaluated.
  const Row& Evaluate() { return evaluator_.Evaluate(cursor_.entries(), cursor_.changed()); }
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
  RowEvaluator evaluator_;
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

// A CSV line is made from the line before it: the cells that are the same
// as there, with the commas before them, are copied from it a run of
// neighbours at a time, and only the others are written.
class CsvWorker final : public RowsWorker {
 public:
  CsvWorker(const Request& r, const std::vector<Column>& columns)
      : RowsWorker(r, columns), changes_(columns), start_(columns.size() + 1, 0) {}
  void Run(std::uint64_t first, std::uint64_t end, Buffer& out) override {
    cursor_.Seek(first);
    changes_.Forget();
    const std::size_t n = columns_.size();
    const std::size_t room = n * (kMaxCell + 1) + 1;
    std::size_t line = 0;  // where the line before begins in out
    for (std::uint64_t row = first; row < end; ++row) {
      if (row > first) cursor_.Next();
      const Row& r = Evaluate();
      const std::vector<std::uint64_t>& changed = changes_.Of(r);
      char* const begin = out.Reserve(room + TextRoom(r, 2));
      const char* const before = out.view().data() + line;
      char* p = begin;
      std::size_t next = 0;  // the first cell not yet in the line
      for (std::size_t w = 0; w < changed.size(); ++w) {
        for (std::uint64_t bits = changed[w]; bits != 0; bits &= bits - 1) {
          const std::size_t i = 64 * w + static_cast<std::size_t>(std::countr_zero(bits));
          if (i > next) p = Copy(before, next, i, begin, p);
          start_[i] = static_cast<std::size_t>(p - begin);
          if (i) *p++ = ',';
          const Column& c = columns_[i];
          p = c.IsText() ? CsvText(p, c.Text(r)) : c.Write(p, r);
          next = i + 1;
        }
      }
      if (next < n) p = Copy(before, next, n, begin, p);
      start_[n] = static_cast<std::size_t>(p - begin);
      *p++ = '\n';
      line = static_cast<std::size_t>(begin - out.view().data());
      out.Commit(p);
    }
  }

 private:
  // The cells [a, b) of the line before, each with the comma before it, to
  // p in the line that begins at begin; start_ then holds where they are in
  // the new line. Returns the end.
  char* Copy(const char* before, std::size_t a, std::size_t b, const char* begin, char* p) {
    const std::size_t from = start_[a];
    const std::size_t size = start_[b] - from;
    std::memcpy(p, before + from, size);
    // Cells after one whose length changed move, the others stay.
    const std::size_t shift = static_cast<std::size_t>(p - begin) - from;  // modulo 2^64
    if (shift != 0) {
      for (std::size_t j = a; j < b; ++j) start_[j] += shift;
    }
    return p + size;
  }
  CellChanges changes_;
  // Where each cell of the line before begins (its comma), and its end.
  std::vector<std::size_t> start_;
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

// The text table's first pass keeps each block of rows as the cells that
// changed from the row before within the block (every cell of its first
// row): for each row, the set of those columns (CellChanges' words), a byte
// that says whether the row is marked, and each of those cells, its length
// first (one byte, or 255 and four bytes). Its second pass lays the cells
// out from there.
constexpr unsigned char kLongCell = 255;

char* PutLength(char* p, std::size_t n) {
  if (n < kLongCell) {
    *p++ = static_cast<char>(n);
    return p;
  }
  *p++ = static_cast<char>(kLongCell);
  const auto n32 = static_cast<std::uint32_t>(n);
  std::memcpy(p, &n32, sizeof n32);
  return p + sizeof n32;
}

// The first pass: every row evaluated once, its changed cells kept, and the
// shape of the table found.
class KeepWorker final : public RowsWorker {
 public:
  KeepWorker(const Request& r, const std::vector<Column>& columns, const std::vector<std::string>& first_row)
      : RowsWorker(r, columns), first_row_(first_row), changes_(columns), shape(columns.size()) {}
  void Run(std::uint64_t first, std::uint64_t end, Buffer& out) override {
    cursor_.Seek(first);
    changes_.Forget();
    const std::size_t n = columns_.size();
    const std::size_t words = n / 64 + 1;
    for (std::uint64_t row = first; row < end; ++row) {
      if (row > first) cursor_.Next();
      const Row& r = Evaluate();
      const std::vector<std::uint64_t>& changed = changes_.Of(r);
      const bool marked = Marked(r);
      if (marked) shape.marked = true;
      char* p = out.Reserve(8 * words + 1 + n * (kMaxCell + 1) + TextRoom(r, 1) + 5 * text_columns());
      std::memcpy(p, changed.data(), 8 * words);
      p += 8 * words;
      *p++ = marked ? 1 : 0;
      for (std::size_t w = 0; w < words; ++w) {
        for (std::uint64_t bits = changed[w]; bits != 0; bits &= bits - 1) {
          const std::size_t i = 64 * w + static_cast<std::size_t>(std::countr_zero(bits));
          const Column& c = columns_[i];
          std::string_view text;
          std::size_t width;
          if (c.IsText()) {
            text = c.Text(r);
            p = PutLength(p, text.size());
            std::memcpy(p, text.data(), text.size());
            width = texts::DisplayWidth(text);
          } else {
            // A number's cell is shorter than a long one's length.
            char* const cell = p + 1;
            const char* const e = c.Write(cell, r);
            text = std::string_view(cell, static_cast<std::size_t>(e - cell));
            *p = static_cast<char>(text.size());
            ++p;
            width = text.size();
          }
          p += text.size();
          if (width > shape.width[i]) shape.width[i] = width;
          if (width != 0) shape.empty[i] = false;
          if (shape.same[i] && text != first_row_[i]) shape.same[i] = false;
        }
      }
      out.Commit(p);
    }
  }

 private:
  const std::vector<std::string>& first_row_;
  CellChanges changes_;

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

// Where the first pass kept a block of rows.
struct KeptBlock {
  std::uint64_t at = 0;
  std::size_t size = 0;
  std::uint64_t rows = 0;
};

// The second pass: the kept blocks laid out as lines. Without a text column
// each cell has a place of its own in the line, so a line is the line before
// with its changed cells written over; with one, each line is laid out whole.
class LayOutWorker final : public BlockWorker {
 public:
  LayOutWorker(const std::vector<Column>& columns, const std::vector<std::size_t>& varying,
               const std::vector<std::size_t>& width, bool marks, const console::Spool& spool,
               const std::vector<KeptBlock>& blocks)
      : columns_(columns), width_(width), marks_(marks), spool_(spool), blocks_(blocks),
        place_(columns.size(), kNone), cell_(columns.size()) {
    std::size_t at = marks ? 2 : 0;
    for (std::size_t k = 0; k < varying.size(); ++k) {
      if (k) at += 2;
      place_[varying[k]] = k;
      start_.push_back(at);
      at += width_[k];
      if (columns[varying[k]].IsText()) fixed_ = false;
    }
    varying_ = varying;
    line_.assign(at, ' ');
  }
  void Run(std::uint64_t first, std::uint64_t end, Buffer& out) override {
    for (std::uint64_t b = first; b < end; ++b) LayOut(blocks_[b], out);
  }

 private:
  static constexpr std::size_t kNone = ~std::size_t{0};
  void LayOut(const KeptBlock& block, Buffer& out) {
    if (room_.size() < block.size) room_.resize(block.size);
    const std::string_view kept = spool_.Read(block.at, block.size, room_.data());
    const char* q = kept.data();
    const std::size_t n = columns_.size();
    const std::size_t words = n / 64 + 1;
    std::uint64_t changed[8];
    std::vector<std::uint64_t> more;
    std::uint64_t* set = changed;
    if (words > 8) {
      more.resize(words);
      set = more.data();
    }
    for (std::uint64_t row = 0; row < block.rows; ++row) {
      std::memcpy(set, q, 8 * words);
      q += 8 * words;
      const bool marked = *q++ != 0;
      for (std::size_t w = 0; w < words; ++w) {
        for (std::uint64_t bits = set[w]; bits != 0; bits &= bits - 1) {
          const std::size_t i = 64 * w + static_cast<std::size_t>(std::countr_zero(bits));
          std::size_t size = static_cast<unsigned char>(*q++);
          if (size == kLongCell) {
            std::uint32_t n32;
            std::memcpy(&n32, q, sizeof n32);
            q += sizeof n32;
            size = n32;
          }
          cell_[i] = std::string_view(q, size);
          q += size;
          const std::size_t k = place_[i];
          if (fixed_ && k != kNone) {
            // Right-aligned in its place.
            char* p = line_.data() + start_[k];
            std::memset(p, ' ', width_[k] - size);
            std::memcpy(p + width_[k] - size, cell_[i].data(), size);
          }
        }
      }
      if (fixed_) {
        if (marks_) line_[0] = marked ? '*' : ' ';
        // Trailing blanks of empty cells at the end of a line are dropped.
        std::size_t size = line_.size();
        while (size > 0 && line_[size - 1] == ' ') --size;
        char* p = out.Reserve(size + 1);
        std::memcpy(p, line_.data(), size);
        p[size] = '\n';
        out.Commit(p + size + 1);
      } else {
        WholeLine(marked, out);
      }
    }
  }
  void WholeLine(bool marked, Buffer& out) {
    std::size_t room = line_.size() + 3;
    for (const std::size_t i : varying_) room += cell_[i].size();
    char* const start = out.Reserve(room);
    char* p = start;
    if (marks_) {
      *p++ = marked ? '*' : ' ';
      *p++ = ' ';
    }
    for (std::size_t k = 0; k < varying_.size(); ++k) {
      if (k) {
        *p++ = ' ';
        *p++ = ' ';
      }
      const Column& c = columns_[varying_[k]];
      const std::string_view text = cell_[varying_[k]];
      Pad(p, text, c.IsText() ? texts::DisplayWidth(text) : text.size(), width_[k], c.AlignsLeft());
    }
    while (p > start && p[-1] == ' ') --p;
    *p++ = '\n';
    out.Commit(p);
  }
  const std::vector<Column>& columns_;
  const std::vector<std::size_t>& width_;
  bool marks_;
  const console::Spool& spool_;
  const std::vector<KeptBlock>& blocks_;
  std::vector<std::size_t> varying_;
  // Each column's place among the varying ones (kNone for the others), and
  // where that place begins in a line of fixed places.
  std::vector<std::size_t> place_;
  std::vector<std::size_t> start_;
  bool fixed_ = true;
  std::vector<std::string_view> cell_;  // the row's cells, in the kept block
  std::string line_;                    // the line before, all its places
  std::vector<char> room_;              // a kept block read from the file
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

// The text table in two passes: the rows evaluated once, and the cells that
// change from row to row kept (in a bounded memory, the rest in a temporary
// file), with the shape of every column; then the rows laid out from there.
std::uint64_t WriteText(const Request& r, const std::vector<Column>& columns, unsigned jobs, Output& out,
                        Progress& progress, std::size_t kept_in_memory) {
  const std::uint64_t rows = RowCount(r);
  if (rows == 0) return 0;
  std::vector<std::string> first_row;
  {
    RowCursor cursor(r);
    RowEvaluator evaluator(r, ShowsGiven(columns));
    const Row& row = evaluator.Evaluate(cursor.entries(), cursor.changed());
    for (const Column& c : columns) first_row.push_back(c.Cell(row));
  }
  progress.Start("", 2 * rows);
  Shape shape(columns.size());
  console::Spool spool(kept_in_memory);
  std::vector<KeptBlock> blocks;
  std::uint64_t faults = 0;
  {
    const auto workers = MakeWorkers<KeepWorker>(jobs, r, columns, first_row);
    const std::uint64_t block_rows = OutputBlockRows(r, rows, jobs);
    RunBlocks(rows, block_rows, Pointers(workers), [&](std::uint64_t block, std::string_view kept) {
      KeptBlock b;
      b.size = kept.size();
      b.at = spool.Append(kept);
      b.rows = std::min(rows, (block + 1) * block_rows) - block * block_rows;
      blocks.push_back(b);
      progress.Update(std::min(rows, (block + 1) * block_rows));
      return true;
    });
    for (const auto& w : workers) shape.Merge(w->shape);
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

  std::vector<std::unique_ptr<LayOutWorker>> workers;
  for (unsigned i = 0; i < jobs; ++i) {
    workers.push_back(std::make_unique<LayOutWorker>(columns, varying, width, marks, spool, blocks));
  }
  // A kept block a time: the rows each holds are those of the first pass.
  std::uint64_t done = 0;
  RunBlocks(blocks.size(), 1, Pointers(workers), [&](std::uint64_t block, std::string_view t) {
    if (!t.empty()) out.Write(t);
    done += blocks[block].rows;
    progress.Update(rows + done);
    return true;
  });
  return faults;
}

}  // namespace

std::uint64_t WriteTable(const Request& r, const std::vector<Column>& columns, unsigned jobs, Output& out,
                         Progress& progress, std::size_t kept_in_memory) {
  switch (r.format) {
    case Format::Csv:
      return WriteCsv(r, columns, jobs, out, progress);
    case Format::Text:
      return WriteText(r, columns, jobs, out, progress, kept_in_memory);
    case Format::Jsonl:
      break;
  }
  return WriteRows<JsonWorker>(r, columns, jobs, out, progress);
}

}  // namespace nbl::table
