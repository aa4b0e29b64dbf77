// nbl-table: tables of ballistic limits and outcomes over sweeps of the
// inputs, by the model and the entry rules of the interactive nbl.
#include <iostream>
#include <string>
#include <vector>

#include "table/output.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int status = nbl::table::RunTable(args, std::cout, std::cerr);
  std::cout.flush();
  if (!std::cout) return status == 0 ? 1 : status;
  return status;
}
