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
};

struct Batch {
  std::vector<py::ssize_t> shape;
  std::size_t rows = 1;
  std::array<Strided, kInputCount> numbers;
  std::array<Strided, kFlagCount> flags;
  std::vector<int> given, given_flags;  // the inputs with data
  std::vector<int> order;
  bool solve = false;
  bool keep_going = false;
  bool metric = false;  // the numbers are in metric units
  // A table with a gun: the call's gun and target, and the arrays of its
  // numeric inputs.
  const ShotCall* shot = nullptr;
  std::array<Strided, input::kRangeInputCount> shots;
  std::vector<int> given_shots;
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

// The inputs of one row, by its index in C order. Inputs not given keep
// what Clear put in.
void Clear(const Batch& b, RowInputs& in) {
  in.metric = b.metric;
  for (int i = 0; i < kInputCount; ++i) {
    in.number[i] = std::numeric_limits<float>::quiet_NaN();
    in.wide[i] = std::numeric_limits<double>::quiet_NaN();
  }
  in.shot.fill(std::numeric_limits<float>::quiet_NaN());
  in.shot_wide.fill(std::numeric_limits<double>::quiet_NaN());
  in.flag.fill(false);
}

void Load(const Batch& b, std::size_t row, RowInputs& in) {
  std::array<py::ssize_t, 64> idx{};
  const std::size_t nd = b.shape.size();
  std::size_t rest = row;
  for (std::size_t d = nd; d-- > 0;) {
    const auto extent = static_cast<std::size_t>(b.shape[d]);
    idx[d] = static_cast<py::ssize_t>(rest % extent);
    rest /= extent;
  }
  auto at = [&](const Strided& s) {
    const char* p = s.data;
    for (std::size_t d = 0; d < nd; ++d) p += idx[d] * s.strides[d];
    return p;
  };
  for (int i : b.given) {
    const Strided& s = b.numbers[i];
    if (s.wide) {
      double x;
      std::memcpy(&x, at(s), sizeof x);
      SetInput(in, i, x);
    } else {
      float x;
      std::memcpy(&x, at(s), sizeof x);
      SetInput(in, i, x);
    }
  }
  for (int f : b.given_flags) in.flag[f] = *at(b.flags[f]) != 0;
  for (int r : b.given_shots) {
    const Strided& s = b.shots[r];
    if (s.wide) {
      double x;
      std::memcpy(&x, at(s), sizeof x);
      SetShot(in, r, x);
    } else {
      float x;
      std::memcpy(&x, at(s), sizeof x);
      SetShot(in, r, static_cast<double>(x));
    }
  }
}

struct FaultRow {
  std::size_t row;
  std::string message;
};

// A text column: the codes the rows write, and the numpy str array (UCS4,
// width characters an element) they become, block by block.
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

// Every row found faulty has a fault the table finds too; none would mean the
// two disagree.
std::string Nonempty(const std::optional<std::string>& message) {
  return message.value_or("internal error: a row the table takes was found faulty");
}

// Works out every row of the batch into the cells on up to `threads`
// threads. Without keep_going, returns the first faulty row only (its
// message made), and the cells are not all written. More than one block of
// rows is worked out on threads of their own while the calling thread asks
// stop() every tenth of a second whether to give up (sets *stopped).
std::vector<FaultRow> RunRows(const Batch& b, const std::vector<void*>& cells,
                              const std::vector<TextColumn>& text_columns, int threads,
                              const std::function<bool()>& stop, bool* stopped) {
  const std::size_t block = b.solve ? 1 : 2048;
  const std::size_t blocks = (b.rows + block - 1) / block;
  const std::size_t workers = std::min<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), blocks);
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> first_fault{std::numeric_limits<std::size_t>::max()};
  std::atomic<bool> cancel{false};
  std::atomic<std::size_t> running{0};
  std::condition_variable finished;
  std::mutex lock;
  std::vector<FaultRow> faults;
  std::exception_ptr failure;

  auto body = [&] {
    try {
      RowWorker worker(b.solve, b.metric, b.shot);
      RowInputs in;
      Clear(b, in);
      std::vector<FaultRow> mine;
      for (;;) {
        const std::size_t k = next.fetch_add(1);
        if (k >= blocks) break;
        const std::size_t end = std::min(b.rows, (k + 1) * block);
        std::size_t row = k * block;
        for (; row < end; ++row) {
          if (cancel.load(std::memory_order_relaxed)) break;
          if (!b.keep_going && row >= first_fault.load(std::memory_order_relaxed)) break;
          Load(b, row, in);
          if (worker.Work(in, cells, row)) continue;
          if (b.keep_going) {
            mine.push_back({row, worker.WriteFault(in, b.order, cells, row)});
          } else {
            std::size_t seen = first_fault.load();
            while (row < seen && !first_fault.compare_exchange_weak(seen, row)) {
            }
            break;
          }
        }
        for (const TextColumn& t : text_columns) t.Expand(k * block, row);
      }
      const std::lock_guard<std::mutex> hold(lock);
      for (FaultRow& f : mine) faults.push_back(std::move(f));
    } catch (...) {
      const std::lock_guard<std::mutex> hold(lock);
      failure = std::current_exception();
    }
  };

  if (blocks <= 1) {
    body();
  } else {
    running = workers;
    std::vector<std::thread> pool;
    pool.reserve(workers);
    for (std::size_t t = 0; t < workers; ++t) {
      pool.emplace_back([&] {
        body();
        const std::lock_guard<std::mutex> hold(lock);
        --running;
        finished.notify_all();
      });
    }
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
  if (*stopped) return {};
  if (!b.keep_going) {
    const std::size_t row = first_fault.load();
    if (row == std::numeric_limits<std::size_t>::max()) return {};
    RowInputs in;
    Clear(b, in);
    Load(b, row, in);
    return {{row, Nonempty(FaultMessage(in, b.order, b.solve, b.shot))}};
  }
  std::sort(faults.begin(), faults.end(), [](const FaultRow& x, const FaultRow& y) { return x.row < y.row; });
  return faults;
}

// run(solve, keep_going, metric, threads, shape, numbers, flags, order):
//   metric: the numbers are in metric units, the columns too;
//   numbers: kInputCount entries, None or a float32/float64 array of the shape;
//   flags: kFlagCount entries, None or a bool array of the shape;
//   order: the numeric inputs' indices in the order the caller gave them.
// Returns (cells, faults): cells a list of flat arrays, one per column
// (float32, or str for a text column);
// faults a list of (row, message), only the first without keep_going.
py::tuple RunBatch(Batch& b, std::vector<py::array>& keep, const std::vector<ColumnInfo>& columns,
                   bool solve, bool keep_going, bool metric, int threads, const std::vector<py::ssize_t>& shape,
                   const py::list& numbers, const py::list& flags, const std::vector<int>& order) {
  if (numbers.size() != kInputCount || flags.size() != kFlagCount)
    throw py::value_error("run: wrong number of inputs");
  if (shape.size() > 64) throw py::value_error("run: more than 64 dimensions");
  b.shape = shape;
  b.solve = solve;
  b.keep_going = keep_going;
  b.metric = metric;
  b.order = order;
  for (py::ssize_t extent : shape) {
    if (extent < 0) throw py::value_error("run: a negative extent");
    b.rows *= static_cast<std::size_t>(extent);
  }
  for (int i = 0; i < kInputCount; ++i) {
    b.numbers[i] = Take(numbers[i], shape, "number input", false, keep);
    if (b.numbers[i].data) b.given.push_back(i);
  }
  for (int f = 0; f < kFlagCount; ++f) {
    b.flags[f] = Take(flags[f], shape, "answer input", true, keep);
    if (b.flags[f].data) b.given_flags.push_back(f);
  }

  py::list arrays;
  std::vector<void*> cells;
  std::vector<TextColumn> text_columns;
  const auto n = static_cast<py::ssize_t>(b.rows);
  for (const ColumnInfo& c : columns) {
    if (c.text) {
      TextColumn t;
      t.column = cells.size();
      for (const std::string& text : c.texts) t.width = std::max(t.width, text.size());
      for (const std::string& text : c.texts) {
        for (std::size_t i = 0; i < t.width; ++i)
          t.texts.push_back(i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
      }
      t.codes.assign(b.rows, 0);
      py::array a(py::dtype("<U" + std::to_string(t.width)), std::vector<py::ssize_t>{n});
      t.out = static_cast<std::uint32_t*>(a.mutable_data());
      cells.push_back(nullptr);  // the codes, once every column is made
      arrays.append(a);
      text_columns.push_back(std::move(t));
    } else {
      py::array_t<float> a(n);
      cells.push_back(a.mutable_data());
      arrays.append(a);
    }
  }
  for (TextColumn& t : text_columns) cells[t.column] = t.codes.data();
  std::vector<FaultRow> faults;
  bool stopped = false;
  {
    const py::gil_scoped_release free;
    // Ctrl-C (and any other signal Python handles) stops a long table.
    const auto interrupted = [] {
      const py::gil_scoped_acquire hold;
      return PyErr_CheckSignals() != 0;
    };
    if (b.rows > 0) faults = RunRows(b, cells, text_columns, threads, interrupted, &stopped);
  }
  if (stopped) throw py::error_already_set();
  py::list fault_list;
  for (FaultRow& f : faults) fault_list.append(py::make_tuple(f.row, f.message));
  return py::make_tuple(arrays, fault_list);
}

py::tuple Run(bool solve, bool keep_going, bool metric, int threads, const std::vector<py::ssize_t>& shape,
              const py::list& numbers, const py::list& flags, const std::vector<int>& order) {
  std::vector<py::array> keep;
  Batch b;
  return RunBatch(b, keep, Columns(solve, metric), solve, keep_going, metric, threads, shape, numbers, flags, order);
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
                  const std::vector<int>& order, const py::list& shots, const py::list& choices,
                  const std::vector<std::vector<double>>& published) {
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
    if (b.shots[r].data) b.given_shots.push_back(r);
  }
  return RunBatch(b, keep, ShotColumns(call.mode, solve, metric), solve, keep_going, metric, threads, shape, numbers,
                  flags, order);
}

py::list ColumnDicts(const std::vector<ColumnInfo>& columns) {
  py::list out;
  for (const ColumnInfo& c : columns) {
    py::dict d;
    d["name"] = c.name;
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
                       bool metric) {
  if (numbers.size() != kInputCount || flags.size() != kFlagCount)
    throw py::value_error("report: wrong number of inputs");
  RowInputs in;
  in.metric = metric;
  for (int i = 0; i < kInputCount; ++i) {
    SetInput(in, i, numbers[i] ? *numbers[i] : std::numeric_limits<double>::quiet_NaN());
  }
  for (int f = 0; f < kFlagCount; ++f) in.flag[f] = flags[f];
  return in;
}

std::string Report(const std::vector<std::optional<double>>& numbers, const std::vector<bool>& flags,
                   const std::vector<int>& order, bool metric) {
  const RowInputs in = ScalarInputs(numbers, flags, metric);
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
        py::arg("shape"), py::arg("numbers"), py::arg("flags"), py::arg("order"), "Works out the rows of a batch.");
  m.def("run_shot", &RunShot, py::arg("mode"), py::arg("solve_plate"), py::arg("keep_going"), py::arg("metric"),
        py::arg("threads"), py::arg("shape"), py::arg("numbers"), py::arg("flags"), py::arg("order"),
        py::arg("shots"), py::arg("choices"), py::arg("published"), "Works out the rows of a batch with a gun.");
  m.def("shot_inputs", &ShotInputList, "The gun's and the target's inputs, then the choices.");
  m.def("shot_columns", &ShotColumnList, py::arg("mode"), py::arg("solve_plate"), py::arg("metric"),
        "The output columns of a table with a gun.");
  m.def("report", &Report, py::arg("numbers"), py::arg("flags"), py::arg("order"), py::arg("metric"),
        "The report text of one run.");
  m.def("cell_values", &CellValues, py::arg("x"), py::arg("places"),
        "Singles as a table cell with the places shows them (NaN for an empty cell).");
  m.def("option_text", &OptionText, py::arg("x"), py::arg("wide"),
        "A value as it is written into nbl-table's options.");
  m.attr("fault_verdict") = static_cast<int>(FaultVerdictCode());
}
