/*
 * Searches for an equilibrium by repeated calculations from varied start constitutions. qbce2 runs
 * one Qbce2 object per call: it takes the phases out of the set, tries them one at a time, splits
 * the best one if it is unstable, adds sets by driving force and finally enters the rest again.
 * The stages must run in that order, since they hand on their results through the status words of
 * the phase records and through columns indexed by position in the phase chain. qbce1 is the
 * lighter search: it varies the sets with status 0 together and calculates after each full sweep.
 */
#include "zuvo/equilibrium/compute_fallbacks.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/process_services.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/degrees_of_freedom.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "rez/data/phase_set_names.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/spinodal_check.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/equilibrium/statuses.hpp"

namespace vn {

namespace {

// Statuses of qbce2: out of the set for the moment, and for the rest of
// the run; -2 is the dormant status the driver gives.
constexpr i64 kExcluded = -21;
constexpr i64 kExcludedForGood = -22;
constexpr i64 kDormant = -2;
constexpr i64 kScanIterations = 50;
constexpr i64 kMostRecords = 200;
constexpr i64 kMostConstituents = 40;
// Upper bound for GM in the single-phase scan, so a trial giving 100000 or more is not chosen.
// Negated, it marks a position that has no driving force yet.
constexpr double kNoEnergy = 100000.0;
constexpr i64 kSecondsBetweenNotes = 30;
// Bounds of the repeated calculation while the largest driving force
// moves, and of the addition cycles.
constexpr i64 kMostRepeats = 100;
constexpr i64 kMostCycles = 1000;
constexpr i64 kDrivingForceCode = 76;
constexpr i64 kNoConstitution = 1118;

using Constitution = std::vector<double>;

double real(Ws w, i64 word) { return loadr(word, w); }

void put(Ws w, i64 p, i64 status, double amount) {
  w[p + zpw::kStatus] = status;
  storr(p + zpw::kAmount, w, amount);
}

// A record number of 0 gives false, so callers may pass the link at the end of the chain, a start
// value of 0 or an unfilled column entry without testing it first.
bool same_phase(Ws w, i64 a, i64 b) {
  return a > 0 && b > 0 && w[a + zpw::kPhase] == w[b + zpw::kPhase];
}

void message(std::string_view text) {
  if (error_unit() > 0) write_list(error_unit(), {text});
}

std::string set_name(Ws w, Ws g, i64 p) {
  std::string name(26, ' ');
  qbphn1(w[p + zpw::kPhase], w[p + zpw::kSet], name, g);
  return std::string(trim_blanks(name));
}

i64 cpu_now() {
  i64 s = 0;
  syscpu(0, s);
  return s;
}

class Qbce2 {
 public:
  Qbce2(i64 mode, Ws w, Ws g) : mode_(mode), w_(w), g_(g) {}

  void run() {
    start_ = cpu_now();
    last_note_ = start_;
    saved_limit_ = w_[r3h::kMaxIterations];
    // body returns early from many places, so whatever must be undone after a failure is undone
    // here and not in the stages. The iteration limit was saved before body could change it.
    body();
    // Every exit: the iteration limit and the ordinary statuses back.
    w_[r3h::kMaxIterations] = saved_limit_;
    if (eq_ != 0) {
      for (const i64 p : chain(w_, first())) {
        const i64 s = w_[p + zpw::kStatus];
        if (s == kExcluded || s == kExcludedForGood || s == kDormant) w_[p + zpw::kStatus] = 0;
      }
    }
  }

 private:
  i64 first() const { return w_[eq_ + eqw::kPhases]; }

  void fail(std::string_view text) { st2err(kFallbacksFailed, "QBCE2", text); }

  // Restores the start temperature when T is free, then calculates.
  bool calculate() {
    // Each calculation with T free leaves its own temperature in the record. Without this reset a
    // trial would start from where the previous one ended, and the trials would not be comparable.
    if (!t_condition_) {
      storr(t_record_ + ptw::kValue, w_, t_start_);
      qtpini(eq_, w_, g_);
      if (error_pending()) return false;
    }
    i64 result = 0;
    qequil(0, result, w_, g_);
    // Counted before the error test, so the total in the closing summary includes the iterations
    // of calculations that failed.
    iterations_ += w_[eq_ + eqw::kIterations];
    return !error_pending();
  }

  bool copy(i64 p) {
    // The answer reflects the pending error state, so an error raised before the call, for
    // instance by set_constitution, also makes this false.
    qtrany(p, w_, g_);
    return !error_pending();
  }
  // gsdys3 on the record's set; k as gsdys3 returns it.
  i64 trial(i64 p, i64 k) {
    // In the loops below, k = -1 begins the series of trial constitutions, k = 1 moves to the next
    // one, and a negative return means that the series has ended.
    i64 set = w_[p + zpw::kSet];
    gsdys3(w_[p + zpw::kPhase], set, k, 0, g_);
    return k;
  }
  bool save(i64 p, Constitution& y) {
    PhaseStructure s;
    // On failure y keeps its earlier content, so a best constitution found before is not lost.
    if (!load_phase_structure(w_[p + zpw::kPhase], w_[p + zpw::kSet], false, s, g_)) return false;
    y = s.fractions;
    return true;
  }
  void set_constitution(i64 p, const Constitution& y) {
    i64 set = w_[p + zpw::kSet];
    gspyf(w_[p + zpw::kPhase], set, y.data(), g_);
  }
  bool driving_force(i64 p, double& dg) {
    const i64 indices[4] = {w_[p + zpw::kPhase], w_[p + zpw::kSet], 0, 0};
    qvacal(0, kDrivingForceCode, indices, dg, w_, g_);
    return !error_pending();
  }
  void timing_note(std::string_view text) {
    if (error_unit() <= 0) return;
    const i64 now = cpu_now();
    // With the last note at 0 s, nothing is written up to and including 30 s of CPU time; a call
    // at 31 s writes, and the next note then needs at least 62 s.
    if (now - last_note_ <= kSecondsBetweenNotes) return;
    last_note_ = now;
    message(text);
  }
  // A constitution from a column for a record in the final restores: 1118
  // suspends it, other errors are cleared, else it is copied.
  void restore_constitution(i64 p, const Constitution& y) {
    // Every branch below ends with the error cleared, so one set that cannot be restored does not
    // stop the restoring of the others.
    set_constitution(p, y);
    if (fel1.code == kNoConstitution) {
      reserr();
      w_[p + zpw::kStatus] = kStatusSuspended;
    } else if (error_pending()) {
      reserr();
    } else {
      copy(p);
      reserr();
    }
  }
  void internal_error(i64 number) {
    // This only logs: no error is set, and the caller goes on with the next record.
    std::string line = concat({" *** Internal error ", std::to_string(number),
                               " in QBCE2, please report this to the developers"});
    logtofileandfirelogevent(output_unit(), line);
  }

  void body() {
    if (!start()) return;
    if (!single_phase_scan()) return;
    if (!miscibility_gap()) return;
    if (!addition_cycles()) return;
    final_restore();
  }

  bool start() {
    eq_ = iqpreq(w_);
    if (eq_ == 0) return false;
    i64 dof = iqfri(w_);
    if (dof != 0) {
      // One attempt to fill in missing conditions, after which the degrees of freedom must be
      // counted again; a count that is still not zero ends the run.
      set_p_and_or_system_size_if_missing(dof, w_, g_);
      if (error_pending()) return false;
      dof = iqfri(w_);
    }
    if (dof != 0) {
      fail("DEGREES OF FREEDOM NOT ZERO");
      return false;
    }
    // Must follow iqfri, which leaves the condition counts in qkod.
    t_condition_ = qkod.temperature_status != 0;
    qpfind(t_record_, 1, 0, w_);
    if (error_pending()) return false;
    if (!t_condition_) t_start_ = real(w_, t_record_ + ptw::kValue);
    // A short limit for the scan, where many trials are calculated just to compare energies.
    // single_phase_scan puts the saved limit back before it recalculates the winner.
    w_[r3h::kMaxIterations] = kScanIterations;
    // Takes the entered sets out so that the scan can put them in one at a time. Statuses 1, 0, 2
    // and -1 become -21, -21, 2 and -1: fixed sets stay in, and negative statuses are left as they
    // are.
    for (const i64 p : chain(w_, first())) {
      const i64 s = w_[p + zpw::kStatus];
      if (s > 1) {
        logtofileandfirelogevent(output_unit(),
                                 std::string(" This may not work when you have fix phases"));
      } else if (s >= 0) {
        w_[p + zpw::kStatus] = kExcluded;
      }
    }
    return true;
  }

  bool single_phase_scan() {
    double gmin = kNoEnergy;
    i64 last_tried = 0;
    for (const i64 p : chain(w_, first())) {
      if (w_[p + zpw::kFractions] > kMostConstituents) {
        fail("TOO MANY CONSTITUENTS");
        return false;
      }
      if (w_[p + zpw::kMatrixDimension] == 0 || w_[p + zpw::kStatus] != kExcluded) continue;
      // Sets of one phase follow each other in the chain, so comparing with the last record tried
      // is enough to try each phase through one set.
      if (same_phase(w_, p, last_tried)) continue;
      last_tried = p;
      timing_note("Trying even harder");
      put(w_, p, 1, 1.0);
      for (i64 k = trial(p, -1); k >= 0 && !error_pending(); k = trial(p, 1)) {
        // A failed calculation gives up the remaining trials of this phase, whereas a failure to
        // evaluate GM further down skips just the one trial.
        if (!copy(p) || !calculate()) {
          reserr();
          break;
        }
        double gm = 0.0;
        qgval("GM ", gm, w_, g_);
        if (error_pending()) {
          reserr();
          continue;
        }
        // save comes before the update of gmin, so the lowest energy and the constitution in yfrm_
        // belong to the same trial.
        if (gm < gmin && save(p, yfrm_)) {
          gmin = gm;
          best_ = p;
        }
      }
      reserr();
      // Out again with no amount, so that the next phase is calculated alone.
      put(w_, p, kExcluded, 0.0);
    }
    if (best_ == 0) {
      fail("CONDITIONS OR PARAMETERS MAY BE WRONG");
      return false;
    }
    gmin_ = gmin;
    // The winner is calculated again from its saved constitution, now with the full iteration
    // limit, because the workspace still holds the state of the last trial and not of the best
    // one.
    w_[r3h::kMaxIterations] = saved_limit_;
    put(w_, best_, 1, 1.0);
    set_constitution(best_, yfrm_);
    if (error_pending() || !copy(best_) || !calculate()) {
      reserr();
      fail("CONDITIONS OR PARAMETERS MAY BE WRONG");
      return false;
    }
    return true;
  }

  bool miscibility_gap() {
    // A negative stability value means that the single phase lies inside its spinodal and may gain
    // by splitting into two sets; otherwise there is nothing to do here.
    if (real(w_, best_ + zpw::kStability) >= 0.0) return true;
    const i64 phase = w_[best_ + zpw::kPhase];
    // Word 0 of a phase record links to the next record, so a second set of the same phase, if
    // there is one, is found there.
    i64 second = w_[best_];
    if (!same_phase(w_, best_, second)) {
      if (mode_ < 0) {
        std::string name(24, ' ');
        gsphb(name, phase, g_);
        reserr();
        message(concat({"Ignoring miscibility gap for ", trim_blanks(name)}));
        return true;
      }
      second = new_set_after(best_);
      if (second == 0) return false;
    }
    bool found = false;
    Constitution pair;
    i64 i = 1;
    for (i64 k1 = trial(best_, -1); k1 >= 0 && !error_pending(); k1 = trial(best_, 1), ++i) {
      i64 j = 1;
      for (i64 k2 = trial(second, -1); k2 >= 0 && !error_pending(); k2 = trial(second, 1), ++j) {
        // Calculates each unordered pair of different trials once: with three trials the pairs are
        // (1,2), (1,3) and (2,3). The skipped steps must still run through the loop header, since
        // the series can only be advanced one constitution at a time.
        if (j <= i) continue;
        copy(best_);
        copy(second);
        put(w_, best_, 1, 1.0);
        put(w_, second, 1, 1.0);
        if (!error_pending() && calculate()) {
          double gm = 0.0;
          qgval("GM ", gm, w_, g_);
          // gmin_ starts from the energy of the single phase, so a pair is accepted only if it
          // lies below that and below every pair accepted before.
          if (!error_pending() && gm < gmin_ && save(best_, yfrm_) && save(second, pair)) {
            gmin_ = gm;
            found = true;
          }
        }
        reserr();
        trial(best_, 0);
      }
      reserr();
    }
    reserr();
    set_constitution(best_, yfrm_);
    put(w_, best_, 1, 1.0);
    if (found) {
      set_constitution(second, pair);
      put(w_, second, 1, 1.0);
    }
    if (error_pending() || !copy(best_) || !copy(second) || !calculate()) {
      reserr();
      fail("CONDITIONS OR PARAMETERS MAY BE WRONG");
      return false;
    }
    gssmc(phase, w_[best_ + zpw::kSet], g_);
    if (found && !error_pending()) gssmc(phase, w_[second + zpw::kSet], g_);
    return !error_pending();
  }

  // A new composition set of the record's phase and its phase record (0
  // with the error set when either fails).
  i64 new_set_after(i64 p) {
    const i64 phase = w_[p + zpw::kPhase];
    // Set numbers run on from the present count: a phase with two sets gets set 3. The phase
    // record does not exist until qnewpb has run, so the search by phase and set must come last.
    i64 set = nocs(phase, g_) + 1;
    newcs(phase, set, g_);
    if (error_pending()) return 0;
    std::string name(26, ' ');
    qbphn1(phase, set, name, g_);
    message(concat({"Creating new composition set ", trim_blanks(name)}));
    qnewpb(eq_, w_, g_);
    if (error_pending()) return 0;
    i64 loc = 0;
    qffind(loc, phase, set, w_);
    return loc;
  }

  // Positions along the chain (from 1) and the records at them.
  i64 position_count() {
    i64 n = 0;
    n += chain(w_, first()).count();
    return n;
  }
  void size_columns(i64 n) {
    // Positions count from 1, and one spare entry is kept: n = 3 gives size 5, indices 0 to 4. The
    // columns never shrink, so constitutions saved in earlier cycles stay available to
    // nothing_added and final_restore.
    const std::size_t m = static_cast<std::size_t>(n) + 2;
    if (ikp_.size() < m) {
      ikp_.resize(m, 0);
      yfr_.resize(m);
      dgbest_.resize(m, -kNoEnergy);
    }
  }

  bool addition_cycles() {
    // Limit below which a set is dropped for the rest of the run. It shrinks tenfold after each
    // addition, -0.01, -0.001, -0.0001, so sets must come ever closer to being stable to stay in
    // the search.
    double dglim = -0.01;
    double dgold = 0.0;
    i64 ilast = 0;
    i64 nadd = 0;
    for (i64 cycle = 0;; ++cycle) {
      if (cycle == kMostCycles) {
        fail("TOO MANY REPEATED CALCULATIONS");
        return false;
      }
      // 7.1: the first excluded set of each phase becomes dormant.
      npos_ = 0;
      i64 last_phase = 0;
      for (const i64 p : chain(w_, first())) {
        if (++npos_ > kMostRecords) {
          fail("TOO MANY SOLUTION PHASES");
          return false;
        }
        size_columns(npos_);
        dgbest_[static_cast<std::size_t>(npos_)] = -kNoEnergy;
        // Sets marked kExcludedForGood do not pass this test, which is how exclude_and_split keeps
        // them out of later cycles.
        if (w_[p + zpw::kStatus] != kExcluded) continue;
        if (w_[p + zpw::kPhase] == last_phase) continue;
        last_phase = w_[p + zpw::kPhase];
        w_[p + zpw::kStatus] = kDormant;
      }
      // 7.2 and 7.3: passes over the trial constitutions of the dormant
      // sets, remembering the best driving force of each position.
      i64 iadd = 0;
      i64 iaddpos = 0;
      // A set is added only if its driving force exceeds this small positive value, so rounding
      // noise around zero does not count as a gain.
      double dgmax = 1e-6;
      for (i64 pass = 0;; ++pass) {
        bool any = false;
        i64 p_at = 0;
        for (const i64 p : chain(w_, first())) {
          ++p_at;
          if (w_[p + zpw::kStatus] != kDormant) continue;
          any = true;
          // All dormant sets move to their next trial together and share one calculation per pass.
          // With two sets of 3 and 5 trials, passes 0 to 2 vary both, passes 3 and 4 the second
          // alone, and pass 5 finds both series ended.
          if (pass == 0) {
            trial(p, -1);
            dgbest_[static_cast<std::size_t>(p_at)] = -kNoEnergy;
          } else if (trial(p, 1) < 0) {
            reserr();
            w_[p + zpw::kStatus] = kExcluded;
            continue;
          }
          if (error_pending() || !copy(p)) return false;
        }
        // any tells that a set was dormant when the pass began; any_dormant is needed as well
        // because this very pass may have excluded the last one.
        if (!any || !any_dormant()) break;
        if (!calculate()) return false;
        timing_note("Trying harder and harder");
        i64 imax = 0;
        double dgmaxp = 0.0;
        if (!largest_dormant_force(imax, dgmaxp)) return false;
        // The forces are trusted only once they settle: the same record must lead twice, with a
        // change below 0.01. A lead going from 0.500 to 0.505 ends the loop, while a new leading
        // record forces another calculation whatever its force.
        for (i64 repeat = 0; imax != ilast || std::abs(dgmaxp - dgold) >= 0.01; ++repeat) {
          if (repeat == kMostRepeats) {
            fail("TOO MANY REPEATED CALCULATIONS");
            return false;
          }
          ilast = imax;
          dgold = dgmaxp;
          if (!calculate()) return false;
          if (!largest_dormant_force(imax, dgmaxp)) return false;
        }
        i64 at = 0;
        for (const i64 p : chain(w_, first())) {
          ++at;
          if (w_[p + zpw::kStatus] != kDormant) continue;
          double dg = 0.0;
          if (!driving_force(p, dg)) return false;
          const std::size_t k = static_cast<std::size_t>(at);
          // Keeps the best trial of each position even when its force is negative, since
          // final_restore needs a constitution for sets that are never added. Forces of -3, 0.2
          // and 0.1 leave 0.2 and the second constitution, and make the set a candidate.
          if (dg <= dgbest_[k]) continue;
          dgbest_[k] = dg;
          ikp_[k] = p;
          if (!save(p, yfr_[k])) return false;
          if (dg > dgmax) {
            iadd = p;
            iaddpos = at;
            dgmax = dg;
          }
        }
      }
      // 7.4
      if (iadd == 0) {
        // After at least one addition, a cycle without a candidate means the search has converged.
        // In the first cycle nothing_added gets one more chance to find a candidate.
        if (nadd != 0) return true;
        if (!nothing_added(iadd, iaddpos, dgmax)) return false;
        if (iadd == 0) return true;
      }
      // 7.5: the candidate is added.
      ++nadd;
      put(w_, iadd, 1, 0.1);
      if (same_phase(w_, iadd, w_[iadd])) w_[w_[iadd] + zpw::kStatus] = kDormant;
      // The passes went on after the best trial was found, so the set no longer holds that
      // constitution and must get it back from the column before the calculation.
      set_constitution(iadd, yfr_[static_cast<std::size_t>(iaddpos)]);
      if (error_pending() || !copy(iadd)) return false;
      stable_phase_list();
      if (!calculate()) return false;
      // 7.6
      if (!exclude_and_split(dglim)) return false;
      dglim *= 0.1;
    }
  }

  bool any_dormant() {
    for (const i64 p : chain(w_, first())) {
      if (w_[p + zpw::kStatus] == kDormant) return true;
    }
    return false;
  }
  bool largest_dormant_force(i64& imax, double& dgmaxp) {
    imax = 0;
    dgmaxp = 0.0;
    for (const i64 p : chain(w_, first())) {
      if (w_[p + zpw::kStatus] != kDormant) continue;
      double dg = 0.0;
      if (!driving_force(p, dg)) return false;
      // The first dormant set is taken whatever its sign, so imax is not 0 as long as one is
      // dormant: forces of -5 and -2 give -2, where a comparison with the start value 0 would find
      // none.
      if (imax == 0 || dg > dgmaxp) {
        imax = p;
        dgmaxp = dg;
      }
    }
    return true;
  }

  // 7.4 when nothing could be added in the first cycle: every excluded set
  // dormant again with its best constitution, one calculation, and the
  // best driving force among them.
  bool nothing_added(i64& iadd, i64& iaddpos, double& dgmax) {
    i64 at = 0;
    i64 l = 1;
    for (const i64 p : chain(w_, first())) {
      ++at;
      const i64 s = w_[p + zpw::kStatus];
      if (s != kExcluded && s != kExcludedForGood) continue;
      w_[p + zpw::kStatus] = kDormant;
      i64 column = 0;
      if (ikp_[static_cast<std::size_t>(at)] == p) {
        column = at;
        l = at;
      } else {
        // A set without a column of its own borrows that of another set of its phase, searching
        // from the last direct match onwards. If just position 4 was filled and position 5 holds a
        // second set of that phase, l is 4 and column becomes 4.
        for (i64 q = l; q <= npos_ && column == 0; ++q) {
          if (same_phase(w_, ikp_[static_cast<std::size_t>(q)], p)) column = q;
        }
      }
      if (column == 0) {
        internal_error(179);
        std::string codes = concat({" *** Codes: ", std::to_string(w_[p + zpw::kPhase]), " ",
                                    std::to_string(w_[p + zpw::kSet]), " ", std::to_string(l),
                                    " ", std::to_string(p)});
        logtofileandfirelogevent(output_unit(), codes);
        continue;
      }
      restore_constitution(p, yfr_[static_cast<std::size_t>(column)]);
    }
    // A failure here is not fatal: the error is dropped and the driving forces are taken from the
    // state that is left.
    calculate();
    reserr();
    at = 0;
    for (const i64 p : chain(w_, first())) {
      ++at;
      if (w_[p + zpw::kStatus] != kDormant) continue;
      const std::size_t k = static_cast<std::size_t>(at);
      // Each position now owns its record and constitution, so addition_cycles can start the
      // candidate from its column and final_restore finds a direct match.
      ikp_[k] = p;
      if (!save(p, yfr_[k])) return false;
      double dg = 0.0;
      if (!driving_force(p, dg)) return false;
      if (dg > dgmax) {
        iadd = p;
        iaddpos = at;
        dgmax = dg;
      }
    }
    return true;
  }

  // 7.6: sets that never came near go out for the rest of the run; a
  // stable set inside its spinodal gets its partner set started in the gap.
  bool exclude_and_split(double dglim) {
    i64 at = 0;
    for (const i64 p : chain(w_, first())) {
      ++at;
      const i64 s = w_[p + zpw::kStatus];
      const double best = at < static_cast<i64>(dgbest_.size())
                              ? dgbest_[static_cast<std::size_t>(at)]
                              : -kNoEnergy;
      // With the first limit of -0.01 a best force of -0.5 puts the set out for good, while -0.005
      // survives; if it is still -0.005 in the next cycle, the limit of -0.001 removes it.
      if ((s == kDormant || s == kExcluded) && best < dglim) {
        w_[p + zpw::kStatus] = kExcludedForGood;
        continue;
      }
      if (s <= 0 || real(w_, p + zpw::kStability) >= 0.0) continue;
      if (mode_ < 0) {
        message(concat({"Ignoring miscibility gap for ", set_name(w_, g_, p)}));
        continue;
      }
      i64 other = w_[p];
      while (same_phase(w_, p, other) && w_[other + zpw::kStatus] > 0) other = w_[other];
      // Remembers the end of the run of stable sets of this phase, as the shift of the columns
      // below needs its position when a new set is created.
      i64 last_stable = p;
      for (i64 q = w_[p]; same_phase(w_, p, q) && w_[q + zpw::kStatus] > 0; q = w_[q]) last_stable = q;
      bool created = false;
      if (!same_phase(w_, p, other)) {
        other = new_set_after(last_stable);
        if (other == 0) return false;
        created = true;
      }
      w_[other + zpw::kStatus] = kDormant;
      for (i64 k = trial(other, -1); k >= 0 && !error_pending(); k = trial(other, 1)) {
        if (!copy(other) || !calculate()) return false;
        double dg = 0.0;
        if (!driving_force(other, dg)) return false;
        if (dg > 0.0 && !save(other, yfrm_)) return false;
      }
      reserr();
      // The partner enters with a small amount, as an added candidate does, and the calculation
      // finds the real one.
      put(w_, other, 1, 0.1);
      set_constitution(other, yfrm_);
      if (error_pending() || !copy(other) || !calculate()) return false;
      if (created) {
        i64 pos_last = 0;
        i64 k = 0;
        for (const i64 q : chain(w_, first())) {
          ++k;
          if (q == last_stable) pos_last = k;
        }
        if (++npos_ > kMostRecords) {
          fail("TOO MANY SOLUTION PHASES");
          return false;
        }
        size_columns(npos_);
        // ikp_ and yfr_ go by chain position, so the new record is given room right after
        // last_stable. With last_stable at 2 and four old records, entries 4, 3 and 2 are copied
        // to 5, 4 and 3; going down from the end avoids overwriting an entry before it is copied.
        for (i64 q = npos_; q > pos_last; --q) {
          ikp_[static_cast<std::size_t>(q)] = ikp_[static_cast<std::size_t>(q - 1)];
          yfr_[static_cast<std::size_t>(q)] = yfr_[static_cast<std::size_t>(q - 1)];
        }
        yfr_[static_cast<std::size_t>(pos_last)] = yfrm_;
      }
    }
    return true;
  }

  void stable_phase_list() {
    if (error_unit() <= 0) return;
    std::string line = fixed_width("Stable phases: ", 15);
    bool holds = false;
    for (const i64 p : chain(w_, first())) {
      if (w_[p + zpw::kStatus] <= 0) continue;
      const std::string name = set_name(w_, g_, p);
      // Breaks the line only when it already holds a name, so a very long name is still written
      // and no bare heading appears. With names of 20 characters, two fit after the heading (57
      // characters) and the third starts a new line.
      if (static_cast<i64>(line.size() + name.size()) + 1 > 60 && holds) {
        unit_write_line(error_unit(), line);
        line.assign(9, ' ');
        holds = false;
      }
      line += name;
      line += ' ';
      holds = true;
    }
    if (holds) unit_write_line(error_unit(), line);
  }

  // 8: every set still out of the set is entered with its best
  // constitution; two calculations, the stability check, the summary.
  void final_restore() {
    i64 at = 0;
    for (const i64 p : chain(w_, first())) {
      ++at;
      const i64 s = w_[p + zpw::kStatus];
      if (s != kExcludedForGood && s != kExcluded && s != kDormant) continue;
      w_[p + zpw::kStatus] = 0;
      const std::size_t k = static_cast<std::size_t>(at);
      if (k < ikp_.size() && ikp_[k] == p) {
        restore_constitution(p, yfr_[k]);
      } else if (at > 1 && k - 1 < ikp_.size() && same_phase(w_, ikp_[k - 1], p)) {
        restore_constitution(p, yfr_[k - 1]);
      } else {
        internal_error(178);
      }
    }
    // The second calculation starts from the result of the first and runs only if that succeeded.
    // On failure the error stays pending for the caller of qbce2.
    if (!calculate() || !calculate()) return;
    i64 unused = 0;
    qbstbw(1, unused, w_, g_);
    // An error from the stability check is dropped, so it does not turn a finished calculation
    // into a failed one.
    reserr();
    const i64 seconds = cpu_now() - start_;
    if (error_unit() > 0) {
      std::string line = list_directed({iterations_, " ITS, CPU TIME USED ", seconds, " SECONDS"});
      logtofileandfirelogevent(output_unit(), line);
    }
  }

  i64 mode_;
  Ws w_;
  Ws g_;
  i64 eq_ = 0;
  i64 start_ = 0;
  i64 last_note_ = 0;
  i64 saved_limit_ = 0;
  bool t_condition_ = true;
  i64 t_record_ = 0;
  double t_start_ = 0.0;
  i64 best_ = 0;
  double gmin_ = kNoEnergy;
  i64 iterations_ = 0;
  i64 npos_ = 0;
  // Holds the best single-phase constitution after the scan, and is later reused as a buffer for
  // the sets split in miscibility_gap and exclude_and_split.
  Constitution yfrm_;
  std::vector<i64> ikp_;
  std::vector<Constitution> yfr_;
  // Reset to -100000 at the start of each addition cycle, unlike ikp_ and yfr_, which carry over
  // from one cycle to the next.
  std::vector<double> dgbest_;
};

}  // namespace

void qbce2(i64 mode, Ws w, Ws g) {
  Qbce2 driver(mode, w, g);
  driver.run();
}

void qbce1(i64 /*mode*/, i64& its, Ws w, Ws g) {
  its = 0;
  const i64 eq = iqpreq(w);
  if (eq == 0) {
    reserr();
    return;
  }
  i64 result = 0;
  qequil(0, result, w, g);
  its = w[eq + eqw::kIterations];
  // The sweeps need a first result to start from. If there is none, the search ends quietly with
  // the error cleared and its already holding the iterations spent.
  if (error_pending()) {
    reserr();
    return;
  }
  std::vector<bool> marked;
  i64 remaining = 0;
  for (i64 sweep = 1;; ++sweep) {
    if (sweep > kMostCycles) {
      st2err(kFallbacksFailed, "QBCE1", "TOO MANY REPEATED CALCULATIONS");
      return;
    }
    i64 counted = 0;
    i64 handled = 0;
    for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
      const i64 s = w[p + zpw::kStatus];
      if (w[p + zpw::kMatrixDimension] == 0 || s < 0) continue;
      // Sets with a positive status are counted too but not varied, so a set keeps its index in
      // marked when its status changes between 0 and 1.
      if (++counted > kMostRecords || s != 0) continue;
      const std::size_t k = static_cast<std::size_t>(counted);
      if (marked.size() <= k) marked.resize(k + 1, false);
      i64 flag = -1;
      if (sweep > 1 && marked[k]) flag = sweep - 2;
      marked[k] = true;
      ++handled;
      i64 set = w[p + zpw::kSet];
      gsdys3(w[p + zpw::kPhase], set, flag, 0, g);
      reserr();
      if (flag < 0) {
        marked[k] = false;
        // Every ended series lowers remaining, and the search stops when it reaches 0. With five
        // sets counted in the first sweep, the fifth ended series returns. An unmarked set begins
        // its series again with -1 in the next sweep.
        if (sweep > 1 && --remaining <= 0) return;
      }
      qtrany(p, w, g);
      reserr();
    }
    if (sweep == 1) remaining = std::min(counted, kMostRecords);
    // Nothing left to vary: the search is over.
    if (handled == 0) return;
    qequil(0, result, w, g);
    its += w[eq + eqw::kIterations];
    reserr();
  }
}

}  // namespace vn
