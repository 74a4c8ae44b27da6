// The transition search along one condition. Without global minimisation
// the equilibrium iteration itself reports the phase that wants to form or
// disappear; with it every trial equilibrium is checked globally and the
// change of the phase set is bracketed and bisected. The bisection points
// get the same global check as the bracket: a composition set that can
// persist metastably would otherwise read the same on both sides of the
// change, and the bisection would close in on a bracket end instead of the
// transition.
#include "zuvo/console/transition_search.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/error_state.hpp"
#include "support/host_messages.hpp"
#include "support/process_services.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/composition_set_order.hpp"
#include "zuvo/console/current_phase_lists.hpp"
#include "zuvo/console/outside_services.hpp"
#include "zuvo/console/scheil_step_equilibrium.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"

namespace vn {

namespace {

constexpr i64 kDefaultTestInterval = 5;
constexpr i64 kFixAttempts = 4;
constexpr i64 kMostSets = 500;
constexpr i64 kMostForwardSteps = 10000;
constexpr i64 kMostBisections = 1000;
// Restarts after a calculation created or removed a composition set.
constexpr i64 kMostRestarts = 100;
constexpr i64 kReorderWords = 5000;
constexpr i64 kScratchWords = 40000;
constexpr double kPresent = 1.0e-12;
// Method codes of the global minimisation: without, and with the creation
// of new composition sets.
constexpr i64 kGlobalMethodNewSets = 10;
constexpr i64 kEntered = 0;

void cannot_find() { st2err(1633, "QBFNP7", "CANNOT FIND NEW PHASE"); }

class TransitionSearch {
 public:
  TransitionSearch(bool set_again, Ws w, Ws g) : set_again_(set_again), w_(w), g_(g) {}

  void run(std::string& text, double change, i64& result) {
    result = 0;
    std::array<i64, 4 * kMaxConditionTerms> indices{};
    std::array<double, kMaxConditionTerms> factors{};
    i64 terms = 0;
    qbdsv(text, terms, code_, indices.data(), factors.data(), w_, g_);
    if (error_pending()) return;
    if (terms != 1) {
      st2err(1634, "QBFNP7", "ILLEGAL CONDITION");
      return;
    }
    std::copy(indices.begin(), indices.begin() + 4, indices_.begin());
    condition_ = iqfcon(1, code_, indices.data(), factors.data(), w_, g_);
    if (error_pending()) return;
    if (condition_ == 0) {
      st2err(1616, "QBFNP7", "NO SUCH CONDITION");
      return;
    }
    v0_ = loadr(condition_ + cnw::kValue, w_);
    eq_ = w_[r3h::kCurrent];
    const bool global = global_minimisation_allowed(w_);
    if (global) {
      i64 n = w_[r3h::kOptions + 1];
      if (n <= 0) n = kDefaultTestInterval;
      step_ = std::max(std::abs(10.0 * static_cast<double>(n) * change), std::abs(change));
      step_ = std::copysign(step_, change);
      tolerance_ = std::abs(1.0e-5 * change);
    } else {
      step_ = 10.0 * change;
    }
    qcwrec(w_, g_);
    if (error_pending()) return;
    gstaba(g_);
    if (global) {
      method_two();
    } else {
      method_one(result);
    }
    const KeepPendingError keep;
    gstabb(g_);
  }

 private:
  void store(double v) { qvacon(condition_, v, 0.0, 0, -1, 0, w_, g_); }

  // The iteration with the phase set fixed; add and remove name the phase
  // records that should form or disappear.
  bool iterate(i64& add, i64& remove) {
    w_[eq_ + eqw::kIterations] = 0;
    qsplitp(w_, g_);
    i64 counter = 0;
    i64 flag = 1;
    add = 0;
    remove = 0;
    qthiss(1, counter, flag, add, remove, w_, g_);
    return !error_pending();
  }

  void set_again_at_found_value(i64 phase_record) {
    double value = 0.0;
    qvacal(0, code_, indices_.data(), value, w_, g_);
    if (error_pending()) return;
    store(value);
    w_[phase_record + zpw::kStatus] = kEntered;
  }

  void method_one(i64& result) {
    double v = v0_;
    i64 add = 0;
    i64 remove = 0;
    if (!iterate(add, remove)) return;
    for (i64 steps = 0; add == 0 && remove == 0; ++steps) {
      if (steps >= kMostForwardSteps || kabort() == 1) {
        cannot_find();
        return;
      }
      v += step_;
      store(v);
      if (!iterate(add, remove)) return;
    }
    i64 p = add > 0 ? add : remove;
    v -= step_;
    store(v);
    if (!iterate(add, remove)) return;
    qvacon(condition_, v, 0.0, -1, -1, 0, w_, g_);
    for (i64 attempt = 1; attempt <= kFixAttempts; ++attempt) {
      w_[p + zpw::kStatus] = kStatusFixed;
      storr(p + zpw::kAmount, w_, 0.0);
      storr(p + zpw::kAmountChange, w_, 0.0);
      qcomix(w_, g_);
      if (error_pending() || !iterate(add, remove)) {
        reserr();
        set_again_at_found_value(p);
        reserr();
        st2err(1635, "QBFNP7", "COMPUTATION FAILED");
        return;
      }
      if (add > 0) {
        w_[p + zpw::kStatus] = kEntered;
        p = add;
      } else if (remove > 0) {
        w_[p + zpw::kStatus] = kEntered;
        p = remove;
        storr(p + zpw::kAmount, w_, 0.0);
        storr(p + zpw::kAmountChange, w_, 0.0);
      } else {
        result = p;
        if (set_again_) set_again_at_found_value(p);
        return;
      }
    }
    cannot_find();
  }

  // Method two: the calculation with the global check on or off, then the
  // snapshot and the new phase set.
  bool compute(bool check) {
    scheil_compute_eq(check, w_, Ws(scratch_.data()), g_);
    return !error_pending();
  }
  // The globally stable equilibrium at the stored value: the calculation
  // with the global check, and when it fails (the iteration started from
  // the other side of a change need not converge, and the stable state may
  // need a composition set that does not exist yet) a global minimisation
  // that may create composition sets.
  bool compute_stable() {
    if (compute(true)) return true;
    reserr();
    NewPhaseList list;
    qmjbsv1(kGlobalMethodNewSets, 0, list.words(), w_, g_);
    return !error_pending();
  }

  // The equilibrium of the last value on the unchanged side of the
  // bracket: each bisection point starts from it, so that a phase set that
  // the global test cannot find from the other side (a miscibility gap seen
  // from its homogeneous side) is still reached where it is stable.
  void keep_unchanged_side() {
    low_w_.assign(w_.at(1), w_.at(1) + highest_used_word(w_));
    low_g_.assign(g_.at(1), g_.at(1) + highest_used_word(g_));
  }
  // Puts back a copy of both workspaces. The Gibbs energy workspace's
  // change counter is not taken back but raised: the copy holds Gibbs
  // energies cached at the temperature and pressure of its own calculation,
  // and with the old counter they would be taken as valid at the current
  // ones.
  void put_back(const std::vector<i64>& copy_w, const std::vector<i64>& copy_g) {
    const i64 counter = g_[rezh::kChangeCounter];
    std::copy(copy_w.begin(), copy_w.end(), w_.at(1));
    std::copy(copy_g.begin(), copy_g.end(), g_.at(1));
    g_[rezh::kChangeCounter] = counter;
    gsfc(g_);
  }
  // A point whose phase set changed is calculated once more, started from
  // the unchanged side; when that calculation passes the global test with
  // the old phase set and a molar Gibbs energy no higher than the first
  // one, the set has not changed there. Otherwise the first result is put
  // back. False when the result cannot be put back.
  bool unchanged_from_other_side(double v, i64 p0) {
    if (low_w_.empty() || low_g_.empty()) return true;
    double g_here = 0.0;
    qgval("GM", g_here, w_, g_);
    if (error_pending()) return false;
    here_w_.assign(w_.at(1), w_.at(1) + highest_used_word(w_));
    here_g_.assign(g_.at(1), g_.at(1) + highest_used_word(g_));
    put_back(low_w_, low_g_);
    store(v);
    double g_low = 0.0;
    if (compute_stable() && number_of_phases(w_) == p0 && new_set() && !changed_) {
      qgval("GM", g_low, w_, g_);
      // The lower molar Gibbs energy is the stable state.
      if (!error_pending() && g_low <= g_here) return true;
    }
    reserr();
    put_back(here_w_, here_g_);
    return new_set();
  }
  bool new_set() {
    std::copy(w_.at(1), w_.at(1) + w_[2], snap_w_.begin());
    std::copy(g_.at(1), g_.at(1) + g_[2], snap_g_.begin());
    order_by_major_constituents(Ws(snap_w_.data()), Ws(snap_g_.data()), w_, g_, 0);
    if (error_pending()) return false;
    q_get_new_phase_set(changed_, nold_, old_p_.data(), old_s_.data(), nnew_, new_p_.data(),
                        new_s_.data(), kMostSets, 1.0, kPresent, w_, g_);
    if (error_pending()) return false;
    // Two sets that differ only in which composition set of a phase holds
    // which part (a global minimisation may number them the other way) are
    // the same set of phases: the count of each phase decides.
    if (changed_ && nnew_ == nold_) {
      std::vector<i64> a(old_p_.begin(), old_p_.begin() + nold_);
      std::vector<i64> b(new_p_.begin(), new_p_.begin() + nnew_);
      std::sort(a.begin(), a.end());
      std::sort(b.begin(), b.end());
      changed_ = a != b;
    }
    return true;
  }
  void take_new_as_old() {
    nold_ = nnew_;
    std::copy(new_p_.begin(), new_p_.begin() + nnew_, old_p_.begin());
    std::copy(new_s_.begin(), new_s_.begin() + nnew_, old_s_.begin());
  }
  void give_up() {
    reserr();
    store(v0_);
    const KeepPendingError keep;
    cannot_find();
  }

  enum class Outcome { done, restart, failed };

  void method_two() {
    snap_w_.assign(static_cast<std::size_t>(w_[2]) + 1, 0);
    snap_g_.assign(static_cast<std::size_t>(g_[2]) + 1, 0);
    scratch_.assign(kScratchWords + 1, 0);
    reorder_.assign(kReorderWords + 1, 0);
    kzroinit(kReorderWords, Ws(reorder_.data()), g_, w_);
    q_set_kz_order(w_, g_, Ws(reorder_.data()));
    if (error_pending()) return;
    // The old set: the phases present now.
    nold_ = 0;
    if (!new_set()) return;
    take_new_as_old();
    double step = step_;
    i64 attempts = 0;
    double found = 0.0;
    for (i64 restarts = 0;; ++restarts) {
      const Outcome o = bracket_and_bisect(step, attempts, found);
      if (o == Outcome::failed) return;
      if (o == Outcome::done) break;
      if (restarts >= kMostRestarts || kabort() == 1) {
        give_up();
        return;
      }
    }
    finish(found);
  }

  Outcome bracket_and_bisect(double& step, i64& attempts, double& found) {
    const i64 p0 = number_of_phases(w_);
    ++attempts;
    store(v0_);
    if (!compute(true) || !new_set()) {
      give_up();
      return Outcome::failed;
    }
    take_new_as_old();
    double low = v0_;
    double x = v0_;
    double high = 0.0;
    for (i64 j = 1;; ++j) {
      if (x <= 0.0) {
        give_up();
        return Outcome::failed;
      }
      if (j > kMostForwardSteps || kabort() == 1) {
        give_up();
        return Outcome::failed;
      }
      bool change = false;
      if (j > 1) {
        store(x);
        if (!compute(true)) {
          reserr();
          if (attempts >= 4) {
            give_up();
            return Outcome::failed;
          }
          step = attempts == 1 ? step_ / 10.0 : attempts == 2 ? step_ / 100.0 : 10.0 * step_;
          return Outcome::restart;
        }
        if (number_of_phases(w_) != p0) {
          attempts = 0;
          return Outcome::restart;
        }
        if (!new_set()) {
          give_up();
          return Outcome::failed;
        }
        change = changed_;
      }
      if (change) {
        high = x;
        break;
      }
      keep_unchanged_side();
      low = x;
      x += step;
    }
    return bisect(low, high, p0, attempts, found);
  }

  Outcome bisect(double low, double high, i64 p0, i64& attempts, double& found) {
    double best = kMissingReal;
    const double nudge = std::copysign(tolerance_ / 1000.0, step_);
    double v = 0.5 * (low + high);
    for (i64 k = 1;; ++k) {
      if (k > kMostBisections) {
        give_up();
        return Outcome::failed;
      }
      for (i64 tries = 1;; ++tries) {
        store(v);
        if (compute_stable()) break;
        reserr();
        if (tries >= 3) {
          give_up();
          return Outcome::failed;
        }
        qbstrt(0, w_, g_);
        reserr();
        if (tries >= 2) v += nudge;
      }
      if (number_of_phases(w_) != p0) {
        attempts = 0;
        return Outcome::restart;
      }
      if (!new_set()) {
        give_up();
        return Outcome::failed;
      }
      if (changed_ && !unchanged_from_other_side(v, p0)) {
        give_up();
        return Outcome::failed;
      }
      if (changed_) {
        high = v;
        best = v;
      } else {
        keep_unchanged_side();
        low = v;
      }
      if (std::abs(low - high) > tolerance_) {
        v = 0.5 * (low + high);
        continue;
      }
      found = best != kMissingReal ? best : 0.5 * (low + high);
      return Outcome::done;
    }
  }

  // The condition at the value found, the equilibrium there, and the phase
  // that forms or disappears told.
  void finish(double value) {
    store(value);
    if (!compute_stable() || !new_set()) {
      give_up();
      return;
    }
    std::string name;
    const char* kind = " phase change.....";
    if (nnew_ != nold_) {
      const bool forms = nnew_ > nold_;
      kind = forms ? " forms" : " disappears";
      const i64* from_p = forms ? new_p_.data() : old_p_.data();
      const i64* from_s = forms ? new_s_.data() : old_s_.data();
      const i64* in_p = forms ? old_p_.data() : new_p_.data();
      const i64* in_s = forms ? old_s_.data() : new_s_.data();
      const i64 nfrom = forms ? nnew_ : nold_;
      const i64 nin = forms ? nold_ : nnew_;
      for (i64 k = 0; k < nfrom && name.empty(); ++k) {
        bool listed = false;
        for (i64 m = 0; m < nin && !listed; ++m) listed = in_p[m] == from_p[k] && in_s[m] == from_s[k];
        if (listed) continue;
        for (const i64 rec : chain(w_, w_[eq_ + eqw::kPhases])) {
          if (w_[rec + zpw::kPhase] != from_p[k] || w_[rec + zpw::kSet] != from_s[k]) continue;
          const double amount = loadr(rec + zpw::kAmount, w_);
          const double force = loadr(rec + zpw::kDrivingForce, w_);
          if (forms ? (amount > 0.0 && force >= 0.0) : (amount == 0.0 && force < 0.0)) {
            std::string text(27, ' ');
            qbphn1(from_p[k], from_s[k], text, g_);
            name = trim_blanks(text);
            break;
          }
        }
      }
    }
    if (rova3_option_set(w_, rova3_option::kQuietTransition)) return;
    std::string line(" PHASE CHANGE AT");
    i64 pos = static_cast<i64>(line.size()) + 2;
    line.resize(line.size() + 40, ' ');
    wrinum(line, pos, 12, 0, value);
    line.resize(static_cast<std::size_t>(pos - 1));
    logtofileandfirelogevent(output_unit(), line);
    logtofileandfirelogevent(output_unit(), concat({name, kind}));
  }

  bool set_again_;
  Ws w_;
  Ws g_;
  i64 code_ = 0;
  std::array<i64, 4> indices_{};
  i64 condition_ = 0;
  i64 eq_ = 0;
  double v0_ = 0.0;
  double step_ = 0.0;
  double tolerance_ = 0.0;
  std::vector<i64> snap_w_;
  std::vector<i64> snap_g_;
  std::vector<i64> low_w_;
  std::vector<i64> low_g_;
  std::vector<i64> here_w_;
  std::vector<i64> here_g_;
  std::vector<i64> scratch_;
  std::vector<i64> reorder_;
  std::array<i64, kMostSets> old_p_{};
  std::array<i64, kMostSets> old_s_{};
  std::array<i64, kMostSets> new_p_{};
  std::array<i64, kMostSets> new_s_{};
  i64 nold_ = 0;
  i64 nnew_ = 0;
  bool changed_ = false;
};

}  // namespace

void qbfnp7(std::string& text, double change, i64& result, Ws w, Ws g) {
  TransitionSearch(false, w, g).run(text, change, result);
}

void qbfnp2(std::string& text, double change, i64& result, Ws w, Ws g) {
  TransitionSearch(true, w, g).run(text, change, result);
}

void qsplitp(Ws w, Ws g) {
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0) return;
  std::string previous;
  bool previous_stable = true;
  for (const i64 rec : chain(w, w[eq + eqw::kPhases])) {
    const i64 status = w[rec + zpw::kStatus];
    if (status < 0) continue;
    std::string text(27, ' ');
    qbphn1(w[rec + zpw::kPhase], w[rec + zpw::kSet], text, g);
    const std::string name(trim_blanks(text));
    if (status > 0) {
      previous = name;
      previous_stable = true;
      continue;
    }
    if (name.find("#2") != std::string::npos) {
      for (const std::string& target : {name, previous_stable ? std::string() : previous}) {
        if (target.empty()) continue;
        std::string answer = concat({target, " *,,"});
        i64 pos = 0;
        cqmajc(answer, pos, w, g);
        reserr();
      }
    }
    previous = name;
    previous_stable = false;
  }
}

void qgphst(i64& records, i64& stable, i64* phases, i64* sets, Ws w) {
  records = 0;
  stable = 0;
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0) return;
  for (const i64 rec : chain(w, w[eq + eqw::kPhases])) {
    ++records;
    if (loadr(rec + zpw::kAmount, w) > 0.0 && loadr(rec + zpw::kDrivingForce, w) >= 0.0) {
      phases[stable] = w[rec + zpw::kPhase];
      sets[stable] = w[rec + zpw::kSet];
      ++stable;
    }
  }
}

}  // namespace vn
