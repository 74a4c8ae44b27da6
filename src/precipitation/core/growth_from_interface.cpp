/*
 * Finds the growth rate and both interface compositions of the size classes by walking their list,
 * each solve starting from what the earlier ones left in the shared parameters.
 * interface_growth_rates puts the constants of the state into parm and hands over to a Ladder,
 * whose run() first secures one solved class, turning the walk round if it must, and then takes
 * the neighbours one by one. The arrays parm, ttparm, xim and xip outlast a call, so two
 * evaluations must not overlap. Start values and site fractions that worked go back into the
 * records, where a later call picks them up.
 */
#include "precipitation/core/growth_from_interface.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "precipitation/core/element_utilities.hpp"
#include "precipitation/core/growth_rates.hpp"
#include "precipitation/core/interface_solver.hpp"
#include "precipitation/core/interface_solver_state.hpp"
#include "precipitation/core/kinetic_data.hpp"
#include "precipitation/core/nucleation_step.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/radius_integration.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn {

namespace {

constexpr i64 kMaxElements = kInterfaceMaxElements;
constexpr i64 kSolverValues = 20;
constexpr i64 kSizeFunction = 4;
constexpr double kFailedStatus = 0.8;
using Composition = std::array<double, kMaxElements>;

// Kept between calls: the solver's parameters with its start values
// (PARM 11 .. 30), the copy of those values, and the last interface
// compositions.
std::array<double, 30> parm{};
std::array<double, kSolverValues> ttparm{};
// store() writes whatever stands here, be it a solution, the caller's skip compositions or an
// extrapolation. A step that leaves them alone therefore hands on the compositions of the class
// before.
Composition xim{}, xip{};

// One pass over a size class: the radius it is solved at and where its
// rate goes.
struct Pass {
  RealWord<SizeClass> radius;
  RealWord<SizeClass> rate;
};
constexpr Pass kAtRadius{psize::kRadius, psize::kRate};
constexpr Pass kAtEdge{psize::kUpper, psize::kUpperRate};

// One walk over the size classes of one state, built for a single call. It keeps the caller's
// pointers and the reference to status, so these must outlive it.
class Ladder {
 public:
  Ladder(i64 root, i64 state, i64 nel, i64 skip_class, double skip_rate, const double* skip_xm,
         const double* skip_xp, double& status, const double* xxm, Ws rova3, Ws scratch, Ws rez, Ws w)
      : cond_(condition_of(root, w)),
        st_(w, state),
        klass_(w, st_[pstate::kClass]),
        prec_(w, st_[pstate::kPrecipitate]),
        time_(w, st_[pstate::kTimeRecord]),
        nel_(nel),
        dependent_(cond_[pcond::kDependent]),
        mode_(cond_[pcond::kSizeClassMode]),
        skip_class_(skip_class),
        skip_rate_(skip_rate),
        skip_xm_(skip_xm),
        skip_xp_(skip_xp),
        status_(status),
        xxm_(xxm),
        rova3_(rova3),
        scratch_(scratch),
        rez_(rez),
        w_(w) {
    fnumz(root, iiv_.data(), nz_, w);
  }

  void run();

 private:
  // The passes of a size class in the direction in force.
  std::array<Pass, 2> passes(i64& count) const {
    // With mode 0 only the first entry counts. Otherwise the order follows the walk: forwards the
    // upper edge comes before the radius, backwards after it, so that successive solves move in
    // one direction.
    if (mode_ == 0) {
      count = 1;
      return {kAtRadius, kAtRadius};
    }
    count = 2;
    return forward_ ? std::array<Pass, 2>{kAtEdge, kAtRadius} : std::array<Pass, 2>{kAtRadius, kAtEdge};
  }
  i64 following(i64 sc) const {
    const SizeClassView y(w_, sc);
    return forward_ ? y[psize::kNext] : y[psize::kPrevious];
  }
  bool is_interstitial(i64 e) const { return std::find(iiv_.begin(), iiv_.begin() + nz_, e) != iiv_.begin() + nz_; }

  // The surface energy depends on the radius, so this must come before solve() and ifgov(), which
  // both read parm[1]. A stored rate of 0 counts as growth. With the size-dependent option the
  // value from setsurf is replaced at once.
  void energy_at(i64 sc, double r, double stored_rate) {
    parm[1] = setsurf(cond_.address(), st_.address(), r, stored_rate < 0.0 ? -1 : 1, w_);
    if (klass_[pclass::kEnergyOption] == kSizeFunction) parm[1] = setinteg(cond_.address(), st_.address(), sc, 0, w_);
  }
  void load_saved_values(RealWord<PrecipitateRecord> first) {
    for (i64 i = 1; i <= kSolverValues; ++i) {
      ttparm[static_cast<std::size_t>(i - 1)] = prec_[nth(first, i)];
      // Start value i goes to parm[9 + i], so values 1 to 20 fill indices 10 to 29 and leave the
      // physical constants in front untouched.
      parm[static_cast<std::size_t>(9 + i)] = ttparm[static_cast<std::size_t>(i - 1)];
    }
  }
  void save_values(RealWord<PrecipitateRecord> first) {
    for (i64 i = 1; i <= kSolverValues; ++i) {
      ttparm[static_cast<std::size_t>(i - 1)] = parm[static_cast<std::size_t>(9 + i)];
      prec_[nth(first, i)] = ttparm[static_cast<std::size_t>(i - 1)];
    }
  }
  void load_blocks(i64 matrix_block, RealWord<PrecipitationConditionRecord> matrix_words, i64 precipitate_block,
                   RealWord<ClassRecord> precipitate_words) {
    double* m = constitution_block(matrix_block);
    double* p = constitution_block(precipitate_block);
    for (i64 i = 1; i <= kInterfaceSiteFractions; ++i) {
      m[i - 1] = cond_[nth(matrix_words, i)];
      p[i - 1] = klass_[nth(precipitate_words, i)];
    }
  }
  // The source is the solver's current pair of blocks whichever words are named. Naming the saved
  // words is how first_class turns the current fractions into the saved ones.
  void keep_blocks(RealWord<PrecipitationConditionRecord> matrix_words, RealWord<ClassRecord> precipitate_words) {
    const double* m = constitution_block(qcic5w::kCurrentMatrix);
    const double* p = constitution_block(qcic5w::kCurrentPrecipitate);
    for (i64 i = 1; i <= kInterfaceSiteFractions; ++i) {
      cond_[nth(matrix_words, i)] = m[i - 1];
      klass_[nth(precipitate_words, i)] = p[i - 1];
    }
  }

  // One solver call at radius r; true when it succeeded.
  bool solve(i64& method, double r, i64 sc, double& v) {
    // The blocks are loaded anew for every attempt, so that a failed one cannot pass its site
    // fractions on to the next.
    load_blocks(qcic5w::kCurrentMatrix, pcond::kCurrentSiteFractions, qcic5w::kCurrentPrecipitate,
                pclass::kCurrentSiteFractions);
    // Without this, the error of an earlier attempt would make sg1err report the present one as
    // failed. The error of this attempt stays pending after the return, until someone clears it.
    reserr();
    i64 stop = 0;
    const PrecipitateView p = prec_;
    qqcicre(stop, method, time_[ptime::kMatrixPhase], time_[ptime::kMatrixSet], p[pprec::kPhase], p[pprec::kSet],
            dependent_, nz_, iiv_.data(), xxm_, cond_[pcond::kTemperature], r, parm.data(), v, xim.data(),
            xip.data(), scratch_, rova3_, rez_, w_, sc);
    i64 code = 0;
    return !sg1err(code) && stop != 1;
  }
  // Matrix fractions fill the first nel words and precipitate fractions the next nel: with three
  // elements, 1 to 3 and 4 to 6. The two passes of a class share these words, so the later pass
  // prevails, while each keeps its own rate word.
  void store(i64 sc, const Pass& pass, double v) {
    const SizeClassView y(w_, sc);
    for (i64 j = 1; j <= nel_; ++j) {
      y[nth(psize::kInterfaceComposition, j)] = xim[static_cast<std::size_t>(j - 1)];
      y[nth(psize::kInterfaceComposition, nel_ + j)] = xip[static_cast<std::size_t>(j - 1)];
    }
    keep_blocks(pcond::kCurrentSiteFractions, pclass::kCurrentSiteFractions);
    y[pass.rate] = v;
    last_r_ = y[pass.radius];
    last_v_ = v;
  }
  // Radius -1 for this size class and every one after it.
  void ignore_from(i64 sc) {
    // Follows the list forwards even when the walk runs backwards. Clearing the error afterwards
    // makes the dropped classes a normal outcome for the caller.
    for (const i64 c : chain<SizeClass>(w_, sc)) SizeClassView(w_, c)[psize::kRadius] = -1.0;
    reserr();
  }

  // Tells run() how to go on: stored leads to the later classes, restart to another try from the
  // far end of the list, and done ends the call.
  enum class First { stored, restart, done };
  First first_class(i64 sc, i64& method);
  bool sweep(i64 sc, double v_s, double& v, double& r);
  // false when the call is over.
  bool later_class(i64 sc, const Pass& pass);
  void extrapolate(i64 sc, const Pass& pass, double r);

  // Members are initialised in the order declared here, and several are read from earlier ones:
  // the class, precipitate and time views from st_, the dependent element and the mode from cond_.
  // Moving cond_ or st_ down would read them too early.
  PrecipitationConditionView cond_;
  StateView st_;
  ClassView klass_;
  PrecipitateView prec_;
  TimeView time_;
  i64 nel_, dependent_, mode_, skip_class_;
  double skip_rate_;
  const double* skip_xm_;
  const double* skip_xp_;
  double& status_;
  const double* xxm_;
  Ws rova3_, scratch_, rez_, w_;
  std::array<i64, kMaxElements> iiv_{};
  i64 nz_ = 0;
  bool forward_ = true;
  double last_r_ = 0.0, last_v_ = 0.0;
  // The extrapolation data.
  bool extrapolating_ = false;
  // The last point reached and the slope there. Extrapolation moves the point along as well, so
  // each step starts from the one before.
  double r_l_ = 0.0, v_l_ = 0.0, slope_ = 0.0;
  Composition xm1_{}, xp1_{}, xm2_{}, xp2_{}, dxmdr_{}, dxpdr_{}, dxmdr1_{}, dxpdr1_{};
};

// The sweep over radii between g r* and f rc for a single size class that
// method 3 could not solve; true with v and r of the first success.
bool Ladder::sweep(i64 sc, double /*v_s*/, double& v, double& r) {
  double g = klass_[pclass::kNucleusFactor];
  // A factor below 1 is read as the excess over 1, so 0.05 and 1.05 mean the same.
  if (g < 1.0) g += 1.0;
  const double rstar = st_[pstate::kCriticalRadius];
  const double rc = klass_[pclass::kCutOffRadius];
  for (const double f : {1.0, 1.5}) {
    const double a = g * rstar;
    const double b = f * rc;
    const double hi = std::max(a, b);
    const double lo = std::min(a, b);
    const double step = std::abs(a - b) / 20.0;
    for (int i = 0; i <= 20; ++i) {
      const double rr = hi - step * i;
      // The small tolerance keeps rounding from losing the last radius. When both ends coincide,
      // the step is 0 and one try is enough.
      if (rr < lo * (1.0 - 1e-12) || (step == 0.0 && i > 0)) break;
      i64 method = 3;
      if (solve(method, rr, sc, v)) {
        SizeClassView(w_, sc)[psize::kRadius] = rr;
        klass_[pclass::kCutOffRadius] = rr;
        r = rr;
        return true;
      }
    }
  }
  return false;
}

// Methods are tried in the order 11, 1, 3, entering at the one passed in. The reference carries
// the choice on: the second pass starts with what worked in the first, and a restart begins with
// 11.
Ladder::First Ladder::first_class(i64 sc, i64& method) {
  const SizeClassView y(w_, sc);
  if (mode_ == 0 && (double(y[psize::kParticles]) == -1.0 || double(y[psize::kParticles]) == 0.0)) return First::done;
  i64 count = 0;
  const std::array<Pass, 2> order = passes(count);
  for (i64 p = 0; p < count; ++p) {
    const Pass& pass = order[static_cast<std::size_t>(p)];
    reserr();
    double r = y[pass.radius];
    const double v_s = y[pass.rate];
    energy_at(sc, r, v_s);
    // Fills only the saved pair of blocks; solve() loads the current pair itself.
    load_blocks(qcic5w::kSavedMatrix, pcond::kSavedSiteFractions, qcic5w::kSavedPrecipitate,
                pclass::kSavedSiteFractions);
    double v = y[pass.rate];
    bool ok = solve(method, r, sc, v);
    while (!ok) {
      if (method == 11) {
        write_list(output_unit(), {"*** (Try Mode 1) ***"});
        method = 1;
        ok = solve(method, r, sc, v);
        continue;
      }
      if (method == 1) {
        write_list(output_unit(), {"*** (Try Mode 3) ***"});
        method = 3;
        ok = solve(method, r, sc, v);
        continue;
      }
      if (method == 2) {
        // Kept as a notice only: a host has no console to pause on.
        write_list(output_unit(), {"SHOULD NOT REACH HERE (AFTER Mode 2), IN CALINPN"});
        method = 4;
        ok = solve(method, r, sc, v);
        if (!ok) {
          load_saved_values(pprec::kSavedFirstValues);
          method = 12;
          ok = solve(method, r, sc, v);
        }
        break;
      }
      if (method == 3) {
        const i64 classes = st_[pstate::kSizeClassCount];
        // forward_ is cleared here and never set again, so a second failure cannot restart and the
        // loop in run() ends. The return must be immediate, since the order of passes in hand
        // belongs to the old direction.
        if (classes > 1 && forward_) {
          load_saved_values(pprec::kSavedFirstValues);
          method = 11;
          forward_ = false;
          return First::restart;
        }
        if (classes <= 1 && double(y[psize::kRate]) <= 0.0) {
          ok = sweep(sc, v_s, v, r);
          if (!ok) {
            // An error is raised if the class was not shrinking or has an equilibrium amount.
            // Otherwise the particles are dropped quietly by giving them radius -1.
            if (v_s >= 0.0 || double(klass_[pclass::kEquilibriumAmount]) > 0.0) {
              write_list(output_unit(), {"*** CAN NOT CALCULATE AT THE VERY BEGINNING ***"});
              st2err(4200, "CALINPN", "CAN NOT CALCULATE              AT THE VERY BEGINNING !");
            } else {
              write_list(output_unit(), {"**** METASTABLE AND SMALL AMOUNT, IGNORE"});
              ignore_from(sc);
            }
            return First::done;
          }
        }
      }
      break;
    }
    // With cct.negative set, an unsolved result still goes on and is stored like a solved one.
    if (!ok && cct.negative == 0) {
      status_ = kFailedStatus;
      if (mode_ == 0) reserr();
      return First::done;
    }
    // A positive value here makes the next run() start with method 11 from the values saved below,
    // instead of with method 1.
    prec_[pprec::kSavedFirstRate] = v;
    save_values(pprec::kSavedFirstValues);
    store(sc, pass, v);
    keep_blocks(pcond::kSavedSiteFractions, pclass::kSavedSiteFractions);
  }
  return First::stored;
}

// At or below the cut-off radius the rate is 0 and the compositions stay as they are, but the
// class is stored all the same.
void Ladder::extrapolate(i64 sc, const Pass& pass, double r) {
  double v = 0.0;
  if (r > double(klass_[pclass::kCutOffRadius])) {
    const double delta = r - r_l_;
    v_l_ += slope_ * delta;
    v = v_l_;
    r_l_ = r;
    double sum_m = 0.0, sum_p = 0.0;
    for (i64 j = 1; j <= nel_; ++j) {
      if (j == dependent_) continue;
      const std::size_t i = static_cast<std::size_t>(j - 1);
      xim[i] = xm1_[i] + dxmdr_[i] * delta;
      xip[i] = xp1_[i] + dxpdr_[i] * delta;
      xm1_[i] = xim[i];
      xp1_[i] = xip[i];
      // Interstitials do not take substitutional sites, so they stay out of the sum. With 0.2 of a
      // substitutional and 0.05 of an interstitial element the dependent one gets 0.8, not 0.75.
      if (!is_interstitial(j)) {
        sum_m += xim[i];
        sum_p += xip[i];
      }
    }
    // u-fractions: the dependent element makes the substitutional sum 1.
    xim[static_cast<std::size_t>(dependent_ - 1)] = 1.0 - sum_m;
    xip[static_cast<std::size_t>(dependent_ - 1)] = 1.0 - sum_p;
    write_list(output_unit(), {"*** EXTRAPOLATE VELOCITY AND INTERFACIAL COMPOSITIONS"});
  }
  store(sc, pass, v);
}

// The cases are tested from cheap to costly: skipped class, extrapolation already under way, one
// solve with method 4, then the ladder of other methods. False means that this class and the ones
// behind it in the list have been given up.
bool Ladder::later_class(i64 sc, const Pass& pass) {
  const SizeClassView y(w_, sc);
  const double r = y[pass.radius];
  const double v_s = y[pass.rate];
  const i64 before = y[psize::kPrevious];
  const double w_prev = before > 0 ? double(SizeClassView(w_, before)[pass.rate]) : 0.0;
  i64 method = 4;
  energy_at(sc, r, w_prev);
  const double rc = klass_[pclass::kCutOffRadius];
  if (r <= rc || sc == skip_class_) {
    for (i64 j = 1; j <= nel_; ++j) {
      // With a null pointer the compositions of the class before remain in place and are stored
      // for this one.
      if (skip_xm_ != nullptr) xim[static_cast<std::size_t>(j - 1)] = skip_xm_[j - 1];
      if (skip_xp_ != nullptr) xip[static_cast<std::size_t>(j - 1)] = skip_xp_[j - 1];
    }
    store(sc, pass, skip_rate_);
    return true;
  }
  // Once set, the flag holds for the rest of the walk, and no further class is solved.
  if (extrapolating_) {
    extrapolate(sc, pass, r);
    return true;
  }
  const double rstar = st_[pstate::kCriticalRadius];
  double v = v_s;
  bool from_saved = false;
  bool ok = solve(method, r, sc, v);
  for (i64 attempt = 0; !ok;) {
    // When the capillary energy at this radius reaches the nucleus energy difference, a failed
    // solve means an unstable particle, so no other method is tried.
    if (ifgov(klass_.address(), parm.data(), r, w_) != kFalse) {
      write_list(output_unit(), {"*** PARTICLES WITH THIS RD NOT STABLE, IGNORED"});
      ignore_from(sc);
      return false;
    }
    // Particles that were shrinking and lie within 1.5 times the cut-off radius are dropped
    // instead of solved with effort.
    if (r / rc < 1.5 && v_s < 0.0) {
      ignore_from(sc);
      return false;
    }
    ++attempt;
    // Below the critical radius one failure, that of method 4, is enough to change to
    // extrapolation. Larger radii go through methods 2, 11, 1 and 3 first.
    if (attempt == 1 && r < rstar) {
      extrapolating_ = true;
      status_ = 0.0;
      extrapolate(sc, pass, r);
      return true;
    }
    if (attempt <= 4) {
      if (attempt == 1) {
        write_list(output_unit(), {"*** Mode 2 ***"});
        method = 2;
      } else if (attempt == 2) {
        write_list(output_unit(), {"*** LOAD SAVED VALUES --PLT / Mode 11 ***"});
        load_saved_values(pprec::kSavedFirstValues);
        method = 11;
      } else if (attempt == 3) {
        write_list(output_unit(), {"*** Mode 1 ***"});
        method = 1;
      } else {
        write_list(output_unit(), {"*** Mode 3 ***"});
        method = 3;
      }
      ok = solve(method, r, sc, v);
      continue;
    }
    // From the saved later-class values, then with the last value
    // perturbed around them.
    method = 11;
    // A rate of 0 means that no later-class values were saved yet. The first-class values then
    // serve only as the base for the perturbation, without a solve of their own.
    if (double(prec_[pprec::kSavedLaterRate]) != 0.0) {
      load_saved_values(pprec::kSavedLaterValues);
      ok = solve(method, r, sc, v);
    } else {
      load_saved_values(pprec::kSavedFirstValues);
    }
    const i64 n = std::clamp<i64>(rova3_ ? rova3_[r3h::kComponentCount] : 1, 1, kSolverValues);
    // Read from ttparm, which solve() does not touch, so each perturbation starts from the loaded
    // value and not from what a failed attempt left in parm.
    const double base = ttparm[static_cast<std::size_t>(n - 1)];
    for (int k = 1; k <= 2 && !ok; ++k) {
      // The factors come in the order 2, 1/2, 4, 1/4 and stop at the first success.
      for (const double factor : {std::ldexp(1.0, k), std::ldexp(1.0, -k)}) {
        parm[static_cast<std::size_t>(9 + n)] = factor * base;
        method = 11;
        ok = solve(method, r, sc, v);
        if (ok) break;
      }
    }
    if (!ok) {
      extrapolating_ = true;
      status_ = 0.0;
      extrapolate(sc, pass, r);
      return true;
    }
    from_saved = true;
  }
  if (from_saved) {
    prec_[pprec::kSavedLaterRate] = v;
    save_values(pprec::kSavedLaterValues);
  }
  if (r <= rc) {
    v = 0.0;
  } else if (r != r_l_) {
    // Slopes must be taken before the last point is overwritten. From r = 2.0, v = 0.6 to r = 1.5,
    // v = 0.4 the slope is 0.4, and a later class at 1.25 would be extrapolated to 0.3.
    slope_ = (v - v_l_) / (r - r_l_);
    for (i64 j = 1; j <= nel_; ++j) {
      if (j == dependent_) continue;
      const std::size_t i = static_cast<std::size_t>(j - 1);
      dxmdr1_[i] = dxmdr_[i];
      dxpdr1_[i] = dxpdr_[i];
      dxmdr_[i] = (xim[i] - xm1_[i]) / (r - r_l_);
      dxpdr_[i] = (xip[i] - xp1_[i]) / (r - r_l_);
      xm2_[i] = xm1_[i];
      xp2_[i] = xp1_[i];
      xm1_[i] = xim[i];
      xp1_[i] = xip[i];
    }
    r_l_ = r;
    v_l_ = v;
  }
  store(sc, pass, v);
  return true;
}

void Ladder::run() {
  i64 method = 1;
  if (double(prec_[pprec::kSavedFirstRate]) > 0.0) {
    load_saved_values(pprec::kSavedFirstValues);
    method = 11;
  }
  i64 first = st_[pstate::kFirstSizeClass];
  // Runs twice at most, because first_class can ask for a restart only while the walk still goes
  // forwards.
  for (;;) {
    if (first <= 0) return;
    const First outcome = first_class(first, method);
    if (outcome == First::done) return;
    if (outcome == First::stored) break;
    // Backwards from the last size class of the list.
    i64 last = first;
    for (const i64 c : chain<SizeClass>(w_, first)) last = c;
    first = last;
  }
  r_l_ = last_r_;
  v_l_ = last_v_;
  // With one point known the slopes are 0, so a second class that has to be extrapolated above the
  // cut-off repeats the rate and compositions of the first.
  slope_ = 0.0;
  xm1_ = xim;
  xp1_ = xip;
  dxmdr_.fill(0.0);
  dxpdr_.fill(0.0);
  extrapolating_ = false;
  // The direction of the walk is chosen at run time (following()).
  for (i64 sc = following(first); sc > 0; sc = following(sc)) {
    const SizeClassView y(w_, sc);
    // With mode 0 the first class without particles ends the walk, and the classes behind it keep
    // their old rates.
    if (mode_ == 0 && double(y[psize::kParticles]) <= 0.0) break;
    i64 count = 0;
    const std::array<Pass, 2> order = passes(count);
    for (i64 p = 0; p < count; ++p) {
      if (!later_class(sc, order[static_cast<std::size_t>(p)])) return;
    }
  }
  // Clears errors of attempts that another method or the extrapolation has made good.
  reserr();
}

}  // namespace

void interface_growth_rates(i64 root, i64 state, i64 nel, i64 model, i64 skip_class, double skip_rate,
                            const double* skip_xm, const double* skip_xp, double qinv, double& status,
                            const double* xxm, Ws rova3, Ws scratch, Ws rez, Ws w) {
  dijmod.composition_form = model == 4 ? -1.0 : 0.0;
  const StateView st(w, state);
  // Slots 0 and 2 to 5 are constant for the whole walk. Slot 1, the surface energy, is left to
  // energy_at because it changes with the radius.
  parm[0] = ClassView(w, st[pstate::kClass])[pclass::kInterfaceMobility];
  parm[2] = st[pstate::kMolarVolume];
  parm[3] = st[pstate::kElasticEnergy];
  parm[4] = qinv;
  parm[5] = PrecipitateView(w, st[pstate::kPrecipitate])[pprec::kEnergyAddition];
  Ladder ladder(root, state, nel, skip_class, skip_rate, skip_xm, skip_xp, status, xxm, rova3, scratch, rez, w);
  ladder.run();
}

}  // namespace vn
