// nbl-table as a whole: the command line in, the table, the help or the
// column list out, and the exit status.
#include "table/run.h"

#include <algorithm>
#include <cstdint>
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

// An --impacts file, or standard input for "-".
std::string ReadImpactsFile(const std::string& path) {
  std::string text;
  const int error = path == "-" ? console::ReadAllOrError(STDIN_FILENO, text) : console::ReadFileOrError(path, text);
  if (error != 0) {
    throw TableError{"--impacts " + (path == "-" ? std::string("-") : Shown(path)) + ": " + console::ErrorText(error)};
  }
  return text;
}

}  // namespace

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
  Progress progress(err, options.progress, options.now);
  std::uint64_t faults = 0, rows = 0;
  try {
    const Request r = ParseArguments(args, options.read ? options.read : FileReader(ReadImpactsFile));
    if (r.help) {
      out.Write(HelpText());
    } else if (r.version) {
      out.Write(std::string("nbl-table ") + NBL_VERSION + "\n");
    } else if (r.list_columns) {
      out.Write(ColumnList(r.units, r.format_given ? r.format : Format::Text));
    } else {
      // No more threads than rows: a short table starts no idle workers.
      const unsigned jobs =
          static_cast<unsigned>(std::min<std::uint64_t>(JobsFor(r.jobs), std::max<std::uint64_t>(RowCount(r), 1)));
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
  } catch (const console::OutputClosed&) {
    progress.Finish();
    return kOutputClosed;
  } catch (const console::SpoolFailed& e) {
    progress.Finish();
    err.Write("nbl-table: the rows of the text table cannot be kept in a temporary file in " + e.folder + ": " +
              console::ErrorText(e.error) + "\n");
    return 1;
  } catch (const console::OutputFailed& e) {
    progress.Finish();
    err.Write("nbl-table: the output cannot be written: " +
              (e.error == 0 ? std::string("the output failed") : console::ErrorText(e.error)) + "\n");
    return 1;
  }
  progress.Finish();
  if (faults > 0) {
    err.Write("nbl-table: " + std::to_string(faults) + " of " + std::to_string(rows) + (rows == 1 ? " row" : " rows") +
              (faults == 1 ? " is a fault" : " are faults") + ", written with the message in the fault column\n");
  }
  return 0;
}

}  // namespace nbl::table
