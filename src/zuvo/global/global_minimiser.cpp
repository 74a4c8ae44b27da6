#include "zuvo/global/global_minimiser.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/gibbs/models.hpp"
#include "support/record_chain.hpp"
#include "zuvo/global/grid_build.hpp"
#include "zuvo/global/grid_storage.hpp"
#include "zuvo/global/lowest_hyperplane.hpp"
#include "zuvo/global/refinement.hpp"
#include "zuvo/global/minimiser_grid_access.hpp"
#include "zuvo/global/testing_dialogue.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"

namespace vn {

namespace {

constexpr i64 kMaxSets = 9;
constexpr i64 kExcluded = -17;
constexpr i64 kBeingRefined = -11;
constexpr i64 kGapMark = -5;
constexpr double kSamePoint = 0.001;
constexpr double kSameRefined = 0.01;
// Two stable sets of one phase whose site fractions differ by no more than
// this have met at one constitution.
constexpr double kSameSet = 1e-4;
// A stable set whose amount is below this share of the system's holds
// nothing.
constexpr double kNegligibleShare = 1e-10;

// One grid point of the solution list.
struct Entry {
  i64 phase = 0;
  i64 point = 0;
  i64 slot = 0;  // element slot: its amount is amounts[slot - 1]
};

bool option(i64 bit, Ws w) { return testb(bit, w.at(r3h::kOptions)); }

void progress(i64 message, const std::string& text, i64 event, bool list) {
  if (message <= 0) return;
  if (list) {
    write_list(output_unit(), {text});
  } else {
    output_line(text);
  }
  const std::string host = text + '\0';
  cfpmsg(&event, host.c_str(), static_cast<i64>(text.size()));
}

// Statuses -17 and -5 of the current equilibrium back to 0.
void clear_marks(Ws w) {
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0) return;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    const i64 s = w[loc + zpw::kStatus];
    if (s == kExcluded || s == kGapMark) w[loc + zpw::kStatus] = 0;
  }
}

// Statuses -17 back to 0, except on the records in `kept`.
void clear_excluded(Ws w, const std::vector<i64>& kept = {}) {
  const i64 eq = w[r3h::kCurrent];
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    if (w[loc + zpw::kStatus] == kExcluded &&
        std::find(kept.begin(), kept.end(), loc) == kept.end()) {
      w[loc + zpw::kStatus] = 0;
    }
  }
}

i64 first_record_of(i64 phase, Ws w) {
  const i64 eq = w[r3h::kCurrent];
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    if (w[loc + zpw::kPhase] == phase) return loc;
  }
  return 0;
}

double largest_difference(const std::vector<double>& a, const std::vector<double>& b, i64 n) {
  double d = 0.0;
  for (i64 i = 0; i < n; ++i) {
    d = std::max(d, std::abs(a[static_cast<std::size_t>(i)] - b[static_cast<std::size_t>(i)]));
  }
  return d;
}

// Site fractions of a grid point of the grid module, in a buffer sized for
// the phase.
std::vector<double> module_fractions(i64 phase, i64 point, i64& count) {
  grid::phasegrid_t* pg = nullptr;
  grid::locatephasegrid(pg, phase);
  count = 0;
  if (pg == nullptr || !pg->sitefractions) return {};
  std::vector<double> y(static_cast<std::size_t>(pg->sitefractions->y.rows), 0.0);
  grid::copysitefraction(y.data(), count, phase, point);
  return y;
}

// Current site fractions of a composition set, sized like the grid's.
std::vector<double> set_fractions(i64 phase, i64 set, std::size_t size, Ws g) {
  std::vector<double> y(std::max<std::size_t>(size, 1), 0.0);
  i64 count = 0;
  gsphgy(phase, set, count, y.data(), g);
  return y;
}

void give_fractions(i64 loc, const std::vector<double>& y, Ws w, Ws g) {
  i64 set = w[loc + zpw::kSet];
  gspyf(w[loc + zpw::kPhase], set, y.data(), g);
  if (!error_pending()) qtrany(loc, w, g);
}

void refine(i64 loc, Ws w, Ws g) {
  i64 counter = 0;
  i64 flag = 1;
  i64 add = 0;
  i64 remove = 0;
  qthisss(loc, 1, counter, flag, add, remove, w, g);
  reserr();
}

// Component potentials and GM of the current result, divided by RT, and
// its component fractions; false when GM differs from the sum of x times
// mu by more than the tolerance (relative to |GM|).
bool result_consistent(i64 n, double rtinv, double tolerance, double* chpot, double* x, Ws w,
                       Ws g) {
  for (i64 i = 1; i <= n; ++i) {
    const i64 idx[4] = {i, 0, 0, 0};
    qvacal(0, 7, idx, chpot[i - 1], w, g);
  }
  const i64 none[4] = {0, 0, 0, 0};
  double gm = 0.0;
  qvacal(0, 32, none, gm, w, g);
  gm *= rtinv;
  i64 nc = 0;
  qbzmbv2(nc, x, w, g);
  double sum = 0.0;
  for (i64 i = 0; i < n; ++i) sum += x[i] * chpot[i];
  return std::abs(sum - gm) <= std::abs(gm) * tolerance;
}

// Component potentials into element potentials; false with an error set.
bool element_potentials(i64 n, double* chpot, Ws w, Ws g) {
  std::vector<double> a(static_cast<std::size_t>(n * n), 0.0);
  const i64 records = each_component_stoichiometry(
      [&](i64 c, i64 ne, const i64* el, const double* f) {
        for (i64 k = 0; k < ne; ++k) {
          if (c <= n && el[k] >= 1 && el[k] <= n) {
            a[static_cast<std::size_t>((el[k] - 1) * n + c - 1)] = f[k];
          }
        }
        return true;
      },
      w, g);
  if (records < 0) return false;
  if (records != w[r3h::kComponentCount]) {
    st2err(21412, "QMJBSV2", "Number of components inconsistent");
    return false;
  }
  std::vector<double> y(static_cast<std::size_t>(n), 0.0);
  i64 status = 0;
  rx2x(n, a.data(), y.data(), chpot, status);
  if (error_pending()) return false;
  if (status >= 1 && status <= n) {
    st2err(21413, "QMJBSV2", "Lin eq error");
    return false;
  }
  std::copy(y.begin(), y.end(), chpot);
  double tp[2] = {0.0, 0.0};
  gettp(tp, g);
  reserr();
  return true;
}

// The records of phase P from its first: the first of status below 1, or
// the stable record whose constitution coincides with the point (coincide
// := true), or 0 when every record of P is stable and differs.
struct RecordChoice {
  i64 taken = 0;
  i64 coinciding = 0;
  i64 last_stable = 0;
  i64 last = 0;
};
RecordChoice choose_record(i64 phase, const std::vector<double>& y, i64 count, i64* newphl,
                           Ws w, Ws g) {
  RecordChoice out;
  for (const i64 loc : chain(w, first_record_of(phase, w))) {
    if (w[loc + zpw::kPhase] != phase) break;
    out.last = loc;
    if (newphl != nullptr) NewPhaseListView(newphl).name_record(loc);
    if (w[loc + zpw::kStatus] < 1) {
      out.taken = loc;
      return out;
    }
    out.last_stable = loc;
    const std::vector<double> cur = set_fractions(phase, w[loc + zpw::kSet], y.size(), g);
    if (largest_difference(cur, y, count) <= kSamePoint) {
      out.coinciding = loc;
      return out;
    }
  }
  return out;
}

// A stable composition set that adds nothing to the result: its amount is
// negligible, or its constitution is that of an earlier stable set of the
// same phase (two sets that met in the iteration). Each such set leaves the
// phase set, its amount going to its twin, so that it can take the next
// constitution the search needs instead of a new set being created (a phase
// that needs few sets would otherwise run out of them). Fixed sets stay.
// True when a set was released.
bool release_redundant_sets(i64 phase, Ws w, Ws g) {
  double total = 0.0;
  gettotalamount(total, w);
  const double negligible = kNegligibleShare * std::max(total, 1.0);
  std::vector<i64> stable;
  std::vector<std::vector<double>> ys;
  std::size_t size = 1;
  for (const i64 loc : chain(w, first_record_of(phase, w))) {
    if (w[loc + zpw::kPhase] != phase) break;
    size = std::max(size, static_cast<std::size_t>(std::max<i64>(w[loc + zpw::kFractions], 1)));
  }
  bool released = false;
  for (const i64 loc : chain(w, first_record_of(phase, w))) {
    if (w[loc + zpw::kPhase] != phase) break;
    if (w[loc + zpw::kStatus] != kStatusEntered) continue;
    std::vector<double> y = set_fractions(phase, w[loc + zpw::kSet], size, g);
    i64 twin = 0;
    for (std::size_t k = 0; k < stable.size() && twin == 0; ++k) {
      if (largest_difference(y, ys[k], static_cast<i64>(size)) <= kSameSet) twin = stable[k];
    }
    const double amount = loadr(loc + zpw::kAmount, w);
    if (twin == 0 && amount > negligible) {
      stable.push_back(loc);
      ys.push_back(std::move(y));
      continue;
    }
    if (twin != 0) storr(twin + zpw::kAmount, w, loadr(twin + zpw::kAmount, w) + amount);
    w[loc + zpw::kStatus] = 0;
    storr(loc + zpw::kAmount, w, 0.0);
    released = true;
  }
  // Every set the phase may have is stable and differs: one of them has to
  // leave for the constitution found below the plane (the iteration then
  // decides the amounts again), the one with the smallest amount.
  i64 sets = 0;
  for (const i64 loc : chain(w, first_record_of(phase, w))) {
    if (w[loc + zpw::kPhase] != phase) break;
    ++sets;
  }
  if (!released && sets >= kMaxSets && !stable.empty()) {
    const auto smallest = std::min_element(stable.begin(), stable.end(), [&](i64 a, i64 b) {
      return loadr(a + zpw::kAmount, w) < loadr(b + zpw::kAmount, w);
    });
    w[*smallest + zpw::kStatus] = 0;
    storr(*smallest + zpw::kAmount, w, 0.0);
    released = true;
  }
  return released;
}

class Driver {
 public:
  Driver(GridAccess& grid, i64 mode, i64 message, i64* newphl, Ws w, Ws g)
      : grid_(grid), mode_(mode), message_(message), newphl_(newphl), w_(w), g_(g) {}
  void run();

 private:
  void exit() { clear_marks(w_); }
  // CPU seconds for the timing messages; the clock is read only when the
  // messages are shown.
  i64 cpu_seconds() const {
    i64 s = 0;
    if (message_ > 0) syscpu(0, s);
    return s;
  }
  bool search();
  void test();
  void calculate();
  enum class BroughtIn { done, coinciding, error };
  BroughtIn bring_in(i64 point, i64 phase);
  bool confirm_global();
  bool merge_groups();
  bool order_groups();
  bool assign_records();
  void record_created(i64 phase, i64 set) {
    if (created_ >= n_) return;
    // The count starts afresh with the first set this search creates.
    if (created_ == 0) newphl_.clear();
    ++created_;
    newphl_.add(phase, set);
  }
  void made_set(i64 phase) {
    if (std::find(madecs_.begin(), madecs_.end(), phase) == madecs_.end()) {
      madecs_.push_back(phase);
    }
  }

  // Site fractions of a point, raised to at least `floor`.
  std::vector<double> fractions(i64 phase, i64 point, i64& count, double floor = 0.0) {
    std::vector<double> y = grid_.fractions(phase, point, count);
    if (floor > 0.0) {
      for (i64 i = 0; i < count; ++i) {
        double& v = y[static_cast<std::size_t>(i)];
        v = std::max(v, floor);
      }
    }
    return y;
  }

  GridAccess& grid_;
  i64 mode_;
  i64 message_;
  NewPhaseListView newphl_;
  Ws w_;
  Ws g_;
  i64 tens_ = 0;
  i64 units_ = 0;
  i64 n_ = 0;
  double rtinv_ = 0.0;
  i64 t0_ = 0;
  i64 t2_ = 0;
  i64 created_ = 0;
  i64 grid_mnrgpt_ = 0;
  i64 grid_stic_ = 0;
  std::array<double, kGlobalMaxElements> xstart_{};
  std::array<i64, kGlobalMaxElements> pgrid_{};
  std::array<i64, kGlobalMaxElements> piph_{};
  std::array<double, kGlobalMaxElements> xs_{};
  std::array<double, kGlobalMaxElements> chpot_{};
  std::array<double, kGlobalMaxElements> x_{};
  std::vector<Entry> list_;
  std::vector<i64> madecs_;
  // Further composition sets (above set 1) that no grid point went to.
  std::vector<i64> spare_;
};

void Driver::run() {
  if (!global_minimisation_allowed(w_)) {
    if (!option(rova3_option::kGlobalTestOnly, w_)) {
      st2err(kGlobalTurnedOff, "QMJBSV1", "Global minimization turned off");
      return;
    }
    mode_ = 30;
  }
  i64 dof = iqfri(w_);
  if (error_pending()) return;
  if (dof != 0) {
    set_p_and_or_system_size_if_missing(dof, w_, g_);
    dof = iqfri(w_);
    if (error_pending()) return;
    if (dof != 0) {
      st2err(kFreedomNotZero, "QMJBSV1", "Degrees of freedom not zero");
      return;
    }
  }
  n_ = nelnova(g_);
  if (n_ > kGlobalMaxElements) {
    st2err(kGlobalNotPossible, "QMJBSV1", "Recompile needed for this number of elements");
    return;
  }
  const i64 eq = iqpreq(w_);
  if (eq <= 0) return;
  qtpini(eq, w_, g_);
  qcomix(w_, g_);
  if (grid_.renew_records) {
    qdwrek(w_);
    qcwrec(w_, g_);
  }
  qiniid(w_, g_);
  if (error_pending()) return;
  rtinv_ = 1.0 / qrt(w_);

  if (mode_ == 60 || mode_ == 50) {
    tens_ = mode_ / 10;
    units_ = 0;
  } else {
    tens_ = mode_ >= 40 ? 4 : mode_ >= 30 ? 3 : mode_ >= 20 ? 2 : mode_ >= 10 ? 1 : 0;
    units_ = mode_ - 10 * (mode_ / 10);
  }
  const bool from_conditions = tens_ == 0 || tens_ == 6;

  i64 ne = 0;
  if (from_conditions) {
    qbzmbv3(ne, xstart_.data(), w_, g_);
    i64 code = 0;
    if (sg2err(code) && code >= kFractionsExceedUnity && code <= kConditionMissing) {
      reserr();
      st2err(kGlobalNotPossible, "QMJBSVx", "Condition not supported for global equilibrium");
    }
  } else {
    qbzmbv2(ne, xstart_.data(), w_, g_);
  }
  if (error_pending()) return;
  rc2a(xstart_.data(), w_, g_);
  if (error_pending()) return;
  progress(message_,
           from_conditions ? "Using global minimization procedure"
                           : "Testing ZUVO result by global minimization procedure",
           100, true);
  t0_ = cpu_seconds();
  const i64 current = iqpreq(w_);

  i64 mnrgpt = roptim1.grid_points;
  i64 stic = roptim1.grid_option;
  bool from_file = false;
  if (units_ == 1) {
    grid_.settings_dialogue(mnrgpt, stic, from_file);
    if (error_pending()) return;
  }
  grid_mnrgpt_ = mnrgpt;
  grid_stic_ = stic;
  if (!from_file) {
    double tp[2] = {0.0, 0.0};
    gettp(tp, g_);
    i64 flag = 0;
    const i64 stamp = kgsame(flag, g_);
    GridKey& key = grid_.key;
    const bool same = key.computed != 0 && grid_.present() &&
                      std::abs(tp[0] - key.t) < 1e-8 && std::abs(tp[1] - key.p) < 1e-3 &&
                      mnrgpt == key.mnrgpt && stic == key.stic && current == key.equilibrium &&
                      stamp == key.stamp && roptim1.system_changes == key.changes;
    if (same) {
      if (message_ > 0) write_list(output_unit(), {"Using already calculated grid"});
    } else {
      if (tens_ == 4) {
        const i64 given = newphl_.record();
        bool found = false;
        for (const i64 loc : chain(w_, w_[current + eqw::kPhases])) {
          if (loc == given) {
            found = true;
            continue;
          }
          const i64 s = w_[loc + zpw::kStatus];
          if (s >= 0 && s != kStatusFixed) w_[loc + zpw::kStatus] = kExcluded;
        }
        if (!found) {
          st2err(2017, "QMJBSV1", "Illegal call of QMJBSV1");
          return exit();
        }
      }
      const i64 calculated = grid_.build(current, mnrgpt, stic, w_, g_);
      if (error_pending()) return;
      key = {tp[0], tp[1], mnrgpt, stic, current, stamp, roptim1.system_changes, 1, 0};
      if (calculated >= 0) {
        progress(message_,
                 concat({"Calculated ", fmt_i(calculated, 13), " grid points in ",
                         fmt_i(cpu_seconds() - t0_, 13), " s"}),
                 100, false);
      }
      key.points = grid_.points(w_);
    }
    if (units_ == 1) grid_.save_dialogue(n_, mnrgpt, stic);
  }
  if (tens_ >= 1 && tens_ <= 3) return test();
  if (!search()) return;
  if (tens_ == 4 || tens_ == 5) return exit();
  calculate();
}

bool Driver::search() {
  if (grid_.key.points < n_) {
    st2err(2011, "QMJBSV1", "Fewer grid points than components");
    exit();
    return false;
  }
  if (n_ <= 1) {
    i64 result = 0;
    qequil(0, result, w_, g_);
    if (fel1.code == kNoVariableAmount) {
      reserr();
      qbstrt(0, w_, g_);
      if (!error_pending()) qequil(0, result, w_, g_);
    }
    exit();
    return false;
  }
  const i64 grid_end = cpu_seconds();
  grid_.search(xstart_.data(), pgrid_.data(), piph_.data(), xs_.data(), chpot_.data(),
               grid_mnrgpt_, grid_stic_, w_, g_);
  if (error_pending()) {
    grid_.key.changes = -1;
    exit();
    return false;
  }
  rp3zur(chpot_.data(), w_, g_);
  reserr();
  const i64 eq = w_[r3h::kCurrent];
  for (const i64 loc : chain(w_, w_[eq + eqw::kPhases])) {
    if (w_[loc + zpw::kStatus] >= kStatusSuspended) qtrany(loc, w_, g_);
    reserr();
  }
  t2_ = cpu_seconds();
  progress(message_,
           concat({"Found the set of lowest grid points in  ", fmt_i(t2_ - grid_end, 13), " s"}),
           103, false);
  if (tens_ == 4) clear_excluded(w_);

  list_.clear();
  for (i64 k = 1; k <= n_; ++k) {
    const auto s = static_cast<std::size_t>(k - 1);
    if (piph_[s] > 0) list_.push_back({piph_[s], pgrid_[s], k});
  }
  if (!list_.empty()) {
    std::vector<i64> phases(list_.size());
    std::vector<i64> order(list_.size());
    for (std::size_t i = 0; i < list_.size(); ++i) phases[i] = list_[i].phase;
    sortin(phases.data(), static_cast<i64>(list_.size()), order.data());
    std::vector<Entry> sorted;
    sorted.reserve(list_.size());
    for (const i64 o : order) sorted.push_back(list_[static_cast<std::size_t>(o - 1)]);
    list_ = std::move(sorted);
  }
  if (!merge_groups() || !order_groups() || !assign_records()) {
    exit();
    return false;
  }
  if (error_pending()) {
    i64 code = 0;
    sg2err(code);
    write_list(output_unit(), {"Error code in QMJBSV1 before first QEQUIL: ", code});
    reserr();
  }
  return true;
}

bool Driver::merge_groups() {
  std::size_t start = 0;
  while (start < list_.size()) {
    std::size_t end = start + 1;
    while (end < list_.size() && list_[end].phase == list_[start].phase) ++end;
    if (end - start < 2) {
      start = end;
      continue;
    }
    const i64 phase = list_[start].phase;
    std::size_t biggest = start;
    for (std::size_t i = start + 1; i < end; ++i) {
      if (xs_[static_cast<std::size_t>(list_[i].slot - 1)] >
          xs_[static_cast<std::size_t>(list_[biggest].slot - 1)]) {
        biggest = i;
      }
    }
    std::rotate(list_.begin() + static_cast<std::ptrdiff_t>(start),
                list_.begin() + static_cast<std::ptrdiff_t>(biggest),
                list_.begin() + static_cast<std::ptrdiff_t>(biggest + 1));
    qdwrek(w_);
    qcwrec(w_, g_);
    const bool ideal = gstsph(1, phase, g_);
    const i64 eq = w_[r3h::kCurrent];
    // The refined constitution of an entry.
    const auto refined = [&](const Entry& e, std::vector<double>& out, i64& count) {
      out = fractions(phase, e.point, count, grid_.merge_floor);
      const i64 loc = first_record_of(phase, w_);
      if (loc == 0) {
        st2err(3111, "QMJBSV1", "Unknown phase number");
        return false;
      }
      if (ideal) return true;
      i64 set = 1;
      gspyf(phase, set, out.data(), g_);
      qtrany(loc, w_, g_);
      const i64 status = w_[loc + zpw::kStatus];
      w_[loc + zpw::kStatus] = kBeingRefined;
      w_[eq + eqw::kIterations] = 0;
      refine(loc, w_, g_);
      w_[loc + zpw::kStatus] = status;
      i64 m = 0;
      gsphgy(phase, 1, m, out.data(), g_);
      return true;
    };
    // Every entry is refined once, and every entry is the reference for
    // the entries behind it in turn: two points whose refinements meet
    // share one entry wherever they stand in the group, so that no
    // composition set is made for a constitution another set already takes
    // (a phase that needs few sets could otherwise run out of them).
    std::vector<std::vector<double>> ys(end - start);
    i64 count = 0;
    for (std::size_t i = start; i < end; ++i) {
      i64 c = 0;
      if (!refined(list_[i], ys[i - start], c)) return false;
      if (i == start) count = c;
    }
    for (std::size_t ref = start; ref + 1 < end; ++ref) {
      const std::vector<double>& yref = ys[ref - start];
      for (std::size_t i = ref + 1; i < end;) {
        if (ideal || largest_difference(ys[i - start], yref, count) <= kSameRefined) {
          xs_[static_cast<std::size_t>(list_[ref].slot - 1)] +=
              xs_[static_cast<std::size_t>(list_[i].slot - 1)];
          list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(i));
          ys.erase(ys.begin() + static_cast<std::ptrdiff_t>(i - start));
          --end;
        } else {
          ++i;
        }
      }
    }
    start = end;
  }
  return true;
}

bool Driver::order_groups() {
  std::size_t start = 0;
  while (start < list_.size()) {
    std::size_t end = start + 1;
    while (end < list_.size() && list_[end].phase == list_[start].phase) ++end;
    const i64 phase = list_[start].phase;
    if (end - start < 2) {
      start = end;
      continue;
    }
    grid::phasegrid_t* pg = nullptr;
    grid::locatephasegrid(pg, phase);
    const std::size_t size = pg != nullptr && pg->sitefractions
                                 ? static_cast<std::size_t>(pg->sitefractions->y.rows)
                                 : 1;
    std::vector<i64> counts(size + 10, 0);
    std::vector<i64> species(size + 1, 0);
    std::vector<double> current(size + 1, 0.0);
    std::vector<double> sites(size + 10, 0.0);
    std::array<double, 5> sums{};
    i64 set = 1;
    i64 nsub = 0;
    gsphs(phase, set, nsub, counts.data(), species.data(), current.data(), sites.data(),
          sums.data(), g_);
    if (error_pending()) return false;
    const bool last_sublattice = gstsph(30, phase, g_);
    i64 first_last = 0;
    i64 total = 0;
    for (i64 s = 0; s < nsub; ++s) {
      if (s == nsub - 1) first_last = total;
      total += counts[static_cast<std::size_t>(s)];
    }
    std::vector<std::vector<double>> y(end - start);
    for (std::size_t i = start; i < end; ++i) {
      i64 c = 0;
      y[i - start] = fractions(phase, list_[i].point, c);
    }
    std::vector<i64> set_of(end - start, 0);
    std::array<i64, kMaxSets + 1> entry_of{};
    std::vector<double> ydef(size, 0.0);
    for (i64 j = 1; j <= kMaxSets; ++j) {
      i64 sj = j;
      gsdyf(phase, sj, ydef.data(), g_);
      if (error_pending()) {
        reserr();
        break;
      }
      i64 t = -1;
      if (last_sublattice) {
        for (i64 c = first_last; c < total; ++c) {
          if (ydef[static_cast<std::size_t>(c)] > 0.9) {
            t = c;
            break;
          }
        }
      }
      for (std::size_t e = 0; e < y.size(); ++e) {
        if (set_of[e] != 0) continue;
        if (t >= 0 && y[e][static_cast<std::size_t>(t)] < 0.5) continue;
        bool major = false;
        for (std::size_t c = 0; c < size && !major; ++c) {
          major = ydef[c] > 0.2 && y[e][c] > 0.5;
        }
        if (major) {
          set_of[e] = j;
          entry_of[static_cast<std::size_t>(j)] = static_cast<i64>(e) + 1;
          break;
        }
      }
    }
    std::size_t next = 0;
    for (i64 l = 1; l <= kMaxSets; ++l) {
      const i64 e = entry_of[static_cast<std::size_t>(l)];
      if (e == 0) continue;
      const auto from = static_cast<std::size_t>(e - 1);
      if (from != next) {
        std::swap(list_[start + from], list_[start + next]);
        std::swap(set_of[from], set_of[next]);
        std::swap(y[from], y[next]);
        for (i64& k : entry_of) {
          if (k == static_cast<i64>(next) + 1) {
            k = e;
          } else if (k == e) {
            k = static_cast<i64>(next) + 1;
          }
        }
      }
      ++next;
    }
    start = end;
  }
  return true;
}

bool Driver::assign_records() {
  struct Fixed {
    i64 loc;
    i64 status;
    double amount;
  };
  std::vector<Fixed> fixed;
  std::vector<i64> received;  // records of step 23
  spare_.clear();
  std::size_t p = 0;
  double handed = 0.0;
  const i64 eq = w_[r3h::kCurrent];
  const bool forbid = option(rova3_option::kGlobalOffByUser, w_);

  // Gives entry p to record loc with status (1 unless fixed).
  const auto receive = [&](i64 loc, const Entry& e) {
    i64 count = 0;
    const std::vector<double> y = fractions(e.phase, e.point, count, grid_.assign_floor);
    if (w_[loc + zpw::kStatus] < kStatusFixed) w_[loc + zpw::kStatus] = kStatusEntered;
    give_fractions(loc, y, w_, g_);
    if (error_pending()) return false;
    std::vector<i64> counts(y.size() + 10, 0);
    std::vector<i64> species(y.size() + 1, 0);
    std::vector<double> fr(y.size() + 1, 0.0);
    std::vector<double> sites(y.size() + 10, 0.0);
    std::array<double, 5> sums{};
    i64 set = w_[loc + zpw::kSet];
    i64 nsub = 0;
    gsphs(e.phase, set, nsub, counts.data(), species.data(), fr.data(), sites.data(),
          sums.data(), g_);
    if (error_pending()) return false;
    const double amount =
        sums[0] > 0.0 ? xs_[static_cast<std::size_t>(e.slot - 1)] / sums[0] : 0.0;
    storr(loc + zpw::kAmount, w_, amount);
    handed += amount;
    received.push_back(loc);
    return true;
  };

  // The body itself moves on to the further composition sets of a phase it
  // fills, so the walk is written out.
  for (i64 loc = w_[eq + eqw::kPhases]; loc > 0; loc = w_[loc]) {
    if (w_[loc + zpw::kStatus] > 1) {
      fixed.push_back({loc, w_[loc + zpw::kStatus], loadr(loc + zpw::kAmount, w_)});
    }
    const i64 phase = w_[loc + zpw::kPhase];
    if (p >= list_.size() || phase != list_[p].phase) {
      if (w_[loc + zpw::kStatus] >= 0) {
        w_[loc + zpw::kStatus] = kExcluded;
        if (w_[loc + zpw::kSet] > 1) spare_.push_back(loc);
      }
      storr(loc + zpw::kAmount, w_, 0.0);
      continue;
    }
    i64 target = loc;
    const i64 next = w_[loc];
    if (w_[loc + zpw::kSet] == 1 && next > 0 && w_[next + zpw::kPhase] == phase &&
        w_[next] > 0 && gstsph(30, phase, g_)) {
      i64 count = 0;
      const std::vector<double> y = fractions(phase, list_[p].point, count);
      std::vector<double> ydef(y.size(), 0.0);
      i64 one = 1;
      gsdyf(phase, one, ydef.data(), g_);
      reserr();
      // The first constituent of the last sublattice above 0.9.
      std::vector<i64> counts(y.size() + 10, 0);
      std::vector<i64> species(y.size() + 1, 0);
      std::vector<double> fr(y.size() + 1, 0.0);
      std::vector<double> sites(y.size() + 10, 0.0);
      std::array<double, 5> sums{};
      i64 nsub = 0;
      one = 1;
      gsphs(phase, one, nsub, counts.data(), species.data(), fr.data(), sites.data(),
            sums.data(), g_);
      i64 first_last = 0;
      i64 total = 0;
      for (i64 s = 0; s < nsub; ++s) {
        if (s == nsub - 1) first_last = total;
        total += counts[static_cast<std::size_t>(s)];
      }
      i64 t = -1;
      for (i64 c = first_last; c < total && c < static_cast<i64>(ydef.size()); ++c) {
        if (ydef[static_cast<std::size_t>(c)] > 0.9) {
          t = c;
          break;
        }
      }
      if (t >= 0 && y[static_cast<std::size_t>(t)] < 0.5) {
        give_fractions(loc, ydef, w_, g_);
        if (error_pending()) return false;
        target = next;
        loc = next;
      }
    }
    if (!receive(target, list_[p])) return false;
    ++p;
    while (p < list_.size() && list_[p].phase == phase) {
      if (w_[loc + zpw::kMatrixDimension] == 0) {
        ++p;
        continue;
      }
      const i64 after = w_[loc];
      if (after > 0 && w_[after + zpw::kPhase] == phase) {
        loc = after;
        if (w_[loc + zpw::kStatus] < 0) {
          w_[loc + zpw::kStatus] = 0;
          made_set(phase);
        }
        if (!receive(loc, list_[p])) return false;
        ++p;
        continue;
      }
      if (tens_ == 5 || tens_ == 6 || (tens_ == 0 && forbid)) {
        newphl_.name_record(loc);
        st2err(kNewSets, "QMJBSV1", "New composition sets needed");
        return false;
      }
      i64 count = 0;
      const std::vector<double> y = fractions(phase, list_[p].point, count, grid_.assign_floor);
      i64 set = 0;
      qbsncs(phase, set, 0, 1, y.data(), w_, g_);
      if (error_pending()) return false;
      loc = w_[loc];
      w_[loc + zpw::kStatus] = kStatusEntered;
      if (!receive(loc, list_[p])) return false;
      made_set(phase);
      record_created(phase, w_[loc + zpw::kSet]);
      ++p;
    }
  }
  if (p < list_.size()) {
    st2err(3101, "QMJBSV1", "Startpoint not set, missing phase");
    return false;
  }
  double excess = 0.0;
  for (const Fixed& f : fixed) {
    w_[f.loc + zpw::kStatus] = f.status;
    if (std::find(received.begin(), received.end(), f.loc) != received.end()) {
      excess += loadr(f.loc + zpw::kAmount, w_) - f.amount;
    }
    storr(f.loc + zpw::kAmount, w_, f.amount);
  }
  const auto entries = static_cast<i64>(list_.size());
  const auto nfixed = static_cast<i64>(fixed.size());
  if (excess > 0.1 * handed && entries > nfixed) {
    const double share = excess / static_cast<double>(entries - nfixed);
    for (const i64 loc : received) {
      if (w_[loc + zpw::kStatus] == kStatusEntered) {
        storr(loc + zpw::kAmount, w_, loadr(loc + zpw::kAmount, w_) + share);
      }
    }
  }
  return true;
}

void Driver::test() {
  const double accuracy = loadr(r3h::kAccuracy, w_);
  if (!result_consistent(n_, rtinv_, accuracy, chpot_.data(), x_.data(), w_, g_)) {
    reserr();
    return exit();
  }
  if (!element_potentials(n_, chpot_.data(), w_, g_)) return exit();
  i64 point = 0;
  i64 phase = 0;
  grid_.test(point, phase, chpot_.data(), grid_mnrgpt_, grid_stic_, w_, g_);
  if (error_pending()) return exit();
  if (point == 0) return;
  i64 count = 0;
  const std::vector<double> y = fractions(phase, point, count);
  if (first_record_of(phase, w_) == 0) {
    st2err(kNewSets, "QMJBSV1", "New composition sets needed");
    return exit();
  }
  RecordChoice choice = choose_record(phase, y, count, newphl_.words(), w_, g_);
  if (choice.coinciding == 0 && choice.taken == 0 && release_redundant_sets(phase, w_, g_)) {
    choice = choose_record(phase, y, count, newphl_.words(), w_, g_);
  }
  if (choice.coinciding != 0) {
    st2err(kNotGlobal, "QMJBSV1", "Current equilibrium not global, try again");
    return;
  }
  i64 loc = choice.taken;
  if (loc == 0) {
    if (tens_ == 2 || tens_ == 3 || option(rova3_option::kGlobalOffByUser, w_)) {
      st2err(kNewSets, "QMJBSV1", "New composition sets needed");
      return exit();
    }
    i64 set = 0;
    qbsncs(phase, set, 0, 1, y.data(), w_, g_);
    if (error_pending()) return;
    loc = w_[choice.last];
  }
  give_fractions(loc, y, w_, g_);
  if (error_pending()) return;
  if (global_minimisation_allowed(w_)) w_[loc + zpw::kStatus] = 0;
  newphl_.name_record(loc);
  storr(loc + zpw::kAmount, w_, 0.0);
  refine(loc, w_, g_);
  st2err(kNotGlobal, "QMJBSV1", "Current equilibrium not global, try again");
}

// Gives the phase of a grid point below the plane a record with the
// point's constitution at amount 0, refined at the potentials: the first
// record of the phase that is not stable, or a new composition set where
// all are stable and differ from the point (half the amount of the last
// stable one goes to its default constitution). `coinciding`: a stable
// record has the point's constitution already.
Driver::BroughtIn Driver::bring_in(i64 point, i64 phase) {
  i64 count = 0;
  const std::vector<double> y = fractions(phase, point, count);
  RecordChoice choice = choose_record(phase, y, count, nullptr, w_, g_);
  if (choice.coinciding == 0 && choice.taken == 0 && release_redundant_sets(phase, w_, g_)) {
    choice = choose_record(phase, y, count, nullptr, w_, g_);
  }
  if (choice.coinciding != 0) return BroughtIn::coinciding;
  i64 loc = choice.taken;
  if (loc == 0) {
    if (tens_ == 6 || option(rova3_option::kGlobalOffByUser, w_)) {
      st2err(kNewSets, "QMJBSV1", "New composition sets needed");
      return BroughtIn::error;
    }
    i64 set = 0;
    qbsncs(phase, set, 0, 1, y.data(), w_, g_);
    if (error_pending()) return BroughtIn::error;
    loc = choice.last > 0 ? w_[choice.last] : first_record_of(phase, w_);
    newphl_.name_record(loc);
    made_set(phase);
  }
  give_fractions(loc, y, w_, g_);
  if (error_pending()) return BroughtIn::error;
  refine(loc, w_, g_);
  if (w_[loc + zpw::kStatus] < 1) w_[loc + zpw::kStatus] = 0;
  storr(loc + zpw::kAmount, w_, 0.0);
  if (choice.last_stable != 0) {
    const i64 stable = choice.last_stable;
    storr(stable + zpw::kAmount, w_, 0.5 * loadr(stable + zpw::kAmount, w_));
    std::vector<double> ydef(std::max<std::size_t>(y.size(), 1), 0.0);
    i64 set = w_[stable + zpw::kSet];
    gsdyf(phase, set, ydef.data(), g_);
    if (!error_pending()) give_fractions(stable, ydef, w_, g_);
    reserr();
  }
  return BroughtIn::done;
}

// The test of the grid against the final result, for passes that stopped
// with a point still below the plane: each point it finds is brought in
// and the equilibrium computed again, a few times at most. False, with an
// error, where a point below the plane remains: such a result is no
// equilibrium.
bool Driver::confirm_global() {
  constexpr int kRounds = 3;
  for (int round = 0; round <= kRounds; ++round) {
    if (!result_consistent(n_, rtinv_, 1e-8, chpot_.data(), x_.data(), w_, g_)) reserr();
    if (!element_potentials(n_, chpot_.data(), w_, g_)) return false;
    i64 point = 0;
    i64 phase = 0;
    grid_.test(point, phase, chpot_.data(), grid_mnrgpt_, grid_stic_, w_, g_);
    if (error_pending()) return false;
    if (point == 0) return true;
    if (round == kRounds) break;
    const BroughtIn brought = bring_in(point, phase);
    if (brought == BroughtIn::error) return false;
    if (brought == BroughtIn::coinciding) break;
    i64 result = 0;
    qequil(0, result, w_, g_);
    if (error_pending()) return false;
  }
  st2err(kNotGlobal, "QMJBSV1", "Current equilibrium not global, try again");
  return false;
}

void Driver::calculate() {
  i64 result = 0;
  qequil(0, result, w_, g_);
  reserr();
  // Composition sets that an earlier calculation left and that no grid
  // point needs stay out of the verification and of the repair of the
  // unstable sets below: entered with the constitutions of that earlier
  // state they drift onto the constitution of a stable set of their phase,
  // and the repair then hands such duplicates a constitution of almost
  // only vacancies, from which the last iteration does not converge. A
  // grid point below the plane takes one of them back in (bring_in); the
  // others return for the last iteration, which gives each its driving
  // force at the result.
  clear_excluded(w_, spare_);
  i64 previous = 0;
  i64 passes = 0;
  i64 remembered = 0;
  i64 last_phase = 0;
  // Set where the passes stop with a point of the grid still below the
  // plane of the potentials: the result is then tested once more at the
  // end (an iteration that drops the set brought in for that point can
  // leave a single phase inside its miscibility gap).
  bool below_plane = false;
  while (true) {
    qequil(0, result, w_, g_);
    if (error_pending()) {
      const i64 code = fel1.code;
      reserr();
      if (remembered == 0) {
        remembered = code;
        qequil(0, result, w_, g_);
        reserr();
      }
    }
    ++passes;
    if (passes == 5) {
      if (message_ > 0) {
        write_list(output_unit(), {"Warning, equilibrium may be wrong, ", last_phase});
      }
      below_plane = true;
      break;
    }
    if (!result_consistent(n_, rtinv_, 1e-8, chpot_.data(), x_.data(), w_, g_)) {
      reserr();
      break;
    }
    if (!element_potentials(n_, chpot_.data(), w_, g_)) return exit();
    double tp[2] = {0.0, 0.0};
    gettp(tp, g_);
    i64 point = 0;
    i64 phase = 0;
    grid_.test(point, phase, chpot_.data(), grid_mnrgpt_, grid_stic_, w_, g_);
    if (error_pending()) return exit();
    if (point == previous) {
      if (point != 0 && message_ > 0) {
        const i64 first = list_.empty() ? 0 : list_.front().phase;
        unit_write_line(output_unit(),
                        concat({grid_.repeated_point, fmt_i(point, 8), " : ", fmt_i(first, 4)}));
      }
      below_plane = point != 0;
      break;
    }
    // No grid point below the plane: the result is global.
    if (point == 0) break;
    last_phase = phase;
    const BroughtIn brought = bring_in(point, phase);
    if (brought == BroughtIn::error) return exit();
    if (brought == BroughtIn::coinciding) {
      below_plane = true;
      break;
    }
    previous = point;
  }

  // A created set that is stable while set 1 of its phase is not takes
  // set 1's place.
  const i64 eq = w_[r3h::kCurrent];
  for (const i64 loc : chain(w_, w_[eq + eqw::kPhases])) {
    const i64 phase = w_[loc + zpw::kPhase];
    if (w_[loc + zpw::kStatus] != 0 ||
        std::find(madecs_.begin(), madecs_.end(), phase) == madecs_.end()) {
      continue;
    }
    if (w_[loc + zpw::kSet] != 1) {
      std::erase(madecs_, phase);
      continue;
    }
    for (const i64 other : chain(w_, w_[loc])) {
      if (w_[other + zpw::kPhase] != phase) break;
      if (w_[other + zpw::kStatus] != 1) continue;
      grid::phasegrid_t* pg = nullptr;
      grid::locatephasegrid(pg, phase);
      const std::size_t size = pg != nullptr && pg->sitefractions
                                   ? static_cast<std::size_t>(pg->sitefractions->y.rows)
                                   : static_cast<std::size_t>(w_[loc + zpw::kFractions]);
      const std::vector<double> y1 = set_fractions(phase, 1, size, g_);
      const std::vector<double> y2 = set_fractions(phase, w_[other + zpw::kSet], size, g_);
      give_fractions(loc, y2, w_, g_);
      if (!error_pending()) give_fractions(other, y1, w_, g_);
      if (error_pending()) return exit();
      storr(loc + zpw::kAmount, w_, loadr(other + zpw::kAmount, w_));
      storr(other + zpw::kAmount, w_, 0.0);
      w_[other + zpw::kStatus] = 0;
      w_[loc + zpw::kStatus] = kStatusEntered;
      break;
    }
  }
  i64 none = 0;
  qbsacs(none, w_, g_);
  const i64 saved = w_[r3h::kDrivingForces];
  w_[r3h::kDrivingForces] = -1;
  qequil(0, result, w_, g_);
  reserr();
  w_[r3h::kDrivingForces] = saved;
  // Unstable sets of the phases that have a stable one get the best of
  // their default constitutions.
  i64 repair = 0;
  qbrsph2(repair, eq, w_, g_);
  reserr();
  // The sets kept out come back, each refined at the potentials of the
  // result so that the last iteration starts them from there.
  for (const i64 loc : chain(w_, w_[eq + eqw::kPhases])) {
    if (w_[loc + zpw::kStatus] != kExcluded) continue;
    w_[loc + zpw::kStatus] = 0;
    w_[eq + eqw::kIterations] = 0;
    refine(loc, w_, g_);
  }
  qequil(0, result, w_, g_);
  if (error_pending()) return exit();
  if (below_plane && !confirm_global()) return exit();
  const i64 t3 = cpu_seconds();
  progress(message_,
           concat({" Calculated ZUVO solution  ", fmt_i(t3 - t2_, 6), " s, total time",
                   fmt_i(t3 - t0_, 6), "  s"}),
           103, false);
  exit();
}

// The grid of the grid module.
class ModuleGrid : public GridAccess {
 public:
  bool present() const override { return grid::griddata() != nullptr; }
  i64 build(i64 eq, i64 /*mnrgpt*/, i64 /*stic*/, Ws w, Ws g) override {
    grid::getgrid(eq, w, g);
    if (error_pending()) return 0;
    const i64 calculated = grid::getnumberofcalculatedpoints();
    if (calculated == 0) return -1;
    gsfc(g);
    return calculated;
  }
  i64 points(Ws w) override { return grid::getnopointsinmesh(w, 0); }
  void search(const double* target, i64* pts, i64* phases, double* amounts, double* potentials,
              i64 /*mnrgpt*/, i64 /*stic*/, Ws w, Ws g) override {
    roptim3(1, target, pts, phases, amounts, potentials, w, g);
  }
  std::vector<double> fractions(i64 phase, i64 point, i64& count) override {
    return module_fractions(phase, point, count);
  }
  void test(i64& point, i64& phase, const double* potentials, i64 /*mnrgpt*/, i64 /*stic*/,
            Ws w, Ws g) override {
    roptstz2(point, phase, potentials, w, g);
  }
  void settings_dialogue(i64& mnrgpt, i64& stic, bool& from_file) override {
    grid_settings_dialogue(mnrgpt, stic, from_file,
                           [this](const std::string& name, i64& m, i64& s) {
                             return read_counts(name, m, s);
                           });
  }
  void save_dialogue(i64 elements, i64 mnrgpt, i64 stic) override {
    grid_save_dialogue([&](const std::string& name) {
      return write_grid(name, elements, mnrgpt, stic);
    });
  }

 private:
  // The four counts of a grid file; the grid itself stays as it is.
  bool read_counts(const std::string& name, i64& mnrgpt, i64& stic) {
    if (!unit_open(kGridFileUnit, name, UnitAccess::read)) return false;
    std::array<i64, 4> counts{};
    bool ok = true;
    for (i64& v : counts) {
      std::string line;
      const auto value = unit_read_line(kGridFileUnit, line) ? read_i9(line) : std::nullopt;
      ok = ok && value.has_value();
      if (ok) v = *value;
    }
    unit_close(kGridFileUnit);
    if (!ok) return false;
    key.points = counts[0];
    mnrgpt = counts[2];
    stic = counts[3];
    return true;
  }
  // The counts, then the energies of the points grid after grid.
  bool write_grid(const std::string& name, i64 elements, i64 mnrgpt, i64 stic) {
    if (!unit_open(kGridFileUnit, name, UnitAccess::write)) return false;
    for (const i64 v : {key.points, elements, mnrgpt, stic}) {
      unit_write_line(kGridFileUnit, fmt_i(v, 9));
    }
    std::vector<FmtArg> energies;
    if (const grid::systemgrid_t* sg = grid::griddata()) {
      for (const auto& pg : sg->phases) {
        for (i64 p = 1; pg && p <= pg->noPoints; ++p) {
          energies.emplace_back(pg->energies[static_cast<std::size_t>(p - 1)]);
        }
      }
    }
    unit_write_line(kGridFileUnit, list_directed(energies));
    const bool ok = std::ferror(unit_stream(kGridFileUnit)) == 0;
    unit_close(kGridFileUnit);
    if (ok) {
      write_list(6, {"SUCCESFULLY SAVED THE ", key.points, " GRID POINTS ", " OF ", elements,
                     " ELEMENTS EACH! MAX NUMBER OF POINTS PER PHASE", mnrgpt});
    }
    return ok;
  }
};

ModuleGrid& module_grid() {
  static ModuleGrid grid;
  return grid;
}

}  // namespace

void run_global_minimiser(GridAccess& grid, i64 mode, i64 message, i64* newphl, Ws w, Ws g) {
  Driver(grid, mode, message, newphl, w, g).run();
}

void qmjbsv1(i64 mode, i64 message, i64* newphl, Ws w, Ws g) {
  qmjbsvx2(mode, message, newphl, w, g);
}

void qmjbsvx2(i64 mode, i64 message, i64* newphl, Ws zw, Ws w) {
  const i64 zuvo = get_zuvo_run_mode();
  if (zuvo == kZuvoOwn) native_qmjbsvx2(mode, message, newphl, zw, w);
  else if (zuvo == kZuvoJava) api_java_qmjbsvx2();
}

void native_qmjbsvx2(i64 mode, i64 message, i64* newphl, Ws w, Ws g) {
  run_global_minimiser(module_grid(), mode, message, newphl, w, g);
}

}  // namespace vn
