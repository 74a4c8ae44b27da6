#include "zuvo/stepmap/mapping_node_services.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/composition_set_comparison.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"

namespace vn {

namespace {

// Room for the default constitution of one composition set.
constexpr i64 kDefaultFractions = 100;

// Phase codes the debugging lists write, and how many to a line.
constexpr std::size_t kListedPhases = 40;
constexpr std::size_t kCodesPerLine = 20;
// Driving forces that tell a put-aside set stable or clearly unstable, and
// the largest change between two iterations of a settled trial.
constexpr double kForceMargin = 0.01;

// Answer of gsscsx when the two sets hold the same constitution.
constexpr i64 kSameConstitution = 2;

// True when the two sets of the phase hold the same constitution. An
// error of the comparison is left set and counts as different.
bool same_constitution(i64 phase, i64 a, i64 b, Ws g) {
  i64 s = a;
  i64 t = b;
  i64 result = 0;
  gsscsx(phase, s, t, result, g);
  return !error_pending() && result == kSameConstitution;
}

// One pair of sets of a phase: a set whose status is 0 or below gets its
// default constitution when the pair is inactive (a negative status, and
// `inactive_counts`) or when the two coincide.
void reset_pair(i64 a, i64 b, bool inactive_counts, i64& flag, Ws w, Ws g) {
  const i64 sa = w[a + zpw::kStatus];
  const i64 sb = w[b + zpw::kStatus];
  const bool inactive = sa < 0 || sb < 0;
  bool reset = inactive_counts && inactive;
  if (!reset && (!inactive || !inactive_counts)) {
    reset = same_constitution(w[a + zpw::kPhase], w[a + zpw::kSet], w[b + zpw::kSet], g);
  }
  if (error_pending() || !reset) return;
  for (const i64 r : {a, b}) {
    if (w[r + zpw::kStatus] > 0) continue;
    qgdyf(r, w, g);
    if (error_pending()) return;
    flag = 2;
  }
}

// The records of one phase, in list order (set 1 first), from record
// `first`; `next` becomes the first record of the following phase.
std::vector<i64> records_of_phase(i64 first, i64& next, Ws w) {
  std::vector<i64> records;
  const i64 phase = w[first + zpw::kPhase];
  i64 r = first;
  for (; r > 0 && w[r + zpw::kPhase] == phase; r = w[r]) {
    const i64 status = w[r + zpw::kStatus];
    if (status < kStatusSuspended && status != kStatusPutAside) continue;
    records.push_back(r);
  }
  next = r;
  return records;
}

// Walks the stored phase entries of start point s and counts the entries
// that match the line arriving at the node; true when two match.
bool start_point_matches(i64 s, i64 lpfix, i64 lpx, bool match_sets, Ws w) {
  const i64 fix_phase = lpfix > 0 ? w[lpfix + zpw::kPhase] : 0;
  const i64 fix_set = lpfix > 0 ? w[lpfix + zpw::kSet] : 0;
  const i64 x = std::llabs(lpx);
  const i64 x_phase = x > 0 ? w[x + zpw::kPhase] : 0;
  const i64 x_set = x > 0 ? w[x + zpw::kSet] : 0;
  auto same = [&](i64 e, i64 phase, i64 set) {
    return rword(w, e, sphase::kPhase) == phase && (!match_sets || rword(w, e, sphase::kSet) == set);
  };
  i64 matches = 0;
  for (const i64 e : chain<StoredPhaseRecord>(w, rword(w, s, stored::kFirstPhase))) {
    const i64 status = rword(w, e, sphase::kStatus);
    if (status < 0) continue;
    if (status == 3) {
      if (!same(e, fix_phase, fix_set)) return false;
    } else {
      const double force = loadr1(rword(w, e, sphase::kDrivingForce));
      const double amount = loadr1(rword(w, e, sphase::kAmount));
      if (std::fabs(force) >= 1e-7 || amount != 0.0) continue;
      if (!same(e, x_phase, x_set)) return false;
      if (lpx > 0 && status == 1) return false;
      if (lpx < 0 && status == 0) return false;
    }
    if (++matches == 2) return true;
  }
  return false;
}

void delete_node_start_point(i64& node, i64 lpfix, i64 lpx, bool match_sets, Ws w) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const i64 head = w[eq + eqw::kStoreSlot];
  if (head <= 0) return;
  // `link` is the word that points to the start point examined, so that
  // the one found can be unlinked.
  i64 link = head + savedh::first(3) - 1;
  for (i64 s = w[link]; s > 0; link = s + stored::kNext - 1, s = w[link]) {
    if (rword(w, s, stored::kNode) != node) continue;
    if (!start_point_matches(s, lpfix, lpx, match_sets, w)) continue;
    qsdele(link, w);
    return;
  }
  node = kNoStartPointOfNode;
}

// " QBLSP: ", the head text, and the phase codes of the current equilibrium
// on the error unit (the standard error of a console session).
void list_phases(std::string_view head, Ws w) {
  const i64 unit = allbl2.default_error;
  unit_write_line(unit, concat({" QBLSP: ", head}));
  const i64 eq = iqpreq(w);
  if (eq == 0) {
    reserr();
    return;
  }
  std::vector<i64> codes;
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    if (codes.size() >= kListedPhases) break;
    if (w[r + zpw::kStatus] > 0) codes.push_back(10 * w[r + zpw::kPhase] + w[r + zpw::kSet]);
  }
  std::string line;
  for (std::size_t k = 0; k < codes.size(); ++k) {
    line += fmt_i(codes[k], 5);
    if ((k + 1) % kCodesPerLine == 0 || k + 1 == codes.size()) {
      unit_write_line(unit, line);
      line.clear();
    }
  }
}

void write_extrapolation(std::string_view kind, i64 loc, Ws w, Ws g) {
  std::string name;
  qbphn1(w[loc + zpw::kPhase], w[loc + zpw::kSet], name, g);
  output_line(concat({" ", kind, " EXTRAPOLATION FOR ", fixed_width(name, 26), ", TERMINATING."}));
}

enum class Trial { Restore, Entered, Metastable };

// The trial of qbrsph for the put-aside set at loc, whose constitution has
// been saved in mapsl.
Trial try_put_aside_set(i64& res, i64 leq, i64 loc, Ws w, Ws g) {
  w[loc + zpw::kStatus] = -1;
  qgdyf(loc, w, g);
  if (error_pending()) return Trial::Restore;
  i64 add = 0;
  i64 remove = 0;
  for (int k = 1; k <= 3; ++k) {
    const bool ok = full_iteration(leq, add, remove, w, g);
    if (!ok && k == 3) return Trial::Restore;
    reserr();
  }
  if (add > 0 || remove > 0) {
    write_extrapolation("UNSTABLE", loc, w, g);
    res = 2;
    return Trial::Restore;
  }
  const double d1 = loadr(loc + zpw::kDrivingForce, w);
  if (!full_iteration(leq, add, remove, w, g)) return Trial::Restore;
  const double d2 = loadr(loc + zpw::kDrivingForce, w);
  if (std::fabs(d2 - d1) > kForceMargin) return Trial::Restore;
  if (d2 > kForceMargin) {
    write_extrapolation("METASTABLE", loc, w, g);
    res = 2;
    w[loc + zpw::kStatus] = 0;
    return Trial::Metastable;
  }
  if (d2 < -kForceMargin) {
    w[loc + zpw::kStatus] = 0;
    return Trial::Entered;
  }
  return Trial::Restore;
}

}  // namespace

bool full_iteration(i64 leq, i64& add, i64& remove, Ws w, Ws g) {
  w[leq + eqw::kIterations] = 0;
  i64 counter = 0;
  i64 flag = 1;
  add = -17;
  remove = 0;
  qthiss(1, counter, flag, add, remove, w, g);
  return !error_pending();
}

void qbstlj(i64& flag) { flag = 1; }

void qgdyf(i64 loc, Ws w, Ws g) {
  // Sized from the phase, so that no phase's fractions run past the array.
  i64 ndim = 0;
  i64 nsub = 0;
  i64 mdim = 0;
  qphdim(w[loc + zpw::kPhase], ndim, nsub, mdim, g);
  if (error_pending()) return;
  std::vector<double> y(static_cast<std::size_t>(std::max<i64>(ndim, kDefaultFractions)), 0.0);
  i64 set = w[loc + zpw::kSet];
  gsdyf(w[loc + zpw::kPhase], set, y.data(), g);
  if (error_pending()) return;
  qtrany_normalize(loc, w, g);
}

void qbrtph(i64 leq, i64& flag, Ws w, Ws g) {
  i64 r = w[leq + eqw::kPhases];
  while (r > 0 && !error_pending()) {
    i64 next = 0;
    const std::vector<i64> sets = records_of_phase(r, next, w);
    r = next;
    if (sets.size() < 2) continue;
    reset_pair(sets[0], sets[1], true, flag, w, g);
    for (std::size_t k = 2; k < sets.size() && !error_pending(); ++k) {
      reset_pair(sets[0], sets[k], true, flag, w, g);
      if (!error_pending()) reset_pair(sets[1], sets[k], false, flag, w, g);
    }
  }
}

void qbscme(i64 /*mode*/, i64* newphl, Ws /*store*/, Ws /*w*/, Ws /*g*/) {
  NewPhaseListView(newphl).clear();
  st2err(kNoGlobalTestAtNodes, "QBSCME", "NO GLOBAL TEST AT NODES");
}

void qbdex(i64& node, i64 lpfix, i64 lpx, Ws w) { delete_node_start_point(node, lpfix, lpx, true, w); }

void qbdex1(i64& node, i64 lpfix, i64 lpx, Ws w) {
  delete_node_start_point(node, lpfix, lpx, false, w);
}

void qbsdw(double /*x*/, i64 j, Ws /*w*/, Ws store) { rword(store, j, region::kSuspended) = 1; }

void qblsp(std::string_view tag, Ws w) { list_phases(tag, w); }

void qblsp2(std::string_view tag, i64 i1, i64 i2, i64 i3, Ws w) {
  list_phases(concat({tag, fmt_i(i1, 5), fmt_i(i2, 5), fmt_i(i3, 5)}), w);
}

void qbrsph(i64& res, i64 leq, Ws w, Ws g) {
  res = 1;
  if (leq <= 0) return;
  for (const i64 loc : chain(w, w[leq + eqw::kPhases])) {
    if (w[loc + zpw::kStatus] != kStatusPutAside) continue;
    mapsl.phase = w[loc + zpw::kPhase];
    mapsl.set = w[loc + zpw::kSet];
    gsphs(mapsl.phase, mapsl.set, mapsl.nsub, mapsl.counts, mapsl.species, mapsl.fractions, mapsl.sites,
          mapsl.sums, g);
    if (error_pending()) {
      reserr();
      return;
    }
    const Trial trial = try_put_aside_set(res, leq, loc, w, g);
    if (trial == Trial::Entered) continue;
    if (trial == Trial::Metastable) return;
    // The set as it was: put aside, with its own constitution.
    reserr();
    i64 set = mapsl.set;
    gspyf(mapsl.phase, set, mapsl.fractions, g);
    if (!error_pending()) qtrany(loc, w, g);
    reserr();
    w[loc + zpw::kStatus] = kStatusPutAside;
    return;
  }
}

}  // namespace vn
