/*
 * Computes the value of a state variable from its code and descriptor for a region of a stored
 * time step. stvcal and stvcl2 copy the descriptor and call evaluate, which sends temperature,
 * pressure, potentials, integrals and kinetic variables their own ways and splits the remaining
 * codes into a property and a normaliser. With a normaliser above 4 the value comes from one phase
 * through stvpha; otherwise stvtot sums stvfop over the phase records, weighted by getufa.
 * kMissingReal marks a value not found. Several routines clear a pending error on entry, so errors
 * have to be tested before the next call.
 */
#include "diffusion/post/state_variable_values.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "database/database.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/molar_volumes.hpp"
#include "diffusion/data/simulation_equilibria.hpp"
#include "diffusion/data/species_mobility.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "diffusion/interface/scratch_potentials.hpp"
#include "diffusion/post/integral_quantities.hpp"
#include "diffusion/post/state_variable_parsing.hpp"
#include "diffusion/post/stored_records.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/species.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "rez/gibbs/getter_entries.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/record_view.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/outside_services.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "diffusion/data/kinetic_variable_values.hpp"

namespace vn {

namespace {

using Descriptor = std::array<i64, stvdesc::kWords + 1>;

// The equilibrium whose components carry the reference states of the
// diffusion data.
constexpr i64 kReferenceEquilibrium = 300;

// Property numbers with a meaning of their own (the rest: see stvpha).
namespace prop {
// The number is the tens part of a code, taken as code / 10 in evaluate; code 10 stands for
// property 0.
constexpr i64 kSiteFraction = 0;
constexpr i64 kEntropy = 1;
constexpr i64 kVolume = 2;
constexpr i64 kGibbs = 3;
constexpr i64 kEnthalpy = 4;
constexpr i64 kHelmholtz = 5;
constexpr i64 kInternal = 6;
constexpr i64 kComponentMoles = 10;
constexpr i64 kComponentMass = 11;
constexpr i64 kMoles = 12;
constexpr i64 kMass = 13;
constexpr i64 kPhaseMoles = 14;
constexpr i64 kPhaseMass = 15;
constexpr i64 kPhaseVolume = 16;
constexpr i64 kCurieTemperature = 19;
constexpr i64 kMagneticMoment = 20;
}  // namespace prop

bool missing(double v) { return v == kMissingReal; }

// Properties that produce no value: the result keeps what the caller put
// in it.
bool keeps_value(i64 p) { return p == 9 || p == 17 || p == 18 || (p >= 21 && p <= 25); }

struct TemperaturePressure {
  double t = 0.0;
  double p = 0.0;
};
TemperaturePressure current_tp(Ws rez) {
  double tp[2] = {0.0, 0.0};
  gettp(tp, rez);
  return {tp[0], tp[1]};
}

// The molar volume of a phase at the current T and P and the time of the
// time step; the marker on failure (the error stays set).
double molar_volume(i64 iph, i64 lts, Ws iw, Ws rez) {
  const TemperaturePressure tp = current_tp(rez);
  const double time = lts > 0 ? double(RecordView<StoredTimeStep>(iw, lts)[sts::kTime]) : 0.0;
  const std::array<double, 3> tpt = {tp.t, tp.p, time};
  double v = 0.0;
  dgtvol(iph, v, tpt, rez);
  return error_pending() ? kMissingReal : v;
}

// Sums a·y·(stoichiometric factor) over the constituents of a phase, each
// element term weighted by `weight` (element index, species) and the
// constituents chosen by `counts`; the marker for a negative fraction.
template <class Weight, class Counts>
double constitution_sum(i64 iph, i64 ics, Weight weight, Counts counts, Ws rez) {
  PhaseStructure s;
  if (!load_phase_structure(iph, ics < 1 ? 1 : ics, false, s, rez)) return kMissingReal;
  double total = 0.0;
  std::size_t k = 0;
  std::array<i64, kMaxSpeciesElements> elements{};
  std::array<double, kMaxSpeciesElements> factors{};
  for (i64 l = 0; l < s.nsub; ++l) {
    const double a = s.sites[static_cast<std::size_t>(l)];
    // k runs on through all sublattices and advances even when a constituent is skipped, because
    // species and fractions lie one sublattice after the other. With Fe on 1 site and 0.25 C and
    // 0.75 vacancy on another, weights of 1 give 1·1 + 1·0.25 = 1.25 if all species are counted.
    for (i64 c = 0; c < s.counts[static_cast<std::size_t>(l)]; ++c, ++k) {
      const i64 species = s.species[k];
      const double y = s.fractions[k];
      if (y < 0.0) return kMissingReal;
      if (!counts(species)) continue;
      i64 n = 0;
      double atoms = 0.0, charge = 0.0;
      gssps(species, n, elements.data(), factors.data(), atoms, charge, rez);
      if (error_pending()) return kMissingReal;
      for (i64 e = 0; e < n; ++e) {
        const i64 el = elements[static_cast<std::size_t>(e)];
        if (el < 1) continue;  // the vacancy and the electron
        const double w = weight(el);
        if (error_pending()) return kMissingReal;
        total += a * y * factors[static_cast<std::size_t>(e)] * w;
      }
    }
  }
  return total;
}

// Sets descriptor words 1-2 to a phase record's phase and composition set
// for the time of a call and puts them back afterwards.
class PhaseOfRecord {
 public:
  PhaseOfRecord(i64* desc, i64 lap, Ws iw) : desc_(desc), phase_(desc[1]), set_(desc[2]) {
    const RecordView<StoredPhase> rec(iw, lap);
    desc[stvdesc::kPhase] = rec[sphase::kPhase];
    desc[stvdesc::kSet] = rec[sphase::kSet] > 0 ? rec[sphase::kSet] : 1;
  }
  ~PhaseOfRecord() {
    desc_[stvdesc::kPhase] = phase_;
    desc_[stvdesc::kSet] = set_;
  }
  PhaseOfRecord(const PhaseOfRecord&) = delete;
  PhaseOfRecord& operator=(const PhaseOfRecord&) = delete;

 private:
  i64* desc_;
  i64 phase_, set_;
};

// Codes 3 to 9: potentials and activities of a component, for the region's
// first phase when it is the matrix.
void potential(i64 lap, i64 code, i64* desc, double& value, Ws rez, Ws iw, Ws p3) {
  value = kMissingReal;
  const RecordView<StoredPhase> first(iw, lap);
  if (!first || first[sphase::kType] != phrec::kMatrix) return;
  // The phase words are overwritten and not put back; that is possible because evaluate works on a
  // copy of the caller's descriptor.
  desc[stvdesc::kPhase] = first[sphase::kPhase];
  desc[stvdesc::kSet] = first[sphase::kSet] > 0 ? first[sphase::kSet] : 1;
  const i64 iph = desc[stvdesc::kPhase], ics = desc[stvdesc::kSet];
  const i64 iel = desc[stvdesc::kComponent];
  const i64 ref = desc[stvdesc::kReference] != 0 ? 1 : 0;
  switch (code) {
    case 7: nlnack(iph, ics, iel, ref, value, p3, iw, rez); return;
    case 8: nack(iph, ics, iel, ref, value, p3, iw, rez); return;
    case 9: nmuk(iph, ics, iel, ref, value, p3, iw, rez); return;
    default: return;  // with a phase given: no value
  }
}

// The evaluation behind stvcal and stvcl2, on the caller's working copy of
// the descriptor.
void evaluate(i64 lap, i64 lts, i64 code, Descriptor& d, double& value, Ws rez, Ws iw, Ws p3) {
  i64* desc = d.data();
  if (code < -9999) {
    // The flag is 0 just while qexcal runs and is left at 1 whatever it held before, so no return
    // may come between the two assignments.
    qexflg.keep_equilibrium = 0;
    qexcal(code, desc + 1, value, p3, rez);
    qexflg.keep_equilibrium = 1;
    return;
  }
  if (code == 0) {
    value = kMissingReal;
    st2err(1000, "STVCAL", "ERROR: INDEX NN = 0");
    return;
  }
  value = kMissingReal;
  if (code == 1 || code == 2) {
    const TemperaturePressure tp = current_tp(rez);
    value = code == 1 ? tp.t : tp.p;
    return;
  }
  if (code < 10) {
    // Codes 3 to 6 and negative codes down to -9999 also come this way and get the marker.
    potential(lap, code, desc, value, rez, iw, p3);
    return;
  }
  if (code > 999) {
    // An integral quantity over the time step, divided by its normaliser.
    double normaliser = kMissingReal, integral = kMissingReal;
    pstnrm(code % 10, lts, desc, normaliser, rez, p3, iw);
    if (error_pending() || missing(normaliser)) return;
    intqnt(lts, code, desc, integral, rez, p3, iw);
    if (error_pending() || missing(integral)) return;
    value = integral / (normaliser == 0.0 ? 1.0 : normaliser);
    return;
  }
  // Code 36 is property 3 with normaliser 6. Code 10 would split into 1 and 0, an entropy total,
  // so it is set apart as the site fraction with normaliser 5, which gives back the fraction
  // itself: for y = 0.25 and g = 1.25, v is 0.2, the normaliser 0.8 and the value 0.25.
  const i64 p = code == 10 ? 0 : code / 10;
  const i64 n = code == 10 ? 5 : code % 10;
  if (desc[stvdesc::kReference] != 0) {
    qseleq(kReferenceEquilibrium, p3);
    if (error_pending()) {
      // Without the reference equilibrium the evaluation goes on with the flag dropped, so stvpha
      // subtracts nothing; a failure of qrecms ends it instead.
      reserr();
      desc[stvdesc::kReference] = 0;
    } else {
      qrecms(p, 0, p3, rez);
      if (error_pending()) return;
    }
  }
  // Normalisers above 4 need a single phase. When none is given, kAllIndices included, the first
  // record of the region stands in.
  if (n > 4 && desc[stvdesc::kPhase] < 1 && lap > 0) {
    const RecordView<StoredPhase> first(iw, lap);
    desc[stvdesc::kPhase] = first[sphase::kPhase];
    desc[stvdesc::kSet] = first[sphase::kSet] > 0 ? first[sphase::kSet] : 1;
  }
  double normaliser = kMissingReal;
  stvnrm(lts, lap, n, desc, normaliser, rez, iw, p3);
  if (missing(normaliser)) return;
  double v = 0.0;
  if (n > 4) {
    double g = 0.0;
    gtnspf(desc, g, rez);
    if (missing(g) || g <= 0.0) return;
    stvpha(p, desc, v, rez, p3);
    if (error_pending() || missing(v)) return;
    v /= g;
  } else {
    stvtot(lts, lap, p, desc, v, rez, iw, p3);
    if (missing(v)) return;
  }
  // For n = 9 stvnrm returns 1, so the result is the value per atom counted by gtnspf. For n = 5
  // the normaliser is 1/g, which cancels the division above: -50000 with g = 1.25 becomes -40000,
  // and -40000 / 0.8 is -50000 again.
  value = n == 9 ? v * normaliser : v / normaliser;
}

}  // namespace

void stvcal(i64 lap, i64 lts, i64 code, const i64* desc, double& value, Ws rez, Ws iw, Ws p3) {
  // Each entry routine has its own static copy, so stvcal and stvcl2 do not disturb each other's
  // descriptor; a nested call of the same one would overwrite the copy in use. The caller's array
  // must hold kWords + 1 elements, since word 0 is copied too.
  static Descriptor work;
  reset_error_on_entry("STVCAL");
  std::copy(desc, desc + stvdesc::kWords + 1, work.begin());
  evaluate(lap, lts, code, work, value, rez, iw, p3);
}

void stvcl2(i64 lap, i64 lts, i64 code, const i64* desc, double& value, Ws rez, Ws iw, Ws p3) {
  static Descriptor work;
  reset_error_on_entry("STVCL2");
  std::copy(desc, desc + stvdesc::kWords + 1, work.begin());
  evaluate(lap, lts, code, work, value, rez, iw, p3);
}

void stvnrm(i64 lts, i64 lap, i64 n, i64* desc, double& normaliser, Ws rez, Ws iw, Ws p3) {
  reset_error_on_entry("STVNRM");
  normaliser = 1.0;
  if (n >= 2 && n <= 4) {
    // A total over all phases.
    const i64 phase = desc[stvdesc::kPhase];
    // -1 makes stvtot take all phases, whatever phase the variable names; the word is put back
    // before the marker is tested, so that the early return does not leave it changed.
    desc[stvdesc::kPhase] = -1;
    stvtot(lts, lap, n == 2 ? prop::kMoles : n == 3 ? prop::kMass : prop::kVolume, desc,
           normaliser, rez, iw, p3);
    desc[stvdesc::kPhase] = phase;
    if (missing(normaliser)) return;
  } else if (n >= 5 && n <= 8) {
    double g = 0.0;
    gtnspf(desc, g, rez);
    if (missing(g) || g <= 0.0) {
      normaliser = kMissingReal;
      return;
    }
    const i64 iph = desc[stvdesc::kPhase], ics = desc[stvdesc::kSet];
    double amount = 1.0;
    if (n == 6 || n == 7) {
      stvmss(n == 6 ? 0 : 1, -1, iph, ics, amount, rez);
    } else if (n == 8) {
      vmc(iph, ics < 1 ? 1 : ics, amount, rez);
      if (error_pending()) amount = kMissingReal;
    }
    if (missing(amount)) {
      normaliser = kMissingReal;
      return;
    }
    // evaluate divides the value by g as well, so g cancels: a value of 100 with g = 1.25 and
    // amount 2.5 becomes 80 / 2 = 40, which is 100 / 2.5.
    normaliser = amount / g;
  }
  if (normaliser == 0.0) normaliser = 1.0;
}

void stvtot(i64 lts, i64 lap, i64 p, i64* desc, double& total, Ws rez, Ws iw, Ws p3) {
  reset_error_on_entry("STVTOT");
  total = kMissingReal;
  const i64 phase = desc[stvdesc::kPhase];
  // A set of 0 means set 1 here, as it does for the records compared below.
  const i64 set = desc[stvdesc::kSet] == 0 ? 1 : desc[stvdesc::kSet];
  const i64 point = desc[stvdesc::kPoint];
  const bool all = phase == -1 || phase == kAllIndices;
  double sum = 0.0;
  bool found = false;
  for (const i64 r : chain<DiffusionRecord>(iw, lap)) {
    const RecordView<StoredPhase> rec(iw, r);
    const i64 iph = rec[sphase::kPhase];
    const i64 ics = rec[sphase::kSet] > 0 ? rec[sphase::kSet] : 1;
    if (!all && (iph != phase || ics != set)) continue;
    double f = kMissingReal, w = kMissingReal;
    getufa(lts, iph, ics, lap, point, f, iw, rez);
    // One phase without a fraction or value spoils the whole total, since a sum over the others
    // would look complete.
    if (missing(f)) return;
    stvfop(p, lts, r, w, desc, rez, iw, p3);
    if (missing(w)) return;
    // With fractions 0.7 and 0.3 and values 10 and 20 the total is 13. For the second phase alone
    // it is 6, because a single phase is weighted by its fraction too.
    sum += f * w;
    found = true;
    if (!all) break;
  }
  if (found) total = sum;
}

void stvfop(i64 p, i64 lts, i64 lap, double& value, i64* desc, Ws rez, Ws iw, Ws p3) {
  reset_error_on_entry("STVFOP");
  value = kMissingReal;
  const RecordView<StoredPhase> rec(iw, lap);
  const i64 point = desc[stvdesc::kPoint];
  const i64 component = desc[stvdesc::kComponent];
  double v = kMissingReal;
  switch (p) {
    case prop::kVolume:
      v = molar_volume(rec[sphase::kPhase], lts, iw, rez);
      break;
    case prop::kComponentMoles: gtsumu(1, lap, point, component, v, rez, iw); break;
    case prop::kComponentMass: gtsumu(2, lap, point, component, v, rez, iw); break;
    case prop::kMoles:
    case prop::kPhaseMoles: gtsumu(11, lap, point, component, v, rez, iw); break;
    case prop::kMass:
    case prop::kPhaseMass: gtsumu(12, lap, point, component, v, rez, iw); break;
    default: {
      // gtnspf and stvpha read the phase from the descriptor, so it is pointed at this record; the
      // destructor puts the words back on every way out of this block.
      const PhaseOfRecord phase(desc, lap, iw);
      double g = 0.0;
      gtnspf(desc, g, rez);
      if (missing(g) || g <= 0.0) return;
      v = 0.0;
      stvpha(p, desc, v, rez, p3);
      if (error_pending() || missing(v)) return;
      v /= g;
    }
  }
  if (error_pending()) return;
  value = v;
}

void stvpha(i64 p, const i64* desc, double& value, Ws rez, Ws p3) {
  reset_error_on_entry("STVPHA");
  const i64 iph = desc[stvdesc::kPhase];
  const i64 ics = desc[stvdesc::kSet] < 1 ? 1 : desc[stvdesc::kSet];
  double reference = 0.0;
  if (desc[stvdesc::kReference] != 0) {
    qseleq(kReferenceEquilibrium, p3);
    // value stays as the caller set it on this return, so callers have to test the error state and
    // not just the marker.
    if (error_pending()) return;
    const i64 indices[4] = {iph, ics, 0, 0};
    qrepha(p, indices, reference, p3, rez);
    if (error_pending()) return;
  }
  // value is not written: evaluate and stvfop pass in 0.0, so these properties count as 0 and not
  // as missing.
  if (keeps_value(p)) return;
  if (p == 7 || p == 8) {
    st2err(1000, "STVPHA", "NO SUCH STATE VARIABLE");
    return;
  }
  double v = kMissingReal;
  // kHelmholtz is G - PV and kInternal is G - PV + TS. With G = -60000, P = 1e5, V = 1e-5, T =
  // 1000 and S = 60, PV is 1 and the results are -60001 and -1. Failures inside are caught by the
  // error test after the switch.
  auto energy = [&](i64 kind) {
    double g = 0.0, vol = 0.0, s = 0.0;
    gmc(iph, ics, g, rez);
    if (kind == prop::kGibbs) return g;
    const TemperaturePressure tp = current_tp(rez);
    vmc(iph, ics, vol, rez);
    if (kind == prop::kHelmholtz) return g - tp.p * vol;
    smc(iph, ics, s, rez);
    return g - tp.p * vol + tp.t * s;
  };
  switch (p) {
    case prop::kEntropy: smc(iph, ics, v, rez); break;
    case prop::kVolume:
    case prop::kPhaseVolume: vmc(iph, ics, v, rez); break;
    case prop::kGibbs:
    case prop::kHelmholtz:
    case prop::kInternal: v = energy(p); break;
    case prop::kEnthalpy: hmc(iph, ics, v, rez); break;
    case prop::kComponentMoles:
      stvmss(0, desc[stvdesc::kComponent], iph, ics, v, rez);
      break;
    case prop::kComponentMass:
      stvmss(1, desc[stvdesc::kComponent], iph, ics, v, rez);
      break;
    case prop::kMoles:
    case prop::kPhaseMoles: stvmss(0, -1, iph, ics, v, rez); break;
    case prop::kMass:
    case prop::kPhaseMass: stvmss(1, -1, iph, ics, v, rez); break;
    case prop::kCurieTemperature:
    case prop::kMagneticMoment: {
      double g = 0.0;
      // g itself is not used; gzaddp is called just when the Gibbs energy of the same phase could
      // be evaluated.
      gmc(iph, ics, g, rez);
      if (!error_pending()) gzaddp(iph, ics, p == prop::kCurieTemperature ? "TC" : "BM", v, rez);
      break;
    }
    default:  // site fractions, and the names without a phase value of their own
      gspy1f(iph, ics, desc[stvdesc::kSublattice], desc[stvdesc::kComponent], 0, v, rez);
      break;
  }
  if (error_pending()) {
    value = kMissingReal;
    return;
  }
  // Subtracting from the marker could turn it into an ordinary number that missing() no longer
  // recognises.
  value = missing(v) ? v : v - reference;
}

void gtnspf(const i64* desc, double& g, Ws rez) {
  const i64 iph = desc[stvdesc::kPhase];
  // With a weight of 1 the sum is the number of atoms per formula unit, without vacancies and
  // electrons and without species for which dczvsp holds.
  g = constitution_sum(
      iph, desc[stvdesc::kSet], [](i64) { return 1.0; },
      [&](i64 species) { return !dczvsp(species, iph, rez); }, rez);
}

void stvmss(i64 mass, i64 element, i64 iph, i64 ics, double& result, Ws rez) {
  result = constitution_sum(
      iph, ics,
      [&](i64 el) {
        if (element != -1 && el != element) return 0.0;
        return mass != 0 ? wela(el, rez) : 1.0;
      },
      [](i64) { return true; }, rez);
}

void gtsumu(i64 kind, i64 lap, i64 point, i64 component, double& result, Ws rez, Ws iw) {
  reset_error_on_entry("GTSUMU");
  result = kMissingReal;
  std::vector<double> y(static_cast<std::size_t>(kProfileConstituents), 0.0);
  rtvyfr(lap, point, y.data(), iw, rez);
  if (error_pending() || missing(y[0])) return;
  const RecordView<StoredPhase> rec(iw, lap);
  const i64 main = iw[dws::kMainRecord];
  const i64 current = iw[main + mainrec::kCurrentPhase];
  // The main record's current phase is switched to lap for the conversion and put back before the
  // error test, so the failing return restores it too.
  iw[main + mainrec::kCurrentPhase] = lap;
  std::array<double, kConversionElements> u{};
  spy2se(y.data(), u.data(), rec[sphase::kPhase], Ws(), rez);
  iw[main + mainrec::kCurrentPhase] = current;
  if (error_pending()) return;
  const i64 header = lgwvok(rez);
  const i64 vacancy = header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
  // With a vacancy element present, the elements sit one place further on in u: element 2 is then
  // u[2], otherwise u[1].
  const i64 offset = vacancy != kMissingInt ? 1 : 0;
  double sum = 0.0;
  i64 e = 0;
  for (ffel(e, rez); e != kMissingInt; fnel(e, rez)) {
    if (e < 1 || e == vacancy || e + offset > kConversionElements) continue;
    const double ue = u[static_cast<std::size_t>(e + offset - 1)];
    const bool weighted = kind == 2 || kind == 12;
    // For kinds 2 and 12 the molar mass is looked up for each element passed, not just the wanted
    // one, so a failure on the way leaves the marker.
    const double term = weighted ? ue * stvcma(e, rez) : ue;
    if (error_pending()) return;
    if (kind == 11 || kind == 12) {
      sum += term;
    } else if (e == component) {
      sum = term;
      break;
    }
  }
  // A component that is not met among the elements gives 0, not the marker.
  result = sum;
}

void getufa(i64 lts, i64 iph, i64 ics, i64 lap, i64 point, double& f, Ws iw, Ws rez) {
  reset_error_on_entry("GETUFA");
  f = kMissingReal;
  const RecordView<StoredPhase> given(iw, lap);
  if (!given) return;
  if (given[sphase::kType] != phrec::kLamellar) {
    const double v = dgvfop(iph, ics, point, lap, iw);
    if (!error_pending()) f = v;
    return;
  }
  // Lamellae: the widths at the point over the molar volumes.
  i64 own = 0;
  std::array<i64, 2> lamellae = {0, 0};
  std::size_t found = 0;
  for (const i64 r : chain<DiffusionRecord>(iw, lap)) {
    const RecordView<StoredPhase> rec(iw, r);
    const i64 set = rec[sphase::kSet] > 0 ? rec[sphase::kSet] : 1;
    if (own == 0 && rec[sphase::kPhase] == iph && set == ics) own = r;
    if (rec[sphase::kType] == phrec::kLamellar && found < lamellae.size()) lamellae[found++] = r;
  }
  if (own == 0) {
    st2err(1000, "GETUFA", "NO SUCH PHASE");
    return;
  }
  auto per_volume = [&](i64 r) {
    const RecordView<StoredPhase> rec(iw, r);
    const i64 p = rec[sphase::kPhase];
    const i64 s = rec[sphase::kSet] > 0 ? rec[sphase::kSet] : 1;
    const double width = dgvfop(p, s, point, lap, iw);
    const double v = molar_volume(p, lts, iw, rez);
    return std::array<double, 2>{width, v};
  };
  const std::array<double, 2> a = per_volume(own);
  if (error_pending() || a[0] <= 0.0 || missing(a[1])) return;
  double sum = 0.0;
  for (std::size_t k = 0; k < found; ++k) {
    const std::array<double, 2> b = per_volume(lamellae[k]);
    if (error_pending() || missing(b[1]) || b[1] == 0.0) return;
    sum += b[0] / b[1];
  }
  // Dividing by the molar volume turns widths into amounts before the share is formed. Widths 1
  // and 3 with molar volumes 2 and 3 give 0.5 and 1, so the first lamella gets 0.5 / 1.5 = 1/3.
  if (sum > 0.0 && a[1] != 0.0) f = (a[0] / a[1]) / sum;
}

}  // namespace vn
