// nbl-table: tables of ballistic limits and outcomes over sweeps of the
// inputs, by the model and the entry rules of the interactive nbl.
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "table/output.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  nbl::table::FileOutput out(STDOUT_FILENO);
  nbl::table::RunOptions options;
  return nbl::table::RunTable(args, out, std::cerr, options);
}
