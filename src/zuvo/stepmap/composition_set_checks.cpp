#include "zuvo/stepmap/composition_set_checks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

// The first stable record of the same phase, other set, that holds the
// same constitution as lrec; 0 when none. An error of the comparison is
// left set and the walk goes on.
i64 stable_duplicate(i64 lrec, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0 || lrec <= 0) return 0;
  const i64 phase = w[lrec + zpw::kPhase];
  const i64 set = w[lrec + zpw::kSet];
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    if (w[r + zpw::kPhase] != phase || w[r + zpw::kStatus] <= 0 || w[r + zpw::kSet] == set) continue;
    i64 s = set;
    i64 t = w[r + zpw::kSet];
    i64 result = 0;
    gsscsx(phase, s, t, result, g);
    if (result == 2) return r;
  }
  return 0;
}

// Where the start constitution of a trial came from.
struct StartSource {
  i64 other = 0;             // record of another set S2, 0 for the set's own
  double other_force = 0.0;  // that record's driving force
};

// Searches one phase record for a constitution at which it becomes stable.
class PhaseSearch {
 public:
  PhaseSearch(i64 eq, i64 rec, double* yfr, Ws w, Ws g)
      : eq_(eq), rec_(rec), yfr_(yfr), w_(w), g_(g), phase_(w[rec + zpw::kPhase]),
        set_(w[rec + zpw::kSet]) {}

  // True when the record becomes stable (its fractions in yfr); false with
  // an error set when a service of the data model failed.
  bool run() {
    i64 set = set_;
    i64 nsub = 0;
    std::fill(counts_.begin(), counts_.end(), 0);
    gsphs(phase_, set, nsub, counts_.data(), species_.data(), best_.data(), sites_.data(),
          sums_.data(), g_);
    if (error_pending()) return false;
    n_ = 0;
    for (i64 l = 0; l < nsub; ++l) n_ += counts_[static_cast<std::size_t>(l)];
    if (n_ <= 0 || n_ > kNewPhaseFractions) return false;
    best_force_ = loadr(rec_ + zpw::kDrivingForce, w_);
    if (best_force_ > -1e-8) best_force_ = -1.0;
    set = set_;
    gsdyf(phase_, set, start_.data(), g_);
    if (error_pending()) return false;
    if (trials(StartSource{})) return true;
    if (error_pending()) return false;
    for (const i64 r : chain(w_, w_[rec_])) {
      if (w_[r + zpw::kPhase] != phase_ || w_[r + zpw::kSet] == set_) continue;
      const i64 other_set = w_[r + zpw::kSet];
      i64 count = 0;
      gsphgy(phase_, other_set, count, yfr_, g_);
      if (error_pending()) return false;
      StartSource source{r, loadr(r + zpw::kDrivingForce, w_)};
      i64 s2 = other_set;
      gsdyf(phase_, s2, start_.data(), g_);
      if (error_pending()) return false;
      s2 = other_set;
      gspyf(phase_, s2, yfr_, g_);
      if (error_pending()) return false;
      i64 s = set_;
      gspyf(phase_, s, start_.data(), g_);
      if (error_pending()) return false;
      if (trials(source)) return true;
      if (error_pending()) return false;
    }
    i64 s = set_;
    gspyf(phase_, s, best_.data(), g_);
    return false;
  }

 private:
  // The trials from one start constitution (already in the data model),
  // with the rotation of the major constituents after a failed stability
  // test.
  bool trials(const StartSource& source) {
    i64 m = 0;
    i64 raised = -1;
    bool restarted = false;
    std::array<double, kNewPhaseFractions> aside{};
    for (;;) {
      double force = 0.0;
      // A start that fails the stability test is replaced once; a second
      // failure takes the trial's driving force as it stands.
      const Outcome outcome = trial(force, !restarted);
      if (outcome == Outcome::failed_model) return false;
      if (outcome == Outcome::unstable_start) {
        // New start values from the present start constitution: the first
        // major fraction is kept, the other majors go to 0.01.
        restarted = true;
        std::copy(start_.begin(), start_.begin() + n_, aside.begin());
        m = 0;
        for (i64 i = 0; i < n_; ++i) {
          if (!major(aside[static_cast<std::size_t>(i)])) continue;
          if (m > 0) start_[static_cast<std::size_t>(i)] = 0.01;
          if (m == 0) raised = i;
          ++m;
        }
        if (!hand_start()) return false;
        continue;
      }
      if (outcome == Outcome::stable) return true;
      keep_best(force, source);
      if (error_pending()) return false;
      if (m <= 1) return false;
      --m;
      i64 next = -1;
      for (i64 i = raised + 1; i < n_; ++i) {
        if (major(aside[static_cast<std::size_t>(i)])) {
          next = i;
          break;
        }
      }
      if (next < 0) return false;
      start_[static_cast<std::size_t>(raised)] = 0.01;
      start_[static_cast<std::size_t>(next)] = 0.99;
      raised = next;
      if (!hand_start()) return false;
    }
  }

  enum class Outcome { stable, not_stable, unstable_start, failed_model };

  static bool major(double y) { return y > 0.1 && y < 0.9999; }

  bool hand_start() {
    i64 s = set_;
    gspyf(phase_, s, start_.data(), g_);
    return !error_pending();
  }

  // One calculation of the phase alone at the current potentials.
  Outcome trial(double& force, bool may_restart) {
    gstaba(g_);
    qtrany_normalize(rec_, w_, g_);
    if (error_pending()) return Outcome::failed_model;
    w_[eq_ + eqw::kIterations] = 0;
    w_[rec_ + zpw::kStatus] = -2;
    i64 counter = 0;
    i64 flag = 1;
    i64 add = 0;
    i64 remove = 0;
    qthisss(rec_, 1, counter, flag, add, remove, w_, g_);
    w_[rec_ + zpw::kStatus] = 0;
    if (error_pending()) {
      reserr();
      force = best_force_ - 1.0;
      return Outcome::not_stable;
    }
    double stability = 0.0;
    if (may_restart && gstabt(stability, phase_, set_, g_) && stability < 0.0) {
      gstabb(g_);
      return Outcome::unstable_start;
    }
    force = loadr(rec_ + zpw::kDrivingForce, w_);
    if (force > 1e-8 && stable_duplicate(rec_, w_, g_) == 0) {
      i64 count = 0;
      gsphgy(phase_, set_, count, yfr_, g_);
      if (error_pending()) return Outcome::failed_model;
      qtrany(rec_, w_, g_);
      return Outcome::stable;
    }
    return Outcome::not_stable;
  }

  // Keeps the best constitution found, or hands a better one to the other
  // set it started from.
  void keep_best(double force, const StartSource& source) {
    std::array<double, kNewPhaseFractions> present{};
    i64 count = 0;
    gsphgy(phase_, set_, count, present.data(), g_);
    if (error_pending()) return;
    const bool other_stable = source.other > 0 && w_[source.other + zpw::kStatus] > 0;
    if (force > best_force_ + 1e-8) {
      if (source.other == 0 || other_stable) {
        best_force_ = force;
        std::copy(present.begin(), present.begin() + n_, best_.begin());
        return;
      }
      i64 s2 = w_[source.other + zpw::kSet];
      gspyf(phase_, s2, present.data(), g_);
      if (error_pending()) return;
      storr(source.other + zpw::kDrivingForce, w_, std::min(force, -1e-8));
      bool close = true;
      for (i64 i = 0; i < n_; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (std::fabs(present[k] - best_[k]) > 0.01) close = false;
      }
      if (close) std::copy(yfr_, yfr_ + n_, best_.begin());
      return;
    }
    if (source.other > 0 && source.other_force < -1e-4 &&
        std::fabs(source.other_force - best_force_) <= 1e-8) {
      i64 s2 = w_[source.other + zpw::kSet];
      gspyf(phase_, s2, present.data(), g_);
    }
  }

  i64 eq_;
  i64 rec_;
  double* yfr_;
  Ws w_;
  Ws g_;
  i64 phase_;
  i64 set_;
  i64 n_ = 0;
  double best_force_ = -1.0;
  // The structure read from the data model may list more places than yfr
  // holds; these arrays hold as many as any phase can have.
  std::vector<i64> counts_ = std::vector<i64>(kWorkStructurePlaces, 0);
  std::vector<i64> species_ = std::vector<i64>(kWorkStructurePlaces, 0);
  std::vector<double> best_ = std::vector<double>(kWorkStructurePlaces, 0.0);
  std::vector<double> start_ = std::vector<double>(kWorkStructurePlaces, 0.0);
  std::array<double, 10> sites_{};
  std::array<double, 3> sums_{};
};

}  // namespace

void qbscs(i64& lrec, Ws w, Ws g) {
  if (stable_duplicate(lrec, w, g) == 0) return;
  w[lrec + zpw::kStatus] = -5;
  lrec = 0;
}

void qmscs(i64& idup, i64 lrec, Ws w, Ws g) { idup = stable_duplicate(lrec, w, g) != 0 ? 1 : 0; }

void qbsucs(i64& lnew, double* yfr, Ws w, Ws g) {
  lnew = 0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    const i64 phase = w[r + zpw::kPhase];
    if (gstsph(1, phase, g)) continue;
    i64& status = w[r + zpw::kStatus];
    if (status > 0 || (status >= -4 && status <= -1)) continue;
    if (status <= -5) status = 0;
    if (w[r + zpw::kMatrixDimension] == 0) continue;
    PhaseSearch search(eq, r, yfr, w, g);
    if (search.run()) {
      lnew = r;
      return;
    }
    if (error_pending()) return;
  }
}

}  // namespace vn
