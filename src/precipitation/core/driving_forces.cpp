/*
 * Finds the driving force, nucleus composition and molar volume of the precipitate classes, using
 * the equilibrated matrix as the common reference. gchem equilibrates the matrix alone, keeps its
 * chemical potentials and treats the binary, orthoequilibrium and smooth classes in a first pass.
 * The other four functions then walk the same class chain and fill in only the classes of their
 * own interface condition. The smooth pass starts from what the first pass wrote, so it has to
 * come after it. Results are indexed by a class's place in the chain, and failures travel as the
 * pending error, not as return values.
 */
#include "precipitation/core/driving_forces.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "precipitation/core/driving_force_helpers.hpp"
#include "precipitation/core/element_utilities.hpp"
#include "precipitation/core/equilibrium_steps.hpp"
#include "precipitation/core/kinetic_data.hpp"
#include "precipitation/core/one_phase_equilibrium.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/rova3_helpers.hpp"
#include "precipitation/core/run_services.hpp"
#include "precipitation/core/workspace_setup.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/site_fractions.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/stepmap/paraequilibrium.hpp"

namespace vn {
namespace {

constexpr i64 kRecordedCode = 12;
// Length of the work array passed to qparade2; gchempar and gchemsmo allocate it once per call and
// reuse it for all their classes.
constexpr std::size_t kWorkReals = 1000;

constexpr std::string_view kSettingError = "*** VN SETTING ERROR IN GCHEM!";

// Copies exactly count reals; record words beyond them keep their earlier contents. nth counts
// from 1 while y counts from 0, hence the shift.
template <class Kind>
void store_reals(RecordView<Kind> view, RealWord<Kind> first, const double* y, i64 count) {
  for (i64 i = 1; i <= count; ++i) view[nth(first, i)] = y[static_cast<std::size_t>(i - 1)];
}
// Both copies of the nucleus site fractions of the class.
void store_nucleus_fractions(ClassView k, const double* y, i64 count) {
  store_reals(k, pclass::kSavedSiteFractions, y, count);
  store_reals(k, pclass::kCurrentSiteFractions, y, count);
}

// The classes along the chain with their running numbers.
template <class Body>
void for_each_class(i64 first_class, i64 nclasses, Ws w, Body body) {
  // The number j advances for skipped classes too, so the same class has the same row of gch,
  // xnucl and vmprecip in every pass. A body returns true to go on, also when the class is not its
  // concern, and false to end the walk.
  i64 j = 0;
  for (const i64 k : chain<ClassRecord>(w, first_class)) {
    if (++j > nclasses) break;
    if (!body(j, k)) return;
  }
}

struct PhaseAndSet {
  i64 phase;
  i64 set;
};
// The precipitate phase of a class by its place in the precipitate chain.
PhaseAndSet class_phase(i64 root, i64 k, const i64* idpre, const i64* ipcs, Ws w) {
  // The place is counted from 1, and idpre and ipcs follow the precipitate chain, so one index
  // selects both the phase and its composition set.
  const i64 p = indexlpi(root, ClassView(w, k)[pclass::kPrecipitate], w);
  return {idpre[p - 1], ipcs[p - 1]};
}

}  // namespace

void gchem(i64 cond_record, i64 first_precipitate, i64 idmat, i64 imcs, const i64* idpre,
           const i64* ipcs, i64 npre, i64& dependent, const double* cond, const double* conx,
           i64 elements, double* gch, double* xnucl, double& matrix_volume, double* vmprecip,
           Ws rova3, Ws scratch, Ws rez, Ws w) {
  // Kept between calls, as every routine of the driving forces keeps its
  // work arrays.
  static std::array<double, kMaxDrivingElements> potmat{};
  // Static storage is shared by all calls, so two calls must not overlap.
  static std::array<double, kDiffusionLead * kDiffusionLead> dij{};
  static std::array<double, kMaxDrivingElements + 1> mjj{};

  const i64 root = w[kRootWord];
  const i64 n = getnsize(root, w);
  const i64 first_class = RootView(w, root)[proot::kFirstClass];
  const PrecipitationConditionView c(w, cond_record);
  // Posts the message and removes the conditions but leaves the error pending, which is how the
  // caller learns that the outputs are incomplete.
  const auto setting_failed = [&] {
    sdebugmes(posted(kSettingError));
    clear_conditions_keeping_error(rova3);
  };

  SiteFractions y = enter_alloy_matrix(c, idmat, imcs, rova3, scratch, rez);
  i64 i = 0;
  for (const i64 p : chain<PrecipitateRecord>(w, first_precipitate)) {
    // An error only ends the loop here; the test after the alloy conditions deals with it for all
    // the set-up steps together.
    if (++i > npre || error_pending()) break;
    enter_dormant_precipitate(PrecipitateView(w, p), idpre[i - 1], ipcs[i - 1], y, rova3, rez);
  }
  alloy_conditions(cond[0], cond[1], dependent, elements, conx, rova3, rez);
  if (error_pending()) return setting_failed();

  if (!compute_driving_forces("GCHEM", rova3, scratch, rez)) return;

  // The potentials are copied now because later passes run other equilibria. This copy stays the
  // reference plane against which the estimated, smooth and NPLE nuclei are measured.
  getchepot(elements, potmat.data(), rova3, rez);
  if (is_true(needsmoth(root, w))) {
    dependent = c[pcond::kDependent];
    getdc(root, idmat, imcs, elements - 1, dependent, dij.data(), mjj.data(), 0, rova3, rez, w);
    getdc(root, idmat, imcs, elements - 1, dependent, dij.data(), mjj.data(), -1, rova3, rez, w);
  }
  if (error_pending()) return setting_failed();
  // Read while the matrix still has the constitution just computed, before any later pass changes
  // the state.
  matrix_volume = getmlvol(root, idmat, imcs, rez, w);

  i64 count = 0;
  if (!read_site_fractions(idmat, imcs, y, count, "GCHEM", "TOO MANY ELEMENTS IN YFR (REINISIM)!",
                           rez))
    return setting_failed();
  store_reals(c, pcond::kAlloySiteFractions, y.data(), count);
  store_reals(c, pcond::kSavedSiteFractions, y.data(), count);
  store_reals(c, pcond::kCurrentSiteFractions, y.data(), count);

  // The class body can only end the walk, not leave gchem, so a failure is carried out through
  // this flag.
  bool failed = false;
  for_each_class(first_class, n, w, [&](i64 j, i64 k) {
    const ClassView view(w, k);
    if (is_true(isbinary(k, w))) {
      // The dilute binary solution: the driving force from the matrix's
      // supersaturation over its interface fraction.
      const double xe = view[pclass::kInterfaceMatrixComposition];
      const double xp = PrecipitateView(w, view[pclass::kPrecipitate])[pprec::kBinaryPrecipitateFraction];
      const i64 d = dependent;
      // With two elements the solute is the one that is not dependent: d = 1 gives s = 2, and d =
      // 2 gives s = 1.
      const i64 s = 3 - d;
      // Negative when the matrix holds more solute than its interface fraction. With conx 0.02, xe
      // 0.01 and xp 1 the last factor is 1 and the result is -RT ln 2, about -0.69 RT; at conx
      // equal to xe it is zero.
      gch[j - 1] = -kMolarGasConstant * cond[0] * std::log(conx[s - 1] / xe) * (xp - xe) / (1.0 - xe);
      nucleus_entry(xnucl, j, s) = xp;
      nucleus_entry(xnucl, j, d) = 1.0 - xp;
      return true;
    }
    // Smooth classes pass through here as well, because gchemsmo needs their orthoequilibrium
    // driving force and composition as one end of its range. The remaining conditions are left to
    // their own passes.
    if (view[pclass::kInterfaceCondition] != pinterface::kOrthoequilibrium &&
        !is_true(issmooth(k, w)))
      return true;
    const PhaseAndSet ph = class_phase(root, k, idpre, ipcs, w);
    for (i64 e = 1; e <= elements; ++e) {
      nucleus_entry(xnucl, j, e) = state_value(pvar::kPhaseX, ph.phase, ph.set, e, rova3, rez);
    }
    const double dgm = state_value(pvar::kDgm, ph.phase, ph.set, 0, rova3, rez);
    if (error_pending()) {
      failed = true;
      return false;
    }
    // DGM comes in units of RT and is positive for a phase that would gain by forming, so the sign
    // is turned: a DGM of 0.2 becomes -0.2 RT in J/mol.
    gch[j - 1] = -dgm * kMolarGasConstant * cond[0];
    if (!read_site_fractions(ph.phase, ph.set, y, count, "GCHEM",
                             "TOO MANY ELEMENTS IN YFR (REINISIM)!", rez)) {
      failed = true;
      return false;
    }
    // For a smooth class the saved copy is also the starting constitution that gchemsmo loads for
    // its one-phase calculation.
    store_nucleus_fractions(view, y.data(), count);
    vmprecip[j - 1] = getmlvol(root, ph.phase, ph.set, rez, w);
    return true;
  });
  if (failed) return setting_failed();

  // Each pass runs only if some class asks for it. gchemest needs no matrix equilibrium of its
  // own, since the potentials are handed over in potmat.
  if (is_true(needestm(root, w)))
    gchemest(root, first_class, idpre, ipcs, n, dependent, cond, elements, gch, xnucl,
             potmat.data(), vmprecip, rova3, scratch, rez, w);
  if (is_true(needpara(root, w)))
    gchempar(root, first_class, idmat, imcs, idpre, ipcs, n, dependent, cond, elements, conx, gch,
             xnucl, vmprecip, rova3, scratch, rez, w);
  if (is_true(needsmoth(root, w)))
    gchemsmo(root, first_class, idmat, imcs, idpre, ipcs, n, dependent, cond, elements, conx, gch,
             xnucl, potmat.data(), mjj.data(), vmprecip, rova3, scratch, rez, w);
  if (is_true(neednple(root, w)))
    gchemnpl(root, first_class, idmat, imcs, idpre, ipcs, n, dependent, cond, conx, elements, gch,
             xnucl, potmat.data(), vmprecip, rova3, scratch, rez, w);
  // Reached after a failed pass too, so the error must survive the clearing for the caller to see
  // it.
  clear_conditions_keeping_error(rova3);
}

void gchemest(i64 root, i64 first_class, const i64* idpre, const i64* ipcs, i64 nclasses,
              i64 dependent, const double* cond, i64 elements, double* gch, double* xnucl,
              const double* potmat, double* vmprecip, Ws rova3, Ws scratch, Ws rez, Ws w) {
  // The result of the last one-phase calculation, of this call or an
  // earlier one: a class without equilibrium amount takes its volume.
  static std::array<double, 31> result{};
  for_each_class(first_class, nclasses, w, [&](i64 j, i64 k) {
    if (!is_true(isestim(k, w))) return true;
    const ClassView view(w, k);
    if (view[pclass::kEquilibriumAmount] > 0.0) {
      result.fill(0.0);
      std::array<double, kMaxDrivingElements> x{};
      for (i64 e = 1; e <= elements; ++e) x[e - 1] = view[nth(pclass::kComposition, e)];
      const PhaseAndSet ph = class_phase(root, k, idpre, ipcs, w);
      ce1p(ph.phase, ph.set, elements, dependent, cond, x.data(), result.data(), rova3, scratch,
           rez);
      if (error_pending()) {
        tkserr("Calculation failed in GCHEMEST", kRecordedCode);
        return false;
      }
      // The driving force is the height of the precipitate's Gibbs energy above the matrix's
      // tangent plane at the same composition. With x = 0.25 and 0.75, potentials -40000 and
      // -50000, the plane lies at -47500; an energy of -48000 then gives -500 J/mol.
      double g = result[0];
      for (i64 e = 1; e <= elements; ++e) {
        nucleus_entry(xnucl, j, e) = x[e - 1];
        g -= x[e - 1] * potmat[e - 1];
      }
      gch[j - 1] = g;
    } else {
      // Zero means no driving force; the class's row of xnucl is not touched in this case.
      gch[j - 1] = 0.0;
    }
    vmprecip[j - 1] = result[4];
    SiteFractions y = site_buffer();
    // These fractions come from the precipitate record, not from the calculation above, and all 80
    // words are copied whatever the phase's real count.
    load_site_fractions(PrecipitateView(w, view[pclass::kPrecipitate]), pprec::kAlloySiteFractions, y.data());
    store_nucleus_fractions(view, y.data(), kMaxSiteFractions);
    return true;
  });
}

void gchempar(i64 root, i64 first_class, i64 idmat, i64 imcs, const i64* idpre, const i64* ipcs,
              i64 nclasses, i64 /*dependent*/, const double* cond, i64 elements,
              const double* conx, double* gch, double* xnucl, double* vmprecip, Ws rova3,
              Ws /*scratch*/, Ws rez, Ws w) {
  const double t = cond[0];
  std::array<i64, kMaxDrivingElements> interstitials{};
  i64 ni = 0;
  fnumz(root, interstitials.data(), ni, w);
  std::array<double, kParaMaxComponents> xm{};
  for (i64 e = 1; e <= elements; ++e) xm[e - 1] = conx[e - 1];
  std::vector<double> work(kWorkReals, 0.0);
  SiteFractions y = site_buffer();
  for_each_class(first_class, nclasses, w, [&](i64 j, i64 k) {
    if (!is_true(isparaeq(k, w))) return true;
    const PhaseAndSet ph = class_phase(root, k, idpre, ipcs, w);
    double g = 0.0;
    std::array<double, kParaMaxComponents> xp{};
    qparade2(3, idmat, imcs, ph.phase, ph.set, ni, interstitials.data(), xm.data(), t, g,
             xp.data(), work.data(), rova3, rez);
    // qparade2 reports the driving force with the opposite sign to gch, where negative favours the
    // precipitate; gchemsmo turns it in the same way.
    gch[j - 1] = -g;
    for (i64 e = 1; e <= elements; ++e) nucleus_entry(xnucl, j, e) = xp[e - 1];
    i64 count = 0;
    // A failure ends the walk with the error pending; gch and xnucl of this class are already
    // written, its volume and site fractions are not.
    if (!read_site_fractions(ph.phase, ph.set, y, count, "GCHEMPAR",
                             "TOO MANY ELEMENTS IN YFR (GCHEMPAR)!", rez))
      return false;
    vmprecip[j - 1] = getmlvol(root, ph.phase, ph.set, rez, w);
    store_nucleus_fractions(ClassView(w, k), y.data(), count);
    return true;
  });
}

void gchemsmo(i64 root, i64 first_class, i64 idmat, i64 imcs, const i64* idpre, const i64* ipcs,
              i64 nclasses, i64& dependent, const double* cond, i64 elements, const double* conx,
              double* gch, double* xnucl, const double* potmat, double* mjj, double* vmprecip,
              Ws rova3, Ws scratch, Ws rez, Ws w) {
  const double t = cond[0];
  std::array<i64, kMaxDrivingElements> interstitials{};
  i64 ni = 0;
  fnumz(root, interstitials.data(), ni, w);
  const i64 i1 = ni > 0 ? interstitials[0] : 0;
  // Set through the reference, so the caller's value changes as well, and gchem hands this same
  // element on to gchemnpl afterwards.
  dependent = condition_of(root, w)[pcond::kDependent];
  const i64 d = dependent;
  std::array<double, kParaMaxComponents> x0{};
  for (i64 e = 1; e <= elements; ++e) x0[e - 1] = conx[e - 1];
  std::vector<double> work(kWorkReals, 0.0);
  SiteFractions y = site_buffer();
  for_each_class(first_class, nclasses, w, [&](i64 j, i64 k) {
    if (!is_true(issmooth(k, w))) return true;
    const ClassView view(w, k);
    const PhaseAndSet ph = class_phase(root, k, idpre, ipcs, w);
    // The orthoequilibrium values are taken out first, because the same entries of gch and xnucl
    // receive the mixed result below.
    const double go = gch[j - 1];
    std::array<double, kParaMaxComponents> x_oe{};
    for (i64 e = 1; e <= elements; ++e) x_oe[e - 1] = nucleus_entry(xnucl, j, e);
    double g = 0.0;
    std::array<double, kParaMaxComponents> x_pe{};
    qparade2(3, idmat, imcs, ph.phase, ph.set, ni, interstitials.data(), x0.data(), t, g,
             x_pe.data(), work.data(), rova3, rez);
    double gp = -g;
    // The mixed composition: the paraequilibrium interstitial content and
    // each substitutional element partitioned as far as the class's size
    // allows.
    std::array<double, kParaMaxComponents> x{};
    if (i1 > 0) x[i1 - 1] = x_pe[i1 - 1];
    x[d - 1] = 1.0;
    for (i64 e = 1; e <= elements; ++e) {
      if (e == i1 || e == d) continue;
      // A kappa of 1 keeps the matrix fraction; 1.5 would turn 0.02 into 0.03. gp goes in by
      // reference, so a change made for one element is seen by the next. Interstitials other than
      // the first are treated here like substitutional elements.
      const double kappa = calkpar5(view[pclass::kStartState], e, x0.data(), mjj, go, gp,
                                    x_oe.data(), x_pe.data(), i1, t, w);
      x[e - 1] = kappa * conx[e - 1];
      x[d - 1] -= x[e - 1];
    }
    // When the mixture equals the orthoequilibrium composition, the driving force, volume and site
    // fractions of the first pass already hold and no further calculation is needed.
    if (is_true(isoepart(root, x.data(), x_oe.data(), elements, w))) {
      view[pclass::kNucleation] = 1;
      return true;
    }
    view[pclass::kNucleation] = 2;
    // The one-phase calculation starts from the constitution the first pass saved for this class.
    load_site_fractions(view, pclass::kSavedSiteFractions, y.data());
    std::array<double, 31> result{};
    ce1p2(ph.phase, ph.set, y.data(), elements, d, cond, x.data(), result.data(), rova3, scratch,
          rez);
    // Puts back all 80 words; the later store replaces only the first count of them, in both
    // copies.
    store_reals(view, pclass::kSavedSiteFractions, y.data(), kMaxSiteFractions);
    // Same tangent-plane difference as in gchemest, now at the mixed composition.
    double gm = result[0];
    for (i64 e = 1; e <= elements; ++e) {
      gm -= potmat[e - 1] * x[e - 1];
      nucleus_entry(xnucl, j, e) = x[e - 1];
    }
    gch[j - 1] = gm;
    i64 count = 0;
    if (!read_site_fractions(ph.phase, ph.set, y, count, "GCHEMSMO",
                             "TOO MANY ELEMENTS IN YFR (GCHEMPAR)!", rez))
      return false;
    vmprecip[j - 1] = getmlvol(root, ph.phase, ph.set, rez, w);
    store_nucleus_fractions(view, y.data(), count);
    return true;
  });
}

void gchemnpl(i64 root, i64 first_class, i64 idmat, i64 imcs, const i64* idpre, const i64* ipcs,
              i64 nclasses, i64 dependent, const double* cond, const double* conx, i64 elements,
              double* gch, double* xnucl, const double* potmat, double* vmprecip, Ws rova3,
              Ws scratch, Ws rez, Ws w) {
  constexpr std::string_view kFailed = "Calculation failed in GCHEMNPL";
  std::array<i64, kMaxDrivingElements> interstitials{};
  i64 ni = 0;
  fnumz(root, interstitials.data(), ni, w);
  // Earlier passes may have left other conditions and phases behind, so the alloy's conditions are
  // set up afresh.
  clear_and_suspend(rova3);
  alloy_conditions(cond[0], cond[1], dependent, elements, conx, rova3, rez);
  if (error_pending()) {
    tkserr(kFailed, kRecordedCode);
    return;
  }
  SiteFractions y = site_buffer();
  for_each_class(first_class, nclasses, w, [&](i64 j, i64 k) {
    if (!is_true(isnpleeq(k, w))) return true;
    const PhaseAndSet ph = class_phase(root, k, idpre, ipcs, w);
    // The major interstitial follows the matrix; interstitials the
    // precipitate cannot hold are absent from it.
    const i64 m = majorint(root, k, rova3, rez, w);
    for (i64 i = 0; i < ni; ++i) {
      const i64 e = interstitials[static_cast<std::size_t>(i)];
      if (e == m) {
        release_composition(e, rova3, rez);
      } else if (is_true(nonexint(e, root, k, rez, w))) {
        one_term_condition(pvar::kX, e, 0, 0.0, rova3, rez);
      }
    }
    // The matrix is fixed at zero amount, so the precipitate takes up the whole composition while
    // staying in equilibrium with a vanishing matrix. Fixing a phase adds one condition, which the
    // released major interstitial makes room for; its content then follows from the equilibrium.
    if (!error_pending()) qphsts(idmat, imcs, kPhaseFixed, 0.0, rova3, rez);
    if (!error_pending()) qphsts(ph.phase, ph.set, kPhaseEntered, 0.0, rova3, rez);
    compute_with_fallbacks(rova3, scratch, rez);
    std::array<double, kMaxDrivingElements> x{};
    phase_composition(ph.phase, ph.set, elements, x.data(), rova3, rez);
    if (error_pending()) {
      tkserr(kFailed, kRecordedCode);
      return false;
    }
    std::array<double, kMaxDrivingElements> mu{};
    getchepot(elements, mu.data(), rova3, rez);
    // At this equilibrium the sum of mu times x is the precipitate's own energy, so the difference
    // from potmat is its distance from the original matrix's plane. With x = 0.25 and 0.75 and
    // differences -4000 and 400, g is -700 J/mol.
    double g = 0.0;
    for (i64 e = 1; e <= elements; ++e) {
      g += (mu[e - 1] - potmat[e - 1]) * x[e - 1];
      nucleus_entry(xnucl, j, e) = x[e - 1];
    }
    gch[j - 1] = g;
    i64 count = 0;
    if (!read_site_fractions(ph.phase, ph.set, y, count, "GCHEMNPL",
                             "TOO MANY ELEMENTS IN YFR (GCHEMNPL)!", rez)) {
      tkserr(kFailed, kRecordedCode);
      return false;
    }
    vmprecip[j - 1] = getmlvol(root, ph.phase, ph.set, rez, w);
    store_nucleus_fractions(ClassView(w, k), y.data(), count);
    // The phase entered for this class must not take part in the next class's equilibrium.
    qsuspha(rova3);
    return true;
  });
}

}  // namespace vn
