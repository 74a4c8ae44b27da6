// Start-up of the precipitation module for a host: the workspace, the
// allocation of a set-up, its defaults, the error record as the host reads
// it, and the live readers of a run.
#include <algorithm>
#include <vector>

#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/results.hpp"
#include "precipitation/core/simulation_defaults.hpp"
#include "precipitation/core/workspace_setup.hpp"
#include "precipitation/host/host.hpp"
#include "precipitation/host/host_checks.hpp"
#include "support/packed_text.hpp"
#include "support/units.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"

namespace vn {

using namespace precipitation_host;

namespace {
constexpr std::size_t kErrorWidth = 80;
constexpr std::size_t kFileNameWidth = 256;
// The workspace manager's code for a take that found no room.
constexpr i64 kNoSpaceCode = 1006;

// Whether the allocation built every record of the set-up: no error left
// pending and all NPREC precipitate records chained (a precipitate record
// that did not fit is reported and left out). A set-up short of records is
// recorded as a module error, the workspace manager's own when it left
// one pending.
bool complete_set_up(i64 root, i64 nprec, Ws w) {
  i64 code = 0;
  std::string name(6, ' ');
  std::string message(80, ' ');
  if (sg3err(code, name, message)) {
    tkserr(trim_blanks(message), code);
    return false;
  }
  const i64 time_record = root > 0 ? RootView(w, root)[proot::kStartTime] : 0;
  if (time_record <= 0 ||
      chain<PrecipitateRecord>(w, RootView(w, root)[proot::kFirstPrecipitate]).count() != nprec) {
    tkserr("NO SPACE AVAILABLE", kNoSpaceCode);
    return false;
  }
  return true;
}
}  // namespace

i64 ftinit() {
  const Ws w = workspace();
  iniwst(w);
  // No root record until a set-up is allocated.
  w[kRootWord] = 0;
  tkapid.root() = 0;
  setabort(0);
  i64 code = 0;
  if (!tkcer2(code)) {
    tkapid.workspace_initiated() = 1;
    tkapid.structures_initiated() = 1;
  }
  return result();
}

i64 ftsuda(i64 nprec, const i64* classes, i64 nel) {
  if (nprec <= 0) {
    tkserr("NO PRECIPITATE SEEMS TO BE SELECTED", 4);
  } else if (nel <= 0) {
    tkserr("NO ELEMENT SEEMS TO BE SELECTED", 7);
  } else if (nprec > kMaxHostPrecipitates) {
    tkserr("WRONG NUMBER OF PRECIPITATES", 5);
  } else if (nel > kMaxHostElements) {
    tkserr("TOO MANY COMPONENTS", 8);
  } else if (tkapid.workspace_initiated() != 1) {
    tkserr("WORKSPACE NOT INITIATED", 1);
  } else {
    // One placeholder size class per precipitate.
    const Ws w = workspace();
    const i64 before = w[kRootWord];
    const std::vector<i64> placeholders(static_cast<std::size_t>(nprec), 1);
    i64 at = 0;
    alldat2(at, nprec, classes, placeholders.data(), nel, w);
    if (!complete_set_up(at, nprec, w)) {
      // A set-up that did not fit is never worked on: the host is told,
      // and the set-up allocated before (if any) stays the current one.
      w[kRootWord] = before;
      tkapid.root() = before;
    } else {
      tkapid.root() = at;
      i64 code = 0;
      if (!tkcer2(code)) tkapid.structures_initiated() = 1;
    }
  }
  return result();
}

i64 ftsdef() {
  if (ready()) setdef(root(), rova3(), scratch(), rez(), workspace());
  return result();
}

i64 ftrerr() {
  tkrerr();
  return 0;
}

i64 ftcerr(std::string& message, i64& code) {
  std::string stored(kErrorWidth, ' ');
  tkcerr(stored, code);
  std::string_view text = trim_blanks(stored);
  if (text.empty()) text = " ";
  std::string full = concat({text, std::string_view("\0", 1)});
  full.resize(kErrorWidth, ' ');
  // The host's buffer is written to its own length, never past it.
  const std::size_t n = std::min(message.size(), full.size());
  std::copy_n(full.begin(), n, message.begin());
  std::fill(message.begin() + static_cast<std::ptrdiff_t>(n), message.end(), ' ');
  return code;
}

i64 ftrmes(std::array<std::string, kMessageSlots>& messages, i64& count) {
  rmessc(messages, count);
  return 0;
}

i64 ftgtim(double& time) {
  time = tkguipipe.time.load();
  return 0;
}

i64 ftsabor(i64 flag) {
  setabort(flag);
  return 0;
}

i64 ftspath(std::string_view path) {
  tkipath(until_nul(path));
  return result();
}

void tksetf(i64, i64 type_code, i64, std::string_view name, i64, i64, i64 extension, i64, i64) {
  tkwfil.unit = sgteio.list();
  sgteio.list() += 1;
  tkwfil.type_code = type_code;
  const std::string ext(trim_blanks(loadc(8, &extension)));
  const std::string_view bare = trim_blanks(name);
  tkwio.result_file = fixed_width(concat({bare, ".", ext}), kFileNameWidth);
  tkwio.series_base = fixed_width(bare, kFileNameWidth);
  tkwio.prefix.assign(kFileNameWidth, ' ');
  tkwio.opened.assign(kFileNameWidth, ' ');
}

}  // namespace vn
