#include "diffusion/data/kinetic_variable_values.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/database.hpp"
#include "diffusion/data/chemical_diffusivities.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/external_variables.hpp"
#include "diffusion/data/intrinsic_diffusivities.hpp"
#include "diffusion/data/kinetic_variable_names.hpp"
#include "diffusion/data/species_mobility.hpp"
#include "rez/data/data.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/phase_cache.hpp"
#include "rez/data/site_fractions.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/console_units.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/console/outside_services.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/outside_services.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/equilibrium/text_writers.hpp"
#include "rez/gibbs/getter_entries.hpp"

namespace vn {

namespace {

// The equilibrium module's state-variable code, which callers of the
// kinetic variables already see for a variable that has no value.
constexpr i64 kNoSuchVariable = 1661;
constexpr i64 kDivisionByZero = 1000;
constexpr i64 kNoData = 1000;
// Bound of the logarithms: log10 of it is -72.
constexpr double kSmallest = 1e-72;
// Step of the temperature for the Arrhenius parameters.
constexpr double kStep = 0.001;
// Significant digits of a value in a name=value pair.
constexpr i64 kPairDigits = 8;

i64 argument(i64 entry, i64 a, Ws g) { return g[entry + kinvar::kArguments + a - 1]; }

// The index array of the diffusivity routines for an entry of a
// four-argument kind (phase, k, j, dependent, set) or of a kind of phase
// and species (phase, species, set, sublattice).
void four_argument_indices(i64 entry, i64* indy, Ws g) {
  std::fill(indy, indy + indy::kWords, i64{0});
  indy[indy::kPhase - 1] = argument(entry, kinvar::kPhase, g);
  indy[indy::kSpecies - 1] = argument(entry, kinvar::kSpecies, g);
  indy[indy::kGradient - 1] = argument(entry, kinvar::kSecond, g);
  indy[indy::kDependent - 1] = argument(entry, kinvar::kDependent, g);
  indy[indy::kSet - 1] = argument(entry, kinvar::kSet, g);
}

void species_indices(i64 entry, i64* indy, Ws g) {
  std::fill(indy, indy + indy::kWords, i64{0});
  indy[indy::kPhase - 1] = argument(entry, kinvar::kPhase, g);
  indy[indy::kSpecies - 1] = argument(entry, kinvar::kSpecies, g);
  indy[indy::kSet - 1] = argument(entry, kinvar::kSet, g);
  indy[indy::kSublattice - 1] = argument(entry, kinvar::kSecond, g);
}

// A tracer diffusivity of a phase without mobility data is 0 only for want
// of data: as for DC the warning is written, and the error is set beside
// the value so that a host does not take it for a result.
void refuse_without_mobility_data(i64 phase, Ws g) {
  if (igpmod(phase, g) != mobtype::kNone) {
    reserr();
    return;
  }
  output_line("NO MOBILITY DATA, RESULTS MAY BE MISLEADING");
  st2err(1000, "QEXCAL", "MISSING MOBILITY/DIFFUSIVITY DATA FOR THIS PHASE");
}

// Decimal logarithm of a mobility or tracer diffusivity, warning about a
// negative one.
double warned_logarithm(double v, std::string_view warning) {
  if (v < 0.0) output_line(warning);
  return std::log10(std::max(v, kSmallest));
}

// Decimal logarithm of a chemical or intrinsic diffusivity: of its
// magnitude, made positive, when it is not positive.
double signed_logarithm(double d) {
  if (d > kSmallest) return std::log10(d);
  return std::abs(std::log10(std::max(std::abs(d), kSmallest)));
}

// Selects the ROVA-3 equilibrium again when the object ends, whatever
// happened in between; an error of its own is dropped.
struct Reselect {
  i64 number;
  Ws w;
  ~Reselect() {
    if (number == 0) return;
    KeepPendingError keep;
    qseleq(number, w);
    reserr();
  }
};

double amount_of(i64 loc, Ws w) { return loadr(loc + zpw::kAmount, w); }

// Moles of the element in one formula unit of the phase set; 0 with the
// error cleared.
double moles_of(i64 element, i64 phase, i64 set, Ws w, Ws g) {
  double n = 0.0;
  qpmass(0, element, phase, set, n, w, g);
  if (error_pending()) {
    reserr();
    n = 0.0;
  }
  return n;
}

// True when the diffusion-data record holds at least one phase record.
bool has_diffusion_data(Ws g) {
  const i64 record = lgwvok(g);
  return record > 0 && g[record + ddr::kMobilityChain] > 0;
}

// The quantity whose Arrhenius parameters dqcget finds, at the current
// temperature.
double arrhenius_base(i64 k, i64 flag, const i64* indy, Ws w, Ws g, Ws iwd) {
  gsqc.phase = 0;
  double d = 0.0;
  switch (k) {
    case kinkind::kQc:
    case kinkind::kFc: {
      double lb = 0.0;
      double tf = 0.0;
      dchem2(flag, d, lb, tf, indy, w, g, iwd);
      break;
    }
    case kinkind::kQt:
    case kinkind::kFt:
      dtracd(d, indy, w, g);
      if (error_pending()) {
        // Reported, and kept: the quantity has no value.
        i64 code = 0;
        sg1err(code);
      }
      break;
    default:
      dintrd(d, indy, w, g, iwd);
      break;
  }
  return d;
}

}  // namespace

void dmqget(i64 /*flag*/, i64 entry, double& value, Ws /*iwp*/, Ws iwg) {
  value = kKineticMissingValue;
  const i64 phase = argument(entry, kinvar::kPhase, iwg);
  const i64 set = std::max<i64>(argument(entry, kinvar::kSet, iwg), 1);
  const i64 species = argument(entry, kinvar::kSpecies, iwg);
  i64 ldd = 0;
  {
    KeepPendingError keep;
    const bool found = dfddph(phase, ldd, iwg);
    reserr();
    if (!found) return;
  }
  const i64 c = knrq(phase, species, iwg);
  if (error_pending()) return;
  const i64 pseudo = iwg[ldd + mobrec::kSlots + c];
  if (pseudo == 0) {
    st2err(kNoData, "DMQGET", "NO MOBILITY DATA");
    return;
  }
  if (pseudo < 0) {
    st2err(kNoData, "DMQGET", "NO SUCH CONSTITUENT");
    return;
  }
  if (iwg[ldd + mobrec::kAlpha] >= 1) {
    // The magnetic properties follow the phase's current constitution.
    double gibbs = 0.0;
    gmc(phase, set, gibbs, iwg);
    if (error_pending()) return;
  }
  gsskz(pseudo, iwg);
  if (error_pending()) return;
  double prop[31] = {};
  gsqc.phase = 0;
  gsaprp(pseudo, set, prop, iwg);
  if (error_pending()) return;
  const i64 k = argument(entry, kinvar::kKind, iwg);
  if (k == kinkind::kMq || k == kinkind::kDq) {
    value = prop[1];
    return;
  }
  double tp[2] = {};
  gettp(tp, iwg);
  value = std::exp(prop[2] / (rsi(iwg) * tp[0]));
}

void calxrd(i64 mode, i64 iph, i64 ics, double& s, Ws iwp, Ws iwg) {
  s = 0.0;
  const i64 eq = iqpreq(iwp);
  if (error_pending()) return;
  double factor = 1.0;
  if (mode == 2) {
    i64 loc = 0;
    qffind(loc, iph, ics, iwp);
    if (error_pending()) return;
    factor = amount_of(loc, iwp);
  }
  for (const i64 rec : chain(iwp, iwp[eq + eqw::kComponents])) {
    if (iwp[rec + cmw::kStatus] != 1) continue;
    // The electron and the vacancy (elements -1 and 0) are no
    // substitutional elements; qpmass would read them as all components.
    const i64 element = iwp[rec + cmw::kElement];
    if (element <= 0 || dczvcm(element, iwg)) continue;
    double n = 0.0;
    qpmass(0, element, iph, ics, n, iwp, iwg);
    if (error_pending()) return;
    s += factor * n;
  }
}

void dxrget(i64 /*flag*/, i64 entry, double& value, Ws iwp, Ws iwg) {
  value = kKineticMissingValue;
  const i64 phase = argument(entry, kinvar::kPhase, iwg);
  const i64 element = argument(entry, kinvar::kSpecies, iwg);
  if (phase != kinvar::kWholeSystem) {
    const i64 set = std::max<i64>(argument(entry, kinvar::kSet, iwg), 1);
    const double n = moles_of(element, phase, set, iwp, iwg);
    double s = 0.0;
    calxrd(1, phase, set, s, iwp, iwg);
    if (!error_pending() && s > 0.0) value = n / s;
    return;
  }
  // The stable phases: entered or fixed, with a driving force not below 0.
  struct Stable {
    i64 phase, set, loc;
    double s;
  };
  std::vector<Stable> stable;
  double sum = 0.0;
  i64 p = 0;
  for (ffph(p, iwg); p != kMissingInt && p > 0; fnph(p, iwg)) {
    i64 c = 0;
    for (ffcs(c, p, iwg); c != kMissingInt && c > 0; fncs(c, p, iwg)) {
      i64 loc = 0;
      qffind(loc, p, c, iwp);
      if (error_pending() || loc <= 0) {
        reserr();
        continue;
      }
      if (iwp[loc + zpw::kStatus] < 0) continue;
      double dgm = 0.0;
      qgval(concat({"DGM(", rez_phase_name(p, iwg), "#", std::to_string(c), ")"}), dgm, iwp, iwg);
      if (error_pending()) {
        reserr();
        continue;
      }
      if (dgm < 0.0) continue;
      double s = 0.0;
      calxrd(2, p, c, s, iwp, iwg);
      if (error_pending()) return;
      sum += s;
      stable.push_back({p, c, loc, s});
    }
  }
  if (sum <= 0.0) {
    st2err(kDivisionByZero, "DXRGET", "ATTEMPTED DIVISION BY ZERO");
    return;
  }
  double x = 0.0;
  for (const Stable& st : stable) {
    if (st.s <= 0.0) continue;
    const double n = moles_of(element, st.phase, st.set, iwp, iwg);
    x += amount_of(st.loc, iwp) * n * (st.s / sum) / st.s;
  }
  value = x;
}

void dqcget(i64 flag, i64 entry, double& value, Ws iwp, Ws iwg, Ws iwd) {
  value = kKineticMissingValue;
  const i64 k = argument(entry, kinvar::kKind, iwg);
  i64 indy[indy::kWords] = {};
  switch (k) {
    case kinkind::kQc:
    case kinkind::kFc:
    case kinkind::kQi:
    case kinkind::kFi:
      four_argument_indices(entry, indy, iwg);
      break;
    case kinkind::kQt:
    case kinkind::kFt:
      species_indices(entry, indy, iwg);
      break;
    default:
      st2err(kNoSuchVariable, "DQCGET", "NO SUCH VARIABLE");
      return;
  }
  const double r = rsi(iwg);
  double tp[2] = {};
  gettp(tp, iwg);
  const double t0 = tp[0];
  const double d0 = arrhenius_base(k, flag, indy, iwp, iwg, iwd);
  if (std::abs(d0) <= kSmallest) return;
  const double t1 = t0 + kStep;
  double d1 = 0.0;
  {
    double shifted[2] = {t1, tp[1]};
    puttp(shifted, iwg);
    d1 = arrhenius_base(k, flag, indy, iwp, iwg, iwd);
    puttp(tp, iwg);
    // The state at T0 is calculated again by whoever asks next.
    gsqc.phase = 0;
  }
  if (std::abs(d1) <= kSmallest) return;
  const double q = r * (std::log(std::abs(d0)) - std::log(std::abs(d1))) / (1.0 / t1 - 1.0 / t0);
  value = q;
  if (k == kinkind::kFc || k == kinkind::kFt || k == kinkind::kFi) {
    const double sign = d0 > 0.0 && d1 > 0.0 ? 1.0 : -1.0;
    value = sign * std::exp(std::log(std::abs(d0)) + q / (r * t0));
  }
}

void qexcal(i64& code, const i64* /*indices*/, double& value, Ws w, Ws g) {
  code = -std::abs(code);
  value = 0.0;
  if (!has_diffusion_data(g)) {
    st2err(kNoSuchVariable, "QEXCAL", "NO DIFFUSION DATA");
    return;
  }
  const i64 entry = kinetic_variable_entry(code, g);
  if (entry == 0) {
    st2err(kNoSuchVariable, "QEXCAL", "NO SUCH VARIABLE");
    return;
  }
  const i64 flag = qexflg.keep_equilibrium;
  Reselect back{0, w};
  if (flag == 1) {
    const i64 eq = iqpreq(w);
    if (error_pending()) return;
    back.number = w[eq + eqw::kNumber];
  }
  const Ws iwd = vokpar();
  const i64 k = argument(entry, kinvar::kKind, g);
  i64 indy[indy::kWords] = {};
  double d = 0.0;
  switch (std::abs(k)) {
    case kinkind::kDc:
    case kinkind::kLogDc:
    case kinkind::kLb:
    case kinkind::kTf: {
      four_argument_indices(entry, indy, g);
      double lb = 0.0;
      double tf = 0.0;
      dchem2(std::abs(k), d, lb, tf, indy, w, g, iwd);
      if (k == kinkind::kLb) {
        value = lb;
      } else if (k == kinkind::kTf) {
        value = tf;
      } else {
        value = k == kinkind::kLogDc ? signed_logarithm(d) : d;
      }
      return;
    }
    case kinkind::kDt:
    case kinkind::kLogDt: {
      species_indices(entry, indy, g);
      gsqc.phase = 0;
      double v = 0.0;
      if (k == kinkind::kM || k == kinkind::kLogM) {
        dmobil(v, indy, w, g);
      } else {
        dtracd(v, indy, w, g);
      }
      if (k == kinkind::kLogM) {
        value = warned_logarithm(v, "WARNING: NEGATIVE M-VALUE");
      } else if (k == kinkind::kLogDt) {
        value = warned_logarithm(v, "WARNING: NEGATIVE D-VALUE");
      } else {
        value = v;
      }
      if ((k == kinkind::kDt || k == kinkind::kLogDt) && !error_pending()) {
        refuse_without_mobility_data(indy[indy::kPhase - 1], g);
      }
      return;
    }
    case kinkind::kDi:
    case kinkind::kLogDi:
      four_argument_indices(entry, indy, g);
      dintrd(d, indy, w, g, iwd);
      value = k == kinkind::kLogDi ? signed_logarithm(d) : d;
      return;
    case kinkind::kMq:
    case kinkind::kMf:
    case kinkind::kDq:
    case kinkind::kDf:
      dmqget(flag, entry, value, w, g);
      return;
    case kinkind::kQc:
    case kinkind::kQt:
    case kinkind::kQi:
    case kinkind::kFc:
    case kinkind::kFt:
    case kinkind::kFi:
      dqcget(flag, entry, value, w, g, iwd);
      return;
    case kinkind::kXr:
      dxrget(flag, entry, value, w, g);
      return;
    default:
      st2err(kNoSuchVariable, "QEXCAL", "UNKNOWN DIFFUSION COEFFICIENT TYPE");
      return;
  }
}

void qwestv(std::string& text, i64& pos, i64& count, i64 /*filter*/, i64 row, i64 /*denominator*/,
            i64 code, const i64* indices, Ws w, Ws g) {
  const auto value = [&] {
    double v = 0.0;
    qexcal(code, indices, v, w, g);
    return v;
  };
  if (count < 0) {
    // name=value and two blank places, where a listing of other state
    // variables has its separator.
    const double v = value();
    if (error_pending()) return;
    qexvaw(text, pos, code, indices, w, g);
    if (error_pending()) return;
    qdelmw(qdel::kEquals, text, pos);
    qrealw(0, v, kPairDigits, text, pos);
    pos += 2;
    return;
  }
  ++count;
  if (row != 0) {
    const double v = value();
    if (error_pending()) return;
    qwvalu(text, pos, row, v);
    return;
  }
  write_at_most(text, pos, "col-");
  qintew(count, text, pos);
  qdelmw(qdel::kEquals, text, pos);
  qexvaw(text, pos, code, indices, w, g);
  if (error_pending()) return;
  qdelmw(-qdel::kComma, text, pos);
}

namespace {

bool register_kinetic_variable_hooks() {
  kinetic_variable_hooks.qexfnd = qexfnd;
  kinetic_variable_hooks.qexvaw = qexvaw;
  kinetic_variable_hooks.qexcal = qexcal;
  kinetic_variable_hooks.qwestv = qwestv;
  return true;
}

const bool kinetic_variable_hooks_registered = register_kinetic_variable_hooks();

}  // namespace

}  // namespace vn
