#include "zuvo/stepmap/mapping_services.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/outside_services.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/mapping_calculation.hpp"
#include "zuvo/stepmap/mapping_step_helpers.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/tie_line_nodes.hpp"

namespace vn {

namespace {

constexpr i64 kInitialList = 2;
constexpr i64 kStable = 1;
constexpr i64 kFixed = 3;
constexpr i64 kSetAside = -2;

// qmbcsc keeps at most this many present records and site fractions.
constexpr std::size_t kWatchedRecords = 5;
constexpr std::size_t kWatchedFractions = 200;
// Rounds of phase additions in qbscnnp before it gives up.
constexpr i64 kMostAdditions = 100;
// A candidate of qmjstable: driving force at most this, and a site fraction
// differing from another stable set of its phase by more than kOtherSet.
constexpr double kNoDrivingForce = 1e-6;
constexpr double kOtherSet = 1e-3;
// qmjpotcheck: at most this many potentials; a drop counts when the lowest
// lies below kLowPotential, more than kGap under every other and fell by
// more than kFall since the last call.
constexpr i64 kMostPotentials = 42;
constexpr double kLowPotential = -10.0;
constexpr double kGap = 5.0;
constexpr double kFall = 1.0;

i64 first_phase_record(Ws w) {
  const i64 eq = iqpreq(w);
  return eq > 0 ? w[eq + eqw::kPhases] : 0;
}

// One point of qbadi: the axis values at these fractions of the axis
// ranges, a calculation, and the equilibrium stored for both directions.
struct DefaultPoint {
  double fraction1;
  double fraction2;
  bool equil_first;  // qequil first, its error forgotten
  bool phase_search;  // qbquil, else qequil, after the start values
  i64 direction1;
  i64 direction2;
};

constexpr std::array<DefaultPoint, 4> kDefaultPoints = {{
    {0.01, 0.01, true, true, 1, 2},
    {0.90, 0.00, false, true, 2, -1},
    {0.05, 0.90, false, false, -2, 1},
    {0.90, 0.90, false, false, -1, -2},
}};

bool calculate_point(const DefaultPoint& p, Ws w, Ws g) {
  i64 result = 0;
  if (p.equil_first) {
    qequil(0, result, w, g);
    reserr();
  }
  qbstrt(-1, w, g);
  if (error_pending()) return false;
  if (p.phase_search) {
    i64 kph = 0;
    qbquil(0, kph, w, g);
  } else {
    qequil(0, result, w, g);
  }
  return !error_pending();
}

// What qmbcsc recorded: the present records in list order, where each
// one's fractions begin in the table, the fractions and T.
struct AxisWatch {
  std::vector<i64> records;
  std::vector<std::size_t> starts;
  std::vector<double> fractions;
  double t = 0.0;
};

AxisWatch& axis_watch() {
  static AxisWatch watch;
  return watch;
}

std::vector<double>& watched_potentials() {
  static std::vector<double> saved;
  return saved;
}

// The present records of the current equilibrium with their site fractions
// read from the data model; false with the error set when a query fails or
// the table would hold more than qmbcsc keeps.
bool present_fractions(AxisWatch& now, Ws w, Ws g) {
  for (const i64 r : chain(w, first_phase_record(w))) {
    if (w[r + zpw::kStatus] <= 0) continue;
    const i64 n = std::max<i64>(w[r + zpw::kFractions], 1);
    if (now.records.size() == kWatchedRecords ||
        now.fractions.size() + static_cast<std::size_t>(n) > kWatchedFractions) {
      st2err(99998, "QMBAXC", "TOO MANY PHASES OR SITE FRACTIONS");
      return false;
    }
    std::vector<i64> counts(std::max<i64>(n, 10));
    std::vector<i64> species(static_cast<std::size_t>(n));
    std::vector<double> y(static_cast<std::size_t>(n));
    std::array<double, 10> sites{};
    std::array<double, 3> sums{};
    i64 set = w[r + zpw::kSet];
    i64 nsub = 0;
    gsphs(w[r + zpw::kPhase], set, nsub, counts.data(), species.data(), y.data(), sites.data(),
          sums.data(), g);
    if (error_pending()) return false;
    i64 listed = 0;
    for (i64 l = 0; l < nsub && l < static_cast<i64>(counts.size()); ++l) listed += counts[static_cast<std::size_t>(l)];
    listed = std::min(listed, n);
    now.records.push_back(r);
    now.starts.push_back(now.fractions.size());
    now.fractions.insert(now.fractions.end(), y.begin(), y.begin() + listed);
  }
  std::array<double, 2> tp{};
  gettp(tp.data(), g);
  now.t = tp[0];
  return true;
}

// One trial of qmjstable: `test` set aside, `lph` held at zero, the other
// collected records stable. True when the result is a candidate.
bool replaces(i64 test, i64 lph, const std::vector<i64>& present, Ws w, Ws g) {
  w[lph + zpw::kStatus] = kFixed;
  storr(lph + zpw::kAmount, w, 0.0);
  for (const i64 r : present) w[r + zpw::kStatus] = kStable;
  qsetamount(w, g);
  if (error_pending()) return false;
  w[test + zpw::kStatus] = kSetAside;
  storr(test + zpw::kAmount, w, 0.0);
  set_axes(w, g);
  if (error_pending()) return false;
  i64 add = 0;
  i64 remove = 0;
  if (!confirmed_calculation(true, w[r3h::kDrivingForces] >= 0, add, remove, w, g)) return false;
  if (add != 0 || remove != 0) return false;
  if (loadr(test + zpw::kDrivingForce, w) > kNoDrivingForce) return false;
  i64 other = 0;
  double distance = 0.0;
  qmjphdist(lph, other, distance, w, g);
  if (error_pending()) return false;
  return other == 0 || distance > kOtherSet;
}

}  // namespace

void qbadi(Ws w, Ws g) {
  qaxnum(w, g);
  if (qispax.count != 2) {
    st2err(1404, "QBADI", "ADD WITH DEFAULT DIRECTION ALLOWED WITH 2 AXIS ONLY");
    return;
  }
  reserr();
  const i64 axis1 = qispax.record(1);
  const i64 axis2 = qispax.record(2);
  w[axis1 + axw::kDirection] = 1;
  w[axis2 + axw::kDirection] = 1;
  for (const DefaultPoint& p : kDefaultPoints) {
    storr(axis1 + axw::kValue, w,
          qaspax.minimum(1) + p.fraction1 * (qaspax.maximum(1) - qaspax.minimum(1)));
    storr(axis2 + axw::kValue, w,
          qaspax.minimum(2) + p.fraction2 * (qaspax.maximum(2) - qaspax.minimum(2)));
    qaxval(w, g);
    if (!error_pending() && calculate_point(p, w, g)) {
      qbseql(kInitialList, p.direction1, w, g);
      if (!error_pending()) qbseql(kInitialList, p.direction2, w, g);
    }
    reserr();
  }
}

void qmbphases(i64& count, std::string& text, Ws w, Ws g, i64 length) {
  count = 0;
  std::string names;
  for (const i64 r : chain(w, first_phase_record(w))) {
    if (w[r + zpw::kStatus] <= 0) continue;
    std::string name(24, ' ');
    gsphb(name, w[r + zpw::kPhase], g);
    if (error_pending()) break;
    ++count;
    if (!names.empty()) names += ' ';
    names += trim_blanks(name).substr(0, 26);
    if (w[r + zpw::kSet] > 1) names += concat({"#", std::to_string(w[r + zpw::kSet])});
  }
  names += '\0';
  const std::size_t room = static_cast<std::size_t>(std::max<i64>(length, 0));
  text.assign(room, ' ');
  text.replace(0, std::min(room, names.size()), names, 0, std::min(room, names.size()));
}

void qqcond(i64 code, const i64* indices, double value, i64 mode, Ws w, Ws g) {
  const double one = 1.0;
  qscond(1, code, indices, &one, value, 0.0, mode, -1, 0, w, g);
}

void qbscnnp(i64 /*unused*/, i64& rec, Ws w, Ws g) {
  rec = 0;
  if (roptim2.mode < 0) {
    st2err(kGlobalTurnedOff, "QBSCNNP", "GLOBAL MINIMIZATION TURNED OFF");
    return;
  }
  for (i64 round = 0; round < kMostAdditions; ++round) {
    // A fresh iteration count for each recalculation; header word 8 holds
    // the user's global test interval and is left alone.
    const i64 eq = iqpreq(w);
    if (eq > 0) w[eq + eqw::kIterations] = 0;
    NewPhaseList newphl;
    qmjbsv1(20, 0, newphl.words(), w, g);
    rec = newphl.record();
    if (!error_pending() || fel1.code != kNotGlobal) return;
    reserr();
    if (rec <= 0) return;
    w[rec + zpw::kStatus] = kStable;
    i64 counter = 0;
    i64 flag = 1;
    i64 add = 0;
    i64 remove = 0;
    qthiss(1, counter, flag, add, remove, w, g);
    if (error_pending()) return;
    if (remove > 0) {
      w[remove + zpw::kStatus] = 0;
      storr(remove + zpw::kAmount, w, 0.0);
    } else if (add <= 0) {
      return;
    }
  }
  st2err(99998, "QBSCNNP", "GLOBAL MINIMIZATION ADDS PHASES WITHOUT END");
}

void qmbcsc(i64& flag, i64 mode, i64 /*unused1*/, i64 /*unused2*/, i64 /*unused3*/, Ws w, Ws g) {
  flag = 0;
  AxisWatch now;
  if (!present_fractions(now, w, g)) return;
  AxisWatch& saved = axis_watch();
  if (mode <= 1) {
    saved = now;
    return;
  }
  // A record more or fewer than recorded also stands where another stood.
  if (now.records != saved.records) {
    st2err(1360, "QMBAXC", "PHASE SET CHANGE ALONG AN AXIS");
    return;
  }
  std::size_t changed = now.fractions.size() == saved.fractions.size() ? 0 : 1;
  for (std::size_t k = 0; changed == 0 && k < now.fractions.size(); ++k) {
    if (now.fractions[k] != saved.fractions[k]) changed = 1;
  }
  if (changed > 0 || now.t > saved.t) {
    flag = 1;
    return;
  }
  saved = now;
}

void qmstoich(i64& flag, Ws w) {
  flag = 1;
  for (const i64 r : chain(w, first_phase_record(w))) {
    if (w[r + zpw::kStatus] > 0 && w[r + zpw::kMatrixDimension] > 0) {
      flag = 0;
      return;
    }
  }
}

void qmjpotcheck(i64& flag, i64 count, Ws w) {
  std::array<double, kMostPotentials> p{};
  i64 n = 0;
  qmjpot(p.data(), kMostPotentials, n, w);
  flag = 0;
  if (error_pending()) return;
  std::vector<double>& saved = watched_potentials();
  if (count >= 3) {
    // The search starts from 0: only a value below every earlier one and
    // below 0 counts.
    double lowest = 0.0;
    i64 at = -1;
    for (i64 k = 0; k < n; ++k) {
      if (p[static_cast<std::size_t>(k)] < lowest) {
        lowest = p[static_cast<std::size_t>(k)];
        at = k;
      }
    }
    if (lowest < kLowPotential && at >= 0 && static_cast<std::size_t>(at) < saved.size()) {
      double others = 0.0;
      for (i64 k = 0; k < n; ++k) {
        if (k != at) others = std::min(others, p[static_cast<std::size_t>(k)]);
      }
      const double fall = saved[static_cast<std::size_t>(at)] - lowest;
      if (others - lowest > kGap && fall > kFall) {
        unit_write_line(6, list_directed({others - lowest, fall}));
        flag = 1;
      }
    }
  }
  saved.assign(p.begin(), p.begin() + n);
}

void qmjstable(i64& out, i64 lph, Ws w, Ws g) {
  out = 0;
  std::vector<i64> present;
  for (const i64 r : chain(w, first_phase_record(w))) {
    const i64 status = w[r + zpw::kStatus];
    if (r != lph && (status == kStable || status == kFixed)) present.push_back(r);
  }
  if (present.empty()) return;
  const std::vector<i64> copy = used_words_copy(w);
  i64 found = 0;
  i64 candidates = 0;
  for (const i64 test : present) {
    put_back_used_words(copy, w);
    if (replaces(test, lph, present, w, g)) {
      ++candidates;
      found = test;
    }
    reserr();
  }
  if (candidates == 1) out = found;
  put_back_used_words(copy, w);
  i64 count = 0;
  i64 apply = 0;
  qnewva(count, apply, 0.0, w, g);
  reserr();
}

void qbtdca(Ws w, Ws g) {
  for (const i64 r : chain(w, first_phase_record(w))) {
    if (w[r + zpw::kStatus] == 0) qbtdc1(r, w, g);
  }
}

void qbtdc1(i64 /*rec*/, Ws /*w*/, Ws /*g*/) {}

void qmbclcc(Ws /*w*/, Ws /*g*/) {}

void qisnode(Ws /*w*/, Ws /*g*/) {}

void qmjtipnps() {
  static std::string routine(16, ' ');
  static std::string message(80, ' ');
  routine.assign(fel2.name.substr(0, 16));
  routine.resize(16, ' ');
  message.assign(fel2.message.substr(0, 80));
  message.resize(80, ' ');
}

void reset_mapping_watches() {
  axis_watch() = AxisWatch{};
  watched_potentials().clear();
}

}  // namespace vn
