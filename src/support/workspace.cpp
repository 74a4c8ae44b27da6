#include "support/workspace.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/record_chain.hpp"
#include "support/units.hpp"

namespace vn {

// Free-list layout (wfree): word 1 of the workspace is the link to the
// first free area, word 2 the size N. A free area at k holds the link to
// the next area in word k and its size in words in word k+1.
namespace {

i64& link(Ws w, i64 k) { return w[k]; }
i64& size(Ws w, i64 k) { return w[k + freelist::kAreaSize]; }

}  // namespace

void winit(i64 n, i64 h, Ws w) {
  if (h < 0) {
    st1err(1001, "WINIT", "ATTEMPT TO RESERVE ONE WORD OR LESS");
    return;
  }
  if (n < h + 100) {
    st1err(1002, "WINIT", "TOO SMALL WORKSPACE");
    return;
  }
  w[freelist::kWorkspaceSize] = n;
  w[freelist::kFirstArea] = h + 3;
  for (i64 k = 3; k <= h + 3; ++k) w[k] = 0;
  w[h + 3 + freelist::kAreaSize] = n - h - 4;  // one free area from word H+3 to word N-2
}

void wtake(i64& index, i64 n, Ws w) {
  if (n < 2) {
    st1err(1001, "WTAKE", "ATTEMPT TO RESERVE ONE WORD OR LESS");
    return;
  }
  // `prev` is the word holding the link to k: word 1 for the first area.
  i64 prev = 1;
  for (;;) {
    const i64 k = w[prev];
    if (k <= 0) {
      st2err(1006, "WTAKE", "NO SPACE AVAILABLE ");
      return;
    }
    // Free areas stand in increasing order; a link that does not go
    // forward would make the search go round for ever.
    if (k >= w[2] || (prev != 1 && k <= prev)) {
      st1err(1007, "WTAKE", "FREE WORKSPACE DESTROYED");
      return;
    }
    const i64 d = size(w, k) - n;
    if (d < 0 || d == 1) {  // too small, or a one-word remainder
      prev = k;
      continue;
    }
    const i64 next = link(w, k);
    if (d == 0 && next > 0) {
      w[prev] = next;
    } else {
      // Split; a used-up last area leaves a node of size 0 behind it in the
      // two words kept free at the end of the workspace.
      w[k + n] = next;
      w[k + n + 1] = d;
      w[prev] = k + n;
    }
    std::memset(w.at(k), 0, static_cast<std::size_t>(n) * sizeof(i64));
    index = k;
    return;
  }
}

void wtrest(i64& index, i64& n, Ws w) {
  i64 k = w[1];
  while (k > 0 && link(w, k) > 0) {
    if (link(w, k) <= k || link(w, k) >= w[2]) {
      st1err(1007, "WTREST", "FREE WORKSPACE DESTROYED");
      return;
    }
    k = link(w, k);
  }
  n = k > 0 ? size(w, k) : 0;
  wtake(index, n, w);
}

void wrels(i64 i, i64 n, Ws w) {
  if (i < 3 || i >= w[2] || n < 2 || n >= w[2]) {
    st1err(1008, "WRELS", "ATTEMPT TO RELEASE AN ILLEGAL AREA");
    return;
  }
  i64 p = 1;  // 1 stands for the header's link word
  i64 k = w[1];
  while (k > 0 && k < i) {
    p = k;
    k = link(w, k);
    if (k > 0 && k <= p) {
      st1err(1007, "WRELS", "FREE WORKSPACE DESTROYED");
      return;
    }
  }
  if (k <= 0) {
    st1err(1009, "WRELS", "RELEASED AREA INSIDE FREE AREAS");
    return;
  }
  // Check the area before and the area after before changing anything, so
  // that a refused release leaves the free list intact.
  const bool merge_before = p != 1 && p + size(w, p) == i;
  if (p != 1 && p + size(w, p) > i) {
    st1err(1009, "WRELS", "RELEASED AREA INSIDE FREE AREAS");
    return;
  }
  if (i + n > k) {
    st1err(1009, "WRELS", "RELEASED AREA INSIDE FREE AREAS");
    return;
  }
  i64 a;
  if (merge_before) {
    size(w, p) += n;
    a = p;
  } else {
    link(w, i) = k;
    size(w, i) = n;
    w[p] = i;
    a = i;
  }
  if (a + size(w, a) == k) {
    link(w, a) = link(w, k);
    size(w, a) += size(w, k);
  }
}

void wrkchk(i64& used, i64 n, Ws w) {
  if (n < 100) {
    st1err(1002, "WRKCHK", "TOO SMALL WORKSPACE");
    return;
  }
  w[2] = n;
  i64 k = w[1];
  for (;;) {
    if (k <= 2 || k >= n) {
      st1err(1003, "WRKCHK", "POINTER OUTSIDE WORKSPACE");
      return;
    }
    const i64 next = link(w, k);
    if (next == 0) {
      size(w, k) = n - k - 1;  // the last area now ends at word N-2
      used = k + 1;
      return;
    }
    if (next < k + 2) {
      st1err(1004, "WRKCHK", "FREE AREAS NOT IN INCREASING ORDER");
      return;
    }
    // Compared as a distance: a size near the largest integer would
    // overflow k + size.
    if (size(w, k) < 2 || size(w, k) > next - k) {
      st1err(1005, "WRKCHK", "TOO SMALL OR TOO BIG FREE AREA");
      return;
    }
    k = next;
  }
}

i64 highest_used_word(Ws w) {
  const i64 n = w[2];
  i64 last = 0;
  // Areas stand in increasing order behind the two list words, so the walk
  // ends within n steps even on a damaged list.
  for (const i64 k : chain(w, w[freelist::kFirstArea])) {
    if (k <= std::max<i64>(last, 2) || k >= n) return n;
    last = k;
  }
  if (last == 0 || size(w, last) < n - 1 - last) return n;
  return last + 1;
}

void wlist(Ws w) {
  const i64 out = output_unit();
  unit_write_line(out, "");
  unit_write_line(out, " MAP OF THE FREE SPACE CONTAINING" + fmt_i(w[2], 12) + " WORDS");
  i64 total = 0;
  // The walk is bounded by the workspace size so that a damaged list cannot
  // loop for ever.
  for (const i64 k : chain_at_most(w, w[1], w[2])) {
    if (k >= w[2]) break;
    unit_write_line(out, " FROM " + fmt_i(k, 12) + " ARE " + fmt_i(size(w, k), 12) +
                             " WORDS FREE");
    total += size(w, k);
  }
  unit_write_line(out, "");
  unit_write_line(out, " TOTAL NUMBER OF FREE WORDS ARE" + fmt_i(total, 12));
  unit_write_line(out, "");
}

void wpatch(std::string_view /*line*/) {
  // The list-directed record supplies the leading blank.
  write_list(output_unit(), {"PATCH COMMAND DISABLED "});
}

void wphlp() {
  const i64 out = output_unit();
  unit_write_line(out, " The PATCH command is disabled in this version: it accepts a");
  unit_write_line(out, " command line and changes nothing.");
}

// The exported copies of the inline accessors: taking their addresses makes
// the library emit them.
[[gnu::used]] void (*const kExportedStorr1)(i64&, double) = &storr1;
[[gnu::used]] double (*const kExportedLoadr1)(i64) = &loadr1;
[[gnu::used]] void (*const kExportedStorr)(i64, Ws, double) = &storr;
[[gnu::used]] double (*const kExportedLoadr)(i64, Ws) = &loadr;

void storrn(i64 n, i64* first, const double* values) {
  for (i64 k = 0; k < n; ++k) first[k] = std::bit_cast<i64>(values[k]);
}

void loadrn(i64 n, const i64* first, double* values) {
  for (i64 k = 0; k < n; ++k) values[k] = std::bit_cast<double>(first[k]);
}

}  // namespace vn
