// libFuzzer target: one whole program session on the scripted console, with
// the fuzz input as its keys, ending at the end of the input. Aborts (and so
// leaves the input behind) on a printed infinity or NaN, on a run state that
// the entry rules cannot leave after a pass, or on a session that does not end
// within its keys; AddressSanitizer and UndefinedBehaviorSanitizer catch the
// rest.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "support/session_checks.h"

namespace {

// Inputs longer than this are not tried (run.sh passes -max_len too): a few
// dozen run passes are plenty, and longer ones only slow the campaign.
constexpr std::size_t kMaxKeys = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxKeys) return -1;  // not added to the corpus
  const std::string_view keys(reinterpret_cast<const char*>(data), size);
  const nbl::check::SessionResult r = nbl::check::RunCheckedKeys(keys);
  if (!r.breach.empty()) {
    std::fprintf(stderr, "==nbl session check== %s\n", r.breach.c_str());
    std::abort();
  }
  return 0;
}
