// nbl-table as a whole: the command line in, the table, the help or the
// column list out, and the exit status.
#include "table/run.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <unistd.h>

#include "console/console.h"
#include "console/file_input.h"
#include "console/file_output.h"
#include "console/spool.h"
#include "input/faults.h"
#include "table/blocks.h"
#include "table/columns.h"
#include "table/fault_text.h"
#include "table/help.h"
#include "table/impacts.h"
#include "table/progress.h"
#include "table/rows.h"
#include "table/writers.h"

namespace nbl::table {

namespace {

// Messages to a stream (tests, the web page's module), as standard error
// takes them: a stream that fails is let go.
class StreamMessages final : public Output {
 public:
  explicit StreamMessages(std::ostream& err) : err_(err) {}
  void Write(std::string_view bytes) override { err_.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); }

 private:
  std::ostream& err_;
};

// An --impacts file, or standard input for "-", to be read in blocks.
std::shared_ptr<console::InputFile> OpenImpactsFile(const std::string& path) {
  // The name is compared before the file system is asked, so a file really called "-" has to be
  // given as "./-".
  if (path == "-") return console::InputFile::OfDescriptor(STDIN_FILENO);
  try {
    return console::InputFile::Open(path);
  } catch (const console::InputError& e) {
    // The console layer's error becomes a TableError here, so that RunTable's first handler prints
    // it as a fault in the call, with status 2.
    throw TableError{"--impacts " + Shown(path) + ": " + console::ErrorText(e.error)};
  }
}

}  // namespace

// Wraps both streams and goes on to the Output overload below, with the default options. The
// wrappers hold references and live just for this call.
int RunTable(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  StreamOutput o(out);
  StreamMessages e(err);
  return RunTable(args, o, e);
}

int RunTable(const std::vector<std::string>& args, Output& out, std::ostream& err, const RunOptions& options) {
  StreamMessages e(err);
  return RunTable(args, out, e, options);
}

int RunTable(const std::vector<std::string>& args, Output& out, Output& err, const RunOptions& options) {
  // Declared outside the try, so that every handler can finish the progress before its message:
  // both are written to err.
  Progress progress(err, options.progress, options.now);
  // These stay 0 for the help, the version and the column list, which keeps the fault summary at
  // the end quiet for them.
  std::uint64_t faults = 0, rows = 0;
  try {
    // With a reader in the options, "-" has no special meaning here: it is passed to the reader
    // like any other path. The lambda refers to options, which outlives this call.
    const FileOpener open = options.read ? FileOpener([&](const std::string& path) {
      return std::shared_ptr<console::InputFile>(console::InputFile::OfText(options.read(path)));
    })
                                         : FileOpener(OpenImpactsFile);
    Request r = ParseArguments(args, open);
    if (r.help) {
      out.Write(HelpText());
    } else if (r.version) {
      out.Write(std::string("nbl-table ") + NBL_VERSION + "\n");
    } else if (r.list_columns) {
      out.Write(ColumnList(r.units, r.format_given ? r.format : Format::Text));
    } else {
      const unsigned threads = JobsFor(r.jobs);
      // The impacts are read and checked first; a faulty row is told after
      // the columns are.
      std::optional<input::Fault> row_fault;
      if (r.impacts) {
        bool started = false;
        row_fault = ScanImpacts(r, threads, [&](std::uint64_t done, std::uint64_t total) {
          // The total is known first when the callback runs, so the progress starts there and not
          // before the scan. The scan counts bytes; the last argument, 2 to the 20th or 1048576,
          // is the number of them in a MiB.
          if (!started) progress.Start("read", total, "MiB", std::uint64_t{1} << 20);
          started = true;
          progress.Update(done);
        });
        progress.Finish();
      }
      // No more threads than rows: a short table starts no idle workers.
      const unsigned jobs =
          static_cast<unsigned>(std::min<std::uint64_t>(threads, std::max<std::uint64_t>(RowCount(r), 1)));
      const std::vector<Column> columns = OutputColumns(r);
      // Thrown before WriteTable is reached, so a faulty impact leaves out untouched and ends with
      // status 2.
      if (row_fault) throw *row_fault;
      // The rows are checked in a pass of their own, so that a fault is thrown before the table is
      // begun. Impacts have had their scan above, and with keep_going the pass is skipped.
      if (!r.keep_going && !r.impacts) {
        bool started = false;
        CheckRows(r, jobs, [&](std::uint64_t done, std::uint64_t total) {
          if (!started) progress.Start("checked", total);
          started = true;
          progress.Update(done);
        });
        progress.Finish();
      }
      rows = RowCount(r);
      faults = WriteTable(r, columns, jobs, out, progress, options.kept_in_memory);
    }
  } catch (const TableError& e) {
    progress.Finish();
    err.Write("nbl-table: " + e.message + "\n");
    return 2;
  } catch (const input::Fault& f) {
    progress.Finish();
    err.Write("nbl-table: " + FaultText(f) + "\n");
    return 2;
  } catch (const std::bad_alloc&) {
    progress.Finish();
    err.Write("nbl-table: out of memory\n");
    return 2;
  } catch (const console::OutputClosed&) {
    progress.Finish();
    // No message here, unlike the other handlers: the status alone tells it, 128 plus 13, the
    // number of SIGPIPE.
    return kOutputClosed;
  } catch (const console::SpoolFailed& e) {
    progress.Finish();
    err.Write("nbl-table: the rows of the text table cannot be kept in a temporary file in " + e.folder + ": " +
              console::ErrorText(e.error) + "\n");
    return 1;
  } catch (const console::OutputFailed& e) {
    progress.Finish();
    // An error of 0 means there is no system error number to put into words, so a general text
    // stands in for it.
    err.Write("nbl-table: the output cannot be written: " +
              (e.error == 0 ? std::string("the output failed") : console::ErrorText(e.error)) + "\n");
    return 1;
  }
  progress.Finish();
  // Faults written into the table leave the status at 0. The line reads "1 of 1 row is a fault" or
  // "2 of 10 rows are faults": the first word follows the count of rows, the verb the count of
  // faults.
  if (faults > 0) {
    err.Write("nbl-table: " + std::to_string(faults) + " of " + std::to_string(rows) + (rows == 1 ? " row" : " rows") +
              (faults == 1 ? " is a fault" : " are faults") + ", written with the message in the fault column\n");
  }
  return 0;
}

}  // namespace nbl::table
