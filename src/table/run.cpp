// nbl-table as a whole: the command line in, the table, the help or the
// column list out, and the exit status.
#include "table/run.h"

#include <new>
#include <unistd.h>

#include "console/console.h"
#include "console/file_input.h"
#include "console/file_output.h"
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

int RunTable(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  StreamOutput o(out);
  return RunTable(args, o, err);
}

namespace {

// An --impacts file, or standard input for "-", to be read in blocks.
std::shared_ptr<console::InputFile> OpenImpactsFile(const std::string& path) {
  if (path == "-") return console::InputFile::OfDescriptor(STDIN_FILENO);
  try {
    return console::InputFile::Open(path);
  } catch (const console::InputError& e) {
    throw TableError{"--impacts " + Shown(path) + ": " + console::ErrorText(e.error)};
  }
}

}  // namespace

int RunTable(const std::vector<std::string>& args, Output& out, std::ostream& err, const RunOptions& options) {
  Progress progress(err, options.progress, options.now);
  std::uint64_t faults = 0, rows = 0;
  try {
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
      const unsigned jobs = JobsFor(r.jobs);
      // The impacts are read and checked first; a faulty row is told after
      // the columns are.
      std::optional<input::Fault> row_fault;
      if (r.impacts) {
        bool started = false;
        row_fault = ScanImpacts(r, jobs, [&](std::uint64_t done, std::uint64_t total) {
          if (!started) progress.Start("read", total, "MiB", std::uint64_t{1} << 20);
          started = true;
          progress.Update(done);
        });
        progress.Finish();
      }
      const std::vector<Column> columns = OutputColumns(r);
      if (row_fault) throw *row_fault;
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
      faults = WriteTable(r, columns, jobs, out, progress);
    }
  } catch (const TableError& e) {
    progress.Finish();
    err << "nbl-table: " << e.message << "\n";
    return 2;
  } catch (const input::Fault& f) {
    progress.Finish();
    err << "nbl-table: " << FaultText(f) << "\n";
    return 2;
  } catch (const std::bad_alloc&) {
    progress.Finish();
    err << "nbl-table: out of memory\n";
    return 2;
  } catch (const console::OutputClosed&) {
    progress.Finish();
    return kOutputClosed;
  } catch (const console::OutputFailed& e) {
    progress.Finish();
    err << "nbl-table: the output cannot be written: "
        << (e.error == 0 ? std::string("the output failed") : console::ErrorText(e.error)) << "\n";
    return 1;
  }
  progress.Finish();
  if (faults > 0) {
    err << "nbl-table: " << faults << " of " << rows << (rows == 1 ? " row" : " rows")
        << (faults == 1 ? " is a fault" : " are faults") << ", written with the message in the fault column\n";
  }
  return 0;
}

}  // namespace nbl::table
