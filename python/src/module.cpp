// nbl._core: the rows of nbl-table over numpy arrays. The Python package
// (nbl/__init__.py) checks the keywords and broadcasts the inputs; here the
// rows are worked out, with the GIL released, on as many threads as asked.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "digits/fixed_value.h"
#include "digits/number_form.h"
#include "table_bridge.h"

namespace py = pybind11;

namespace nbl::python {
namespace {

// One input over the rows: its data with a byte stride per dimension of the
// rows' shape (0 where it is broadcast).
struct Strided {
  const char* data = nullptr;  // null: not given
  std::vector<py::ssize_t> strides;
  bool wide = false;           // double, else float (numbers); bool (answers)

  bool Varies() const {
    return std::any_of(strides.begin(), strides.end(), [](py::ssize_t s) { return s != 0; });
  }
};

struct Batch {
  std::vector<py::ssize_t> shape;
  std::size_t rows = 1;
  std::array<Strided, kInputCount> numbers;
  std::array<Strided, kFlagCount> flags;
  std::vector<int> order;
  // The texts of single values beyond the double range, by input.
  std::array<std::optional<std::string>, kInputCount> texts;
  std::vector<int> columns;  // the columns chosen, indices of Columns()
  bool solve = false;
  bool keep_going = false;
  bool fault_column = false;  // with keep_going: the faulty rows' messages
  bool metric = false;        // the numbers are in metric units
  // A table with a gun: the call's gun and target, and the arrays of its
  // numeric inputs.
  const ShotCall* shot = nullptr;
  std::array<Strided, input::kRangeInputCount> shots;
};

Strided Take(const py::handle& item, const std::vector<py::ssize_t>& shape, const char* what, bool flag,
             std::vector<py::array>& keep) {
  Strided s;
  if (item.is_none()) return s;
  if (!py::isinstance<py::array>(item)) throw py::type_error(std::string(what) + ": not an array");
  py::array a = py::reinterpret_borrow<py::array>(item);
  if (a.ndim() != static_cast<py::ssize_t>(shape.size()))
    throw py::value_error(std::string(what) + ": not of the rows' shape");
  for (std::size_t d = 0; d < shape.size(); ++d) {
    if (a.shape(static_cast<py::ssize_t>(d)) != shape[d])
      throw py::value_error(std::string(what) + ": not of the rows' shape");
    s.strides.push_back(a.strides(static_cast<py::ssize_t>(d)));
  }
  const char kind = a.dtype().kind();
  const py::ssize_t size = a.itemsize();
  if (flag) {
    if (kind != 'b' || size != 1) throw py::type_error(std::string(what) + ": not a bool array");
  } else if (kind == 'f' && size == 8) {
    s.wide = true;
  } else if (!(kind == 'f' && size == 4)) {
    throw py::type_error(std::string(what) + ": not a float32 or float64 array");
  }
  s.data = static_cast<const char*>(a.data());
  keep.push_back(std::move(a));
  return s;
}

// The inputs of the rows one after another in C order, from any row: an
// input given as one value for every row is read once, one that varies at
// each row, its place moved along its strides rather than worked out again.
class RowReader {
 public:
  explicit RowReader(const Batch& b) : b_(b), index_(b.shape.size(), 0) {
    in_.metric = b.metric;
    for (int i = 0; i < kInputCount; ++i) {
      in_.number[i] = std::numeric_limits<float>::quiet_NaN();
      in_.wide[i] = std::numeric_limits<double>::quiet_NaN();
      in_.text[i] = b.texts[i] ? &*b.texts[i] : nullptr;
      Add(i, Kind::Number, b.numbers[i]);
    }
    for (int f = 0; f < kFlagCount; ++f) Add(f, Kind::Flag, b.flags[f]);
    in_.shot.fill(std::numeric_limits<float>::quiet_NaN());
    in_.shot_wide.fill(std::numeric_limits<double>::quiet_NaN());
    for (int r = 0; r < input::kRangeInputCount; ++r) Add(r, Kind::Shot, b.shots[r]);
  }

  // The numeric inputs that vary, a bit each in the table's order, and
  // whether an answer does.
  std::uint64_t varying_numbers() const {
    std::uint64_t bits = 0;
    for (const Source& s : sources_) {
      if (s.kind == Kind::Number) bits |= std::uint64_t{1} << s.input;
    }
    return bits;
  }
  bool varying_flags() const {
    return std::any_of(sources_.begin(), sources_.end(), [](const Source& s) { return s.kind == Kind::Flag; });
  }

  // The inputs of a row.
  const RowInputs& Seek(std::size_t row) {
    std::size_t rest = row;
    for (std::size_t d = index_.size(); d-- > 0;) {
      const auto extent = static_cast<std::size_t>(b_.shape[d]);
      index_[d] = static_cast<py::ssize_t>(rest % extent);
      rest /= extent;
    }
    for (Source& s : sources_) {
      s.at = s.from->data;
      for (std::size_t d = 0; d < index_.size(); ++d) s.at += index_[d] * s.from->strides[d];
    }
    return Load();
  }

  // The inputs of the row after the last one read.
  const RowInputs& Next() {
    for (std::size_t d = index_.size(); d-- > 0;) {
      if (++index_[d] < b_.shape[d]) {
        for (Source& s : sources_) s.at += s.from->strides[d];
        break;
      }
      index_[d] = 0;
      for (Source& s : sources_) s.at -= (b_.shape[d] - 1) * s.from->strides[d];
    }
    return Load();
  }

 private:
  // An input that varies: where its values are, and its value's place in
  // the row read last.
  enum class Kind { Number, Flag, Shot };
  struct Source {
    int input;
    Kind kind;
    bool wide;
    // Read in Seek and Next, through the range loops that cppcheck 2.10
    // does not follow into the member.
    // cppcheck-suppress unusedStructMember
    const Strided* from;
    const char* at;
  };

  // A value as the caller's array holds it, a double or a single.
  static double Value(bool wide, const char* p) {
    if (wide) {
      double x;
      std::memcpy(&x, p, sizeof x);
      return x;
    }
    float x;
    std::memcpy(&x, p, sizeof x);
    return static_cast<double>(x);
  }

  // An input given: one that varies is read at each row, one that does not
  // once, here.
  void Add(int input, Kind kind, const Strided& s) {
    if (s.data == nullptr) return;
    const Source source{input, kind, s.wide, &s, s.data};
    if (s.Varies()) {
      sources_.push_back(source);
    } else {
      Read(source);
    }
  }

  void Read(const Source& s) {
    switch (s.kind) {
      case Kind::Number:
        SetInput(in_, s.input, Value(s.wide, s.at));
        break;
      case Kind::Flag:
        in_.flag[s.input] = *s.at != 0;
        break;
      case Kind::Shot:
        SetShot(in_, s.input, Value(s.wide, s.at));
        break;
    }
  }

  const RowInputs& Load() {
    for (const Source& s : sources_) Read(s);
    return in_;
  }

  const Batch& b_;
  std::vector<py::ssize_t> index_;
  std::vector<Source> sources_;
  RowInputs in_;
};

// A text column as numpy str: the codes the rows write, and the str array
// (UCS4, width characters an element) they become, block by block.
struct TextColumn {
  std::size_t column;
  std::vector<std::uint8_t> codes;
  std::uint32_t* out = nullptr;
  std::size_t width = 1;
  std::vector<std::uint32_t> texts;  // width characters a code, 0-padded

  void Expand(std::size_t begin, std::size_t end) const {
    for (std::size_t row = begin; row < end; ++row) {
      std::memcpy(out + row * width, texts.data() + codes[row] * width, width * sizeof(std::uint32_t));
    }
  }
};

// The faulty rows' messages, each once, with the code of each row (0 for a
// row taken, k for the k-th message): the codes numbered as the messages
// first appear in the rows' order, whatever the order the threads found them
// in.
class FaultTable {
 public:
  explicit FaultTable(std::uint32_t* codes) : codes_(codes) {}

  void Add(std::size_t row, std::string message) {
    const std::lock_guard<std::mutex> hold(lock_);
    const auto [at, added] = ids_.try_emplace(std::move(message), static_cast<std::uint32_t>(first_.size() + 1));
    if (added) {
      first_.push_back(row);
    } else {
      first_[at->second - 1] = std::min(first_[at->second - 1], row);
    }
    codes_[row] = at->second;
  }

  // The messages in code order, "" first; the codes of the rows renumbered.
  std::vector<std::string> Finish(std::size_t rows) {
    std::vector<std::uint32_t> order(first_.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<std::uint32_t>(k);
    std::sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) { return first_[x] < first_[y]; });
    std::vector<std::uint32_t> code(first_.size() + 1, 0);
    bool renumbered = false;
    for (std::size_t k = 0; k < order.size(); ++k) {
      code[order[k] + 1] = static_cast<std::uint32_t>(k + 1);
      renumbered = renumbered || order[k] != k;
    }
    if (renumbered) {
      for (std::size_t row = 0; row < rows; ++row) codes_[row] = code[codes_[row]];
    }
    std::vector<std::string> labels(first_.size() + 1);
    for (auto& [message, id] : ids_) labels[code[id]] = message;
    return labels;
  }

 private:
  std::uint32_t* codes_;
  std::mutex lock_;
  std::unordered_map<std::string, std::uint32_t> ids_;
  std::vector<std::size_t> first_;  // by id - 1, the first row with the message
};

// Works out every row of the batch into the cells on up to `threads`
// threads. Without keep_going, returns the first faulty row, if any, and the
// cells are not all written; with it, a faulty row's cells are written as
// nbl-table --keep-going writes them, and its message goes to faults when
// there is a fault column. More than one block of rows is worked out on
// threads of their own while the calling thread asks stop() every tenth of
// a second whether to give up (sets *stopped).
std::optional<std::size_t> RunRows(const Batch& b, const std::vector<void*>& cells,
                                   const std::vector<TextColumn>& text_columns, FaultTable* faults, int threads,
                                   const std::function<bool()>& stop, bool* stopped) {
  const std::size_t block = b.solve ? 1 : 2048;
  const std::size_t blocks = (b.rows + block - 1) / block;
  const std::size_t workers = std::min<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), blocks);
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> first_fault{std::numeric_limits<std::size_t>::max()};
  std::atomic<bool> cancel{false};
  int running = 0;  // the threads started that have not finished (under lock)
  std::condition_variable finished;
  std::mutex lock;
  std::exception_ptr failure;

  auto body = [&] {
    try {
      RowWorker worker(b.solve, b.metric, b.columns, b.shot);
      RowReader reader(b);
      worker.Varying(reader.varying_numbers(), reader.varying_flags());
      for (;;) {
        const std::size_t k = next.fetch_add(1);
        if (k >= blocks) break;
        const std::size_t end = std::min(b.rows, (k + 1) * block);
        std::size_t row = k * block;
        for (; row < end; ++row) {
          if (cancel.load(std::memory_order_relaxed)) break;
          if (!b.keep_going && row >= first_fault.load(std::memory_order_relaxed)) break;
          const RowInputs& in = row == k * block ? reader.Seek(row) : reader.Next();
          if (worker.Work(in, cells, row)) continue;
          if (b.keep_going) {
            worker.WriteFault(in, cells, row);
            if (faults != nullptr) faults->Add(row, KeepGoingFault(in, b.solve, b.shot));
          } else {
            std::size_t seen = first_fault.load();
            while (row < seen && !first_fault.compare_exchange_weak(seen, row)) {
            }
            break;
          }
        }
        worker.Flush(cells);
        for (const TextColumn& t : text_columns) t.Expand(k * block, row);
      }
    } catch (...) {
      const std::lock_guard<std::mutex> hold(lock);
      failure = std::current_exception();
    }
  };

  std::vector<std::thread> pool;
  if (blocks > 1) {
    // A thread that cannot be started (a process limit, no memory for its
    // stack) leaves the blocks to those that could.
    pool.reserve(workers);
    for (std::size_t t = 0; t < workers; ++t) {
      try {
        pool.emplace_back([&] {
          body();
          const std::lock_guard<std::mutex> hold(lock);
          --running;
          finished.notify_all();
        });
      } catch (const std::system_error&) {
        break;
      }
    }
    const std::lock_guard<std::mutex> hold(lock);
    running += static_cast<int>(pool.size());
  }
  if (pool.empty()) {
    body();
  } else {
    for (;;) {
      {
        std::unique_lock<std::mutex> wait(lock);
        if (finished.wait_for(wait, std::chrono::milliseconds(100), [&] { return running == 0; })) break;
      }
      if (!cancel && stop()) {
        cancel = true;
        *stopped = true;
      }
    }
    for (std::thread& t : pool) t.join();
  }
  if (failure) std::rethrow_exception(failure);
  const std::size_t row = first_fault.load();
  if (*stopped || b.keep_going || row == std::numeric_limits<std::size_t>::max()) return std::nullopt;
  return row;
}

// run(solve, keep_going, metric, threads, shape, numbers, flags, order, texts,
//     columns, fault_column, codes):
//   metric: the numbers are in metric units, the columns too;
//   numbers: kInputCount entries, None or a float32/float64 array of the shape;
//   flags: kFlagCount entries, None or a bool array of the shape;
//   order: the numeric inputs' indices in the order the caller gave them;
//   texts: kInputCount entries, None or the text of a single value beyond
//   the double range (given as an infinity), which a message names;
//   columns: the columns to work out and return, indices of columns(), in
//   the order returned;
//   fault_column: with keep_going, the faulty rows' messages are returned;
//   codes: a text column is returned as its codes (uint8, indices of its
//   texts), else as a str array.
// Returns (cells, fault, fault_codes, fault_messages): cells a list of flat
// arrays, one per column chosen; without keep_going, fault is the first
// faulty row as (row, message), or None; with the fault column,
// fault_codes is a flat uint32 array (0 for a row taken) and
// fault_messages the messages by code, "" first (else both None).
py::tuple RunBatch(Batch& b, std::vector<py::array>& keep, const std::vector<ColumnInfo>& columns, bool solve,
                   bool keep_going, bool metric, int threads, const std::vector<py::ssize_t>& shape,
                   const py::list& numbers, const py::list& flags, const std::vector<int>& order,
                   const std::vector<std::optional<std::string>>& texts, const std::vector<int>& chosen,
                   bool fault_column, bool codes) {
  if (numbers.size() != kInputCount || flags.size() != kFlagCount || texts.size() != kInputCount)
    throw py::value_error("run: wrong number of inputs");
  if (shape.size() > 64) throw py::value_error("run: more than 64 dimensions");
  if (threads < 1 || threads > static_cast<int>(table::kMaxJobs)) throw py::value_error("run: threads out of range");
  for (const int k : chosen) {
    if (k < 0 || static_cast<std::size_t>(k) >= columns.size()) throw py::value_error("run: no such column");
  }
  b.shape = shape;
  b.solve = solve;
  b.keep_going = keep_going;
  b.fault_column = keep_going && fault_column;
  b.metric = metric;
  b.order = order;
  b.columns = chosen;
  std::copy(texts.begin(), texts.end(), b.texts.begin());
  for (py::ssize_t extent : shape) {
    if (extent < 0) throw py::value_error("run: a negative extent");
    b.rows *= static_cast<std::size_t>(extent);
  }
  for (int i = 0; i < kInputCount; ++i) b.numbers[i] = Take(numbers[i], shape, "number input", false, keep);
  for (int f = 0; f < kFlagCount; ++f) b.flags[f] = Take(flags[f], shape, "answer input", true, keep);

  const auto n = static_cast<py::ssize_t>(b.rows);
  std::vector<py::dtype> dtypes;
  std::vector<TextColumn> text_columns;
  for (const int k : chosen) {
    const ColumnInfo& c = columns[static_cast<std::size_t>(k)];
    if (c.text && codes) {
      dtypes.push_back(py::dtype::of<std::uint8_t>());
    } else if (c.text) {
      TextColumn t;
      t.column = dtypes.size();
      for (const std::string& text : c.texts) t.width = std::max(t.width, text.size());
      for (const std::string& text : c.texts) {
        for (std::size_t i = 0; i < t.width; ++i)
          t.texts.push_back(i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
      }
      t.codes.assign(b.rows, 0);
      dtypes.push_back(py::dtype("<U" + std::to_string(t.width)));
      text_columns.push_back(std::move(t));
    } else {
      dtypes.push_back(py::dtype::of<float>());
    }
  }
  // A column an array of its own: a block for them all would be given in
  // large pages, which a first table takes twice as long to have cleared as
  // the small pages of its columns.
  py::list arrays;
  std::vector<void*> cells;
  for (const py::dtype& d : dtypes) {
    py::array a(d, std::vector<py::ssize_t>{n});
    cells.push_back(a.mutable_data());
    arrays.append(a);
  }
  for (TextColumn& t : text_columns) t.out = static_cast<std::uint32_t*>(cells[t.column]);
  for (TextColumn& t : text_columns) cells[t.column] = t.codes.data();
  // The fault codes start as 0 (numpy's zeros: pages of rows without a
  // fault are never written).
  py::object fault_codes = py::none();
  std::optional<FaultTable> faults;
  if (b.fault_column) {
    py::array_t<std::uint32_t> a = py::module_::import("numpy").attr("zeros")(n, "uint32");
    faults.emplace(a.mutable_data());
    fault_codes = a;
  }
  std::optional<std::size_t> first;
  bool stopped = false;
  {
    const py::gil_scoped_release free;
    // Ctrl-C (and any other signal Python handles) stops a long table.
    const auto interrupted = [] {
      const py::gil_scoped_acquire hold;
      return PyErr_CheckSignals() != 0;
    };
    if (b.rows > 0) first = RunRows(b, cells, text_columns, faults ? &*faults : nullptr, threads, interrupted, &stopped);
  }
  if (stopped) throw py::error_already_set();
  py::object fault = py::none();
  if (first) fault = py::make_tuple(*first, RowFault(RowReader(b).Seek(*first), b.order, b.solve, b.shot));
  py::object messages = py::none();
  if (faults) messages = py::cast(faults->Finish(b.rows));
  return py::make_tuple(arrays, fault, fault_codes, messages);
}

py::tuple Run(bool solve, bool keep_going, bool metric, int threads, const std::vector<py::ssize_t>& shape,
              const py::list& numbers, const py::list& flags, const std::vector<int>& order,
              const std::vector<std::optional<std::string>>& texts, const std::vector<int>& chosen,
              bool fault_column, bool codes) {
  std::vector<py::array> keep;
  Batch b;
  return RunBatch(b, keep, Columns(solve, metric), solve, keep_going, metric, threads, shape, numbers, flags, order,
                  texts, chosen, fault_column, codes);
}

// run_shot(mode, ..., shots, choices, published): a table with a gun, as run
// with
//   mode: 0 impacts given by range, 1 a range table, 2 immune zones;
//   shots: kRangeInputCount entries, None or an array of the shape (the
//     published rows' lists are None here);
//   choices: kChoiceCount entries, None or the name chosen;
//   published: the published rows' ranges, then their elevations, times and
//     angles of fall (each empty, or one for each range), in the call's units.
py::tuple RunShot(int mode, bool solve, bool keep_going, bool metric, int threads,
                  const std::vector<py::ssize_t>& shape, const py::list& numbers, const py::list& flags,
                  const std::vector<int>& order, const std::vector<std::optional<std::string>>& texts,
                  const std::vector<int>& chosen, bool fault_column, bool codes, const py::list& shots,
                  const py::list& choices, const std::vector<std::vector<double>>& published) {
  if (mode < 0 || mode > 2) throw py::value_error("run_shot: no such mode");
  if (shots.size() != input::kRangeInputCount || choices.size() != input::kChoiceCount || published.size() != 4)
    throw py::value_error("run_shot: wrong number of inputs");
  static constexpr const char* kLists[] = {"fit_range", "fit_elevation", "fit_time", "fit_fall"};
  for (std::size_t l = 1; l < 4; ++l) {
    if (published[l].empty()) continue;
    if (published[0].empty()) {
      throw py::value_error(std::string(kLists[l]) + " without fit_range: a published figure goes with its range");
    }
    if (published[l].size() != published[0].size()) {
      throw py::value_error(std::string(kLists[l]) + ": " + std::to_string(published[l].size()) +
                            (published[l].size() == 1 ? " value" : " values") + " where fit_range has " +
                            std::to_string(published[0].size()) + " (one for each published row)");
    }
  }
  ShotCall call;
  call.mode = static_cast<table::Mode>(mode);
  try {
    for (int c = 0; c < input::kChoiceCount; ++c) {
      if (!choices[static_cast<std::size_t>(c)].is_none()) {
        call.Choose(static_cast<input::Choice>(c), choices[static_cast<std::size_t>(c)].cast<std::string>());
      }
    }
    call.Publish(published[0], {published[1], published[2], published[3]}, metric);
  } catch (const input::Fault& f) {
    throw py::value_error(FaultText(f));
  }
  std::vector<py::array> keep;
  Batch b;
  b.shot = &call;
  for (int r = 0; r < input::kRangeInputCount; ++r) {
    b.shots[r] = Take(shots[static_cast<std::size_t>(r)], shape, "gun or target input", false, keep);
  }
  return RunBatch(b, keep, ShotColumns(call.mode, solve, metric), solve, keep_going, metric, threads, shape, numbers,
                  flags, order, texts, chosen, fault_column, codes);
}

py::list ColumnDicts(const std::vector<ColumnInfo>& columns) {
  py::list out;
  for (const ColumnInfo& c : columns) {
    py::dict d;
    d["name"] = c.name;
    d["other_name"] = c.other_name;
    d["unit"] = c.unit;
    d["text"] = c.text;
    d["places"] = c.places;
    d["fixed"] = c.fixed;
    d["texts"] = c.texts;
    out.append(d);
  }
  return out;
}

py::list ShotColumnList(int mode, bool solve, bool metric) {
  if (mode < 0 || mode > 2) throw py::value_error("shot_columns: no such mode");
  return ColumnDicts(ShotColumns(static_cast<table::Mode>(mode), solve, metric));
}

// The gun's and the target's inputs: the numeric ones in the table's order
// (the published rows' lists among them), then the choices.
py::list ShotInputList() {
  py::list out;
  for (const input::RangeNumberInput& o : input::RangeNumberInputs()) {
    py::dict d;
    d["keyword"] = std::string(o.keyword);
    d["option"] = std::string(o.option);
    d["choice"] = false;
    d["list"] = o.list;
    d["unit"] = std::string(o.unit);
    d["metric_unit"] = std::string(o.Unit(input::Units::Metric));
    d["legal"] = std::string(o.legal);
    d["metric_legal"] = std::string(o.Legal(input::Units::Metric));
    d["startup"] = o.startup ? py::object(py::float_(static_cast<double>(*o.startup))) : py::object(py::none());
    d["meaning"] = std::string(o.meaning);
    d["group"] = std::string(o.group);
    out.append(d);
  }
  for (const input::ChoiceInput& c : input::ChoiceInputs()) {
    py::dict d;
    d["keyword"] = std::string(c.keyword);
    d["option"] = std::string(c.option);
    d["choice"] = true;
    d["list"] = false;
    d["legal"] = c.Legal();
    d["names"] = std::vector<std::string>(c.names.begin(), c.names.end());
    d["startup"] = std::string(c.default_name);
    d["meaning"] = std::string(c.meaning);
    d["group"] = std::string(c.group);
    out.append(d);
  }
  return out;
}

RowInputs ScalarInputs(const std::vector<std::optional<double>>& numbers, const std::vector<bool>& flags,
                       bool metric, const std::vector<std::optional<std::string>>& texts) {
  if (numbers.size() != kInputCount || flags.size() != kFlagCount || texts.size() != kInputCount)
    throw py::value_error("report: wrong number of inputs");
  RowInputs in;
  in.metric = metric;
  for (int i = 0; i < kInputCount; ++i) {
    SetInput(in, i, numbers[i] ? *numbers[i] : std::numeric_limits<double>::quiet_NaN());
    in.text[i] = texts[i] ? &*texts[i] : nullptr;
  }
  for (int f = 0; f < kFlagCount; ++f) in.flag[f] = flags[f];
  return in;
}

std::string Report(const std::vector<std::optional<double>>& numbers, const std::vector<bool>& flags,
                   const std::vector<int>& order, bool metric, const std::vector<std::optional<std::string>>& texts) {
  const RowInputs in = ScalarInputs(numbers, flags, metric, texts);
  try {
    return ReportText(in, order);
  } catch (const input::Fault& f) {
    throw py::value_error(FaultText(f));
  }
}

py::list InputList() {
  py::list out;
  for (const InputInfo& i : Inputs()) {
    py::dict d;
    d["keyword"] = i.keyword;
    d["option"] = i.option;
    d["flag"] = i.flag;
    d["unit"] = i.unit;
    d["metric_unit"] = i.metric_unit.empty() ? i.unit : i.metric_unit;
    d["legal"] = i.legal;
    d["metric_legal"] = i.metric_legal;
    d["startup"] = i.startup ? py::object(py::float_(*i.startup)) : py::object(py::none());
    d["not_given"] = i.not_given;
    d["meaning"] = i.meaning;
    out.append(d);
  }
  return out;
}

py::list ColumnList(bool solve, bool metric) { return ColumnDicts(Columns(solve, metric)); }

py::array_t<float> CellValues(const py::array_t<float, py::array::c_style | py::array::forcecast>& x,
                              int places) {
  py::array_t<float> out(x.size());
  const float* in = x.data();
  float* o = out.mutable_data();
  for (py::ssize_t i = 0; i < x.size(); ++i) o[i] = digits::FixedValue(in[i], places);
  return out;
}

}  // namespace
}  // namespace nbl::python

PYBIND11_MODULE(_core, m) {
  using namespace nbl::python;
  m.doc() = "The rows of nbl-table over numpy arrays (used by the nbl package).";
  m.def("inputs", &InputList, "The inputs: numeric ones in the table's order, then the answers.");
  m.def("columns", &ColumnList, py::arg("solve_plate"), py::arg("metric"), "The output columns of a table.");
  m.def("run", &Run, py::arg("solve_plate"), py::arg("keep_going"), py::arg("metric"), py::arg("threads"),
        py::arg("shape"), py::arg("numbers"), py::arg("flags"), py::arg("order"), py::arg("texts"),
        py::arg("columns"), py::arg("fault_column"), py::arg("codes"), "Works out the rows of a batch.");
  m.def("run_shot", &RunShot, py::arg("mode"), py::arg("solve_plate"), py::arg("keep_going"), py::arg("metric"),
        py::arg("threads"), py::arg("shape"), py::arg("numbers"), py::arg("flags"), py::arg("order"),
        py::arg("texts"), py::arg("columns"), py::arg("fault_column"), py::arg("codes"), py::arg("shots"),
        py::arg("choices"), py::arg("published"), "Works out the rows of a batch with a gun.");
  m.def("shot_inputs", &ShotInputList, "The gun's and the target's inputs, then the choices.");
  m.def("shot_columns", &ShotColumnList, py::arg("mode"), py::arg("solve_plate"), py::arg("metric"),
        "The output columns of a table with a gun.");
  m.def("report", &Report, py::arg("numbers"), py::arg("flags"), py::arg("order"), py::arg("metric"),
        py::arg("texts"), "The report text of one run.");
  m.def("cell_values", &CellValues, py::arg("x"), py::arg("places"),
        "Singles as a table cell with the places shows them (NaN for an empty cell).");
  m.def("option_text", &OptionText, py::arg("x"), py::arg("wide"),
        "A value as it is written into nbl-table's options.");
  m.attr("fault_verdict") = static_cast<int>(FaultVerdictCode());
  m.attr("max_threads") = nbl::table::kMaxJobs;
}
