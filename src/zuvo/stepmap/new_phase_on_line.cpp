/*
 * Decides what becomes of a phase that turns up while a line is being stepped. qtipnps runs a
 * small state machine: Check examines the candidate and tries to hold it at zero amount, Next
 * makes it dormant and picks another, Reload starts again one step on from the last stored point,
 * and Restore gives up with the step axis back on. Check calls newphase to learn whether the
 * candidate should take the place of a stable composition set. newphase and qchklast put their
 * trial changes to the workspace back from a copy, whereas qtipnps leaves its result in the
 * workspace for the caller. Failed trials show up in the shared error state, so it has to be
 * cleared before the next trial.
 */
#include "zuvo/stepmap/new_phase_on_line.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/composition_set_checks.hpp"
#include "zuvo/stepmap/mapping_calculation.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"
#include "zuvo/stepmap/mapping_step_helpers.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"

namespace vn {

namespace {

constexpr i64 kMostDormant = 10;
constexpr double kSmallestMoles = 1e-3;
// Rounds of the node search and of its held calculation before it gives
// up (each round either makes a phase dormant or reloads the point).
constexpr i64 kMostRounds = 200;



// Compares the phase word, not the record, so two composition sets of one phase count as the same.
bool same_phase(i64 r1, i64 r2, Ws w) { return w[r1 + zpw::kPhase] == w[r2 + zpw::kPhase]; }

void hold_at_zero(i64 p, Ws w) {
  w[p + zpw::kStatus] = 3;
  storr(p + zpw::kAmount, w, 0.0);
}

// A pending error is the test's verdict here, and it is cleared so that it cannot spoil the next
// trial. The call needs a clean error state on entry, or an older error would read as a failed
// test.
bool global_test_passes(Ws w, Ws g) {
  NewPhaseList newphl;
  qmjbsv1(30, 0, newphl.words(), w, g);
  if (!error_pending()) return true;
  reserr();
  return false;
}

// Where the point lies along the step: p = (A - B)·idir against the step
// and against half the previous step.
enum class Along { Ahead, Inside, Behind };
Along position(const double* a, const double* b, const double* c, i64 iax, i64 idir, double step) {
  const double p = (a[iax - 1] - b[iax - 1]) * static_cast<double>(idir);
  // With idir 1, previous point 1000, earlier point 990 and step 10, a value above 1015 is Ahead,
  // one below 995 is Behind and the rest is Inside. step carries its own sign, so multiplying by
  // idir makes the same tests work for a falling axis.
  if (p > 1.5 * step * static_cast<double>(idir)) return Along::Ahead;
  if (p < 0.5 * (c[iax - 1] - b[iax - 1]) * static_cast<double>(idir)) return Along::Behind;
  return Along::Inside;
}

double moles_of(i64 p, Ws w, Ws g) {
  double m = 0.0;
  qpmass(0, -1, w[p + zpw::kPhase], w[p + zpw::kSet], m, w, g);
  return m;
}

// The phase last examined by the composition-set test of qtipnps.
i64 last_examined = 0;

}  // namespace

void newphase(i64& res, i64 lph, i64 iax, i64 idir, double step, double* a, const double* b,
              const double* c, Ws w, Ws g) {
  // Taken before the step axis is switched off, so putting it back also turns the axis on again
  // for trial B.
  const std::vector<i64> copy = used_words_copy(w);
  res = 0;
  const i64 eq = w[r3h::kCurrent];
  std::vector<i64> stable;
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    if (w[p + zpw::kStatus] == 1 || w[p + zpw::kStatus] == 3) stable.push_back(p);
  }
  const bool short_run = w[r3h::kDrivingForces] >= 0;

  // Trial A: the phase held at zero amount at the current step.
  axis_direction(iax, w) = 0;
  hold_at_zero(lph, w);
  set_axes(w, g);
  i64 add = 0;
  i64 remove = 0;
  // Stays true if trial A fails anywhere. A converged trial A calls for trial B only when its
  // point lies Inside and fails the global test; otherwise res stays 0, a new phase. The axis
  // values it writes into a are not put back.
  bool trial_b = true;
  if (!error_pending() && confirmed_calculation(true, short_run, add, remove, w, g) && add == 0 &&
      remove == 0) {
    i64 checked = lph;
    qbscs(checked, w, g);
    if (!error_pending() && checked == lph && evaluate_axes(a, w, g)) {
      set_axes(w, g);
      if (!error_pending()) {
        trial_b = position(a, b, c, iax, idir, step) == Along::Inside && !global_test_passes(w, g);
      }
    }
  }
  reserr();

  // Trial B: the phase in place of each stable one in turn.
  if (trial_b) {
    i64 replaceable = 0;
    i64 count = 0;
    for (const i64 s : stable) {
      put_back_used_words(copy, w);
      w[lph + zpw::kStatus] = 1;
      storr(lph + zpw::kAmount, w, 1e-4);
      // If the set being replaced was itself held at zero, the new phase must take over that role,
      // or the equilibrium would lose a condition.
      if (w[s + zpw::kStatus] == 3) hold_at_zero(lph, w);
      // Status -2 keeps the set out of the equilibrium while its driving force can still be read
      // below; above 1e-6 it would want to come back, and the exchange is refused.
      w[s + zpw::kStatus] = -2;
      set_axes(w, g);
      const bool ok = !error_pending() && confirmed_calculation(true, short_run, add, remove, w, g) &&
                      add == 0 && remove == 0 && loadr(s + zpw::kDrivingForce, w) <= 1e-6 &&
                      global_test_passes(w, g);
      reserr();
      if (ok) {
        ++count;
        replaceable = s;
      }
    }
    // Just one exchange may succeed, and it must be with a set of the same phase. None, two or
    // more, or a different phase gives 500.
    res = count == 1 && same_phase(replaceable, lph, w) ? -replaceable : tracer_code::kGiveUp;
  }
  put_back_used_words(copy, w);
  reserr();
}

void qtipnps(i64& newph, i64& lwatch, const double* newyy, i64 lstart, i64& code, i64 npts,
             i64 idir, i64 /*unused*/, double step, i64 iax, double* a, const double* b,
             const double* c, Ws store, Ws w, Ws g) {
  // Candidates set dormant so far. nd is the count, with -1 as a special value meaning they have
  // been woken for a last confirming calculation.
  std::array<i64, kMostDormant> dormant{};
  i64 nd = 0;
  bool reloaded = false;
  const auto mark_dormant = [&](i64 mark) {
    for (i64 k = 0; k < nd; ++k) w[dormant[static_cast<std::size_t>(k)] + zpw::kStatus] = mark;
  };
  enum class Step { Check, Next, Reload, Restore };
  Step at = Step::Check;
  code = tracer_code::kNothing;
  for (i64 round = 0; round < kMostRounds; ++round) {
    if (at == Step::Check) {
      code = tracer_code::kNothing;
      i64 checked = newph;
      qbscs(checked, w, g);
      if (error_pending()) return;
      // The candidate was turned down. On an untouched first attempt the step can simply be
      // computed again; after a reload or with dormant phases the search has to move on to another
      // candidate.
      if (checked == 0) {
        if (nd == 0 && !reloaded) {
          code = tracer_code::kAgain;
          return;
        }
        at = Step::Next;
        continue;
      }
      if (lstart > 0 && npts < 2 && same_phase(newph, lstart, w)) {
        code = tracer_code::kStartPhase;
        return;
      }
      const double m = moles_of(newph, w, g);
      if (error_pending()) return;
      if (std::fabs(m) < kSmallestMoles) {
        if (nd == 0 && !reloaded) {
          w[newph + zpw::kStatus] = kStatusPutAside;
          code = tracer_code::kAgain;
          return;
        }
        code = tracer_code::kNothing;
        at = Step::Restore;
        continue;
      }
      // last_examined outlives the call, so the costly exchange test is not repeated while the
      // same record keeps coming back, for example after a reload.
      if (newph != last_examined) {
        last_examined = newph;
        i64 other = 0;
        double distance = 0.0;
        qmjphdist(newph, other, distance, w, g);
        if (error_pending()) return;
        if (other > 0) {
          set_axes(w, g);
          if (error_pending()) return;
          i64 res = 0;
          newphase(res, newph, iax, idir, step, a, b, c, w, g);
          if (res < 0 && same_phase(-res, newph, w)) {
            qmjswitch(newph, -res, w, g);
            if (lwatch == newph) {
              lwatch = other;
            } else if (lwatch == other) {
              lwatch = newph;
            }
            mark_dormant(0);
            i64 add = 0;
            i64 remove = 0;
            const bool ok = !error_pending() && confirmed_calculation(false, true, add, remove, w, g);
            newph = add;
            if (ok && add == 0 && remove == 0) {
              code = tracer_code::kAgain;
              return;
            }
            // The exchange did not settle, so its error is dropped and the search restarts from
            // the last stored point.
            reserr();
            code = tracer_code::kNothing;
            at = Step::Reload;
            continue;
          }
          if (res == tracer_code::kGiveUp) {
            code = tracer_code::kGiveUp;
            return;
          }
        }
      }
      // Hold the new phase at zero amount with the step axis off.
      axis_direction(iax, w) = 0;
      hold_at_zero(newph, w);
      set_axes(w, g);
      if (error_pending()) return;
      // Restore is the default way out of the loop below, taken when a calculation fails or the
      // rounds run out; the other exits set Next or return.
      at = Step::Restore;
      for (i64 k = 0; k < kMostRounds; ++k) {
        i64 add = 0;
        i64 remove = 0;
        if (!confirmed_calculation(true, true, add, remove, w, g)) {
          reserr();
          code = tracer_code::kStartPhase;
          break;
        }
        if (add > 0) {
          i64 kept = add;
          qbscs(kept, w, g);
          reserr();
          if (kept > 0 && std::fabs(moles_of(kept, w, g)) >= kSmallestMoles) {
            at = Step::Next;
            break;
          }
          // Too small an amount to matter: the phase is put aside so that the repeated calculation
          // does not offer it again.
          if (kept > 0) w[kept + zpw::kStatus] = kStatusPutAside;
          reserr();
          continue;
        }
        if (remove > 0) {
          // Losing the held phase means that it is not the one sought, but losing another phase
          // means the line's own set of phases has changed, which this search cannot resolve.
          if (remove != newph) {
            code = tracer_code::kGiveUp;
            return;
          }
          at = Step::Next;
          break;
        }
        i64 kept = newph;
        qbscs(kept, w, g);
        reserr();
        if (kept == 0) {
          if (nd == 0) {
            code = tracer_code::kAgain;
            return;
          }
          at = Step::Next;
          break;
        }
        // This result was found with phases suppressed. They are woken and the calculation is
        // repeated; with nd at -1 the next undisturbed result is accepted, and the tests for nd ==
        // 0 no longer take this for a first attempt.
        if (nd >= 1) {
          mark_dormant(0);
          nd = -1;
          continue;
        }
        if (!evaluate_axes(a, w, g)) return;
        set_axes(w, g);
        if (error_pending()) return;
        switch (position(a, b, c, iax, idir, step)) {
          case Along::Ahead:
            code = tracer_code::kGiveUp;
            break;
          case Along::Behind:
            code = tracer_code::kBehind;
            break;
          case Along::Inside:
            code = tracer_code::kNothing;
            break;
        }
        return;
      }
      // No code was set although the loop ended on Restore, so the rounds were used up.
      if (at == Step::Restore && code == tracer_code::kNothing) code = tracer_code::kGiveUp;
      continue;
    }
    if (at == Step::Next) {
      i64 iph = 0;
      qmpwldf(iph, w, g);
      if (iph < 1) {
        if (code == tracer_code::kNothing) code = tracer_code::kGiveUp;
        return;
      }
      if (nd > kMostDormant - 1) {
        code = tracer_code::kGiveUp;
        return;
      }
      // A candidate whose status is already negative is not listed, since waking the list would
      // set it to 0. The max starts the list afresh after nd was -1.
      if (newph > 0 && w[newph + zpw::kStatus] >= 0) {
        w[newph + zpw::kStatus] = -2;
        nd = std::max<i64>(nd, 0);
        dormant[static_cast<std::size_t>(nd++)] = newph;
      }
      newph = iph;
      code = tracer_code::kNothing;
      at = Step::Reload;
      continue;
    }
    if (at == Step::Reload) {
      // Set before the stored point is looked up: with no point to load, Restore must finish
      // rather than send control back here.
      reloaded = true;
      const i64 region = store[storeh::kCurrentRegion];
      const i64 last = region > 0 ? rword(store, region, region::kLinkPoint) : 0;
      if (last <= 0) {
        code = tracer_code::kGiveUp;
        at = Step::Restore;
        continue;
      }
      qsload(last, store, w, g);
      if (error_pending()) return;
      // Only the step axis may move; the others are held at the values read from the loaded point.
      // With a stored value of 1000 and step 10, the calculation restarts at 1010.
      for (i64 k = 1; k <= qispax.count; ++k) axis_direction(k, w) = k == iax ? idir : 0;
      if (!evaluate_axes(a, w, g)) return;
      a[iax - 1] += step;
      for (i64 k = 1; k <= qispax.count; ++k) storr(qispax.record(k) + axw::kValue, w, a[k - 1]);
      // Loading the point replaced the site fractions of the watched phase, so the caller's are
      // set again.
      if (lwatch > 0) {
        i64 set = w[lwatch + zpw::kSet];
        gspyf(w[lwatch + zpw::kPhase], set, newyy, g);
        if (!error_pending()) qtrany(lwatch, w, g);
        if (error_pending()) return;
      }
      // Must follow the load, which would otherwise overwrite the dormant marks.
      mark_dormant(-2);
      at = Step::Check;
      continue;
    }
    // Restore.
    if (!reloaded) {
      // The first failure earns one retry from the last stored point; only a failure after that
      // reload ends the search here.
      at = Step::Reload;
      continue;
    }
    // With fewer than two points on the line the failure is put down to its start (700), otherwise
    // it is a plain give-up (500).
    if (code == tracer_code::kNothing) code = npts < 2 ? tracer_code::kStartPhase : tracer_code::kGiveUp;
    w[newph + zpw::kStatus] = 0;
    axis_direction(iax, w) = idir;
    set_axes(w, g);
    return;
  }
  // Reached only when the rounds run out; unlike the other give-ups it also sets error 1677.
  code = tracer_code::kGiveUp;
  st2err(1677, "QTIPNP", "NODE POINT SEARCH DID NOT END");
}

void qchklast(i64& lph, Ws store, Ws w, Ws g) {
  const std::vector<i64> copy = used_words_copy(w);
  lph = 0;
  const i64 region = store[storeh::kCurrentRegion];
  // A line with no stored point skips the test and leaves lph at 0, the same answer as a pass.
  const i64 last = region > 0 ? rword(store, region, region::kLinkPoint) : 0;
  if (last > 0) {
    qsload(last, store, w, g);
    NewPhaseList newphl;
    if (!error_pending()) qmjbsv1(30, 0, newphl.words(), w, g);
    if (error_pending()) {
      reserr();
      lph = newphl.record();
    }
  }
  put_back_used_words(copy, w);
  i64 count = 0;
  i64 apply = 0;
  // Runs after the copy is back, so that the derived values belong to the caller's point and not
  // to the stored one just tested.
  qnewva(count, apply, 0.0, w, g);
  reserr();
}

}  // namespace vn
