// Records of a workspace that keep their size in word 0: the diffusion
// data that a database retrieval adds to the REZ workspace and the records
// of the diffusion workspace are taken and released through these.
#include "database/sized_records.hpp"

#include <string>

#include "support/error_state.hpp"
#include "support/fatal_stop.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

// A record of n words at l lies inside the workspace and carries n in its
// word 0. Anything else is a broken tree: error 1234 and the fatal stop,
// and nothing is released.
bool release_record(i64 l, i64 n, Ws iw) {
  const bool fits = l > 2 && n >= 2 && l <= iw[freelist::kWorkspaceSize] - n + 1;
  if (fits && iw[l] == n) {
    wrels(l, n, iw);
    return !error_pending();
  }
  std::string line = "INCORRECT SIZE OF RECORD ";
  line += std::to_string(l);
  line += ' ';
  line += std::to_string(n);
  st1err(1234, "DRELS", line);
  dstop(" FATAL ERROR IN DRELS");
  return false;
}

void dtake(i64& l, i64 n, Ws iw) {
  const i64 asked = l;
  const i64 first_before = iw[freelist::kFirstArea];
  const i64 size_before = iw[freelist::kWorkspaceSize];
  wtake(l, n, iw);
  i64 code = 0;
  if (sg1err(code)) {
    reserr();
    const i64 unit = output_unit();
    wlist(iw);
    write_list(unit, {" DTAKE a:", asked, n, l, n});
    write_list(unit, {" DTAKE b:", first_before, size_before, iw[freelist::kFirstArea],
                      iw[freelist::kWorkspaceSize]});
    l = 0;
    dstop(" FATAL ERROR IN DTAKE");
    return;
  }
  iw[l] = n;
}

void drels(i64 l, i64 n, Ws iw) { release_record(l, n, iw); }

void delrec(i64& l, i64 n, i64 k, Ws iw) {
  i64 current = l;
  if (current == 0) return;
  if (k >= 0) {
    // A chain longer than the workspace has words is a loop.
    for (i64 guard = iw[freelist::kWorkspaceSize]; iw[current + k] != 0 && guard > 0; --guard) {
      const i64 next = iw[current + k];
      if (!release_record(current, n, iw)) {
        l = current;
        return;
      }
      current = next;
    }
  }
  if (!release_record(current, n, iw)) {
    l = current;
    return;
  }
  l = 0;
}

}  // namespace vn
