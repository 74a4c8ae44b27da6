// The aqueous phase calculation (see aqueous_phase.hpp).

#include "rez/gibbs/aqueous_phase.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/data/packed_index.hpp"
#include "rez/gibbs/hkf_activity.hpp"
#include "rez/gibbs/hkf_standard_state.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"

namespace vn {

Qq2Block qq2;
AbphBlock abph;

namespace {

constexpr double kLn10 = 2.302585092994046;
constexpr double kWaterMolality = 55.508435;
constexpr double kFloor = 1e-30;
constexpr i64 kMaxAqueousConstituents = 200;
constexpr i64 kDebyeHuckelModel = 1;
constexpr i64 kMixedModel = 4;
constexpr i64 kHkfModel = 9;
constexpr i64 kPitzerModel = 10;
constexpr i64 kBornCoefficientTypes[2] = {3, 8};  // BMAGN, VK

constexpr i64 kValuesOnly = 1;
constexpr i64 kEverything = 3;

// The constituents of the aqueous phase last swept, by position (every
// constituent of the chain counted): the result number (0 for a suspended
// species or the vacancy) and whether it is the vacancy.
struct Sweep {
  i64 n = 0;
  i64 result[kAqueousSpecies + 1] = {};
  i64 vacancy = 0;  // position, 0 when none
  i64 solvent = 0;  // position
};
Sweep sweep;

// State of the parameter passes of the phase being calculated.
struct Passes {
  i64 model = 0;
  i64 ics = 1;
  i64 count = 0;  // G end members met
  bool values_only = false;
  const char* routine = "GZQAQL";
};
Passes passes;

bool bit(Ws w, i64 rec, i64 b) { return testb(b, w.at(rec + phw::kBits)); }

double rt_temperature() { return rez508.tp[0]; }
double pressure_bar() { return 1e-5 * rez508.tp[1]; }

std::string species_name(i64 sp, Ws w) { return std::string(trim_blanks(loadc(24, w.at(sp)))); }

// Minus the species' amount of the element of index ze (0 without it).
double charge_from_electrons(i64 sp, i64 ze, Ws w) {
  const i64 ne = w[sp + speciesw::kElementCount];
  for (i64 k = 0; k < ne; ++k) {
    if (w[w[sp + speciesw::element(k)] + elementw::kIndex] == ze)
      return -loadr(sp + speciesw::factor(ne, k), w);
  }
  return 0.0;
}

bool is_born_type(i64 t) {
  return t == kBornCoefficientTypes[0] || t == kBornCoefficientTypes[1];
}

// The Born coefficients of the species (BMAGN or VK end-member parameters,
// species numbered by the G end members in the order met) before the
// activity model needs them, so that every calculation uses those of its
// own phase. A Born coefficient belongs to the species of the G parameter
// of its end member, wherever it stands in the end member's list.
void fill_born_coefficients(i64 lokph, Ws w) {
  for (double& b : bornw.coefficient.r) b = 0.0;
  i64 count = 0;
  for (const i64 em : chain(w, w[lokph + phw::kEndMembers])) {
    bool has_g = false;
    for (const i64 pr : chain(w, w[em + emw::kProperties])) {
      const i64 t = w[pr + prw::kType];
      if (t == ptype::kG && is_parameter_supported_in_duz5(t)) has_g = true;
    }
    if (has_g) ++count;
    if (count < 1 || count > kAqueousSpecies) continue;
    for (const i64 pr : chain(w, w[em + emw::kProperties])) {
      const i64 t = w[pr + prw::kType];
      if (!is_born_type(t) || !is_parameter_supported_in_duz5(t)) continue;
      i64 type = 0;
      gsqcg(pr, type, w);
      if (error_pending()) return;
      bornw.coefficient[count] = gsq4.v(1);
    }
  }
}

// End-member parameters of an aqueous phase.
bool aqueous_end_member(i64 t, i64 em, i64 ics, Ws w) {
  if (t == ptype::kG) {
    const i64 n = ++passes.count;
    if (n > kAqueousSpecies) return true;
    for (i64 k = 1; k <= 6; ++k) g0elects(n, k) = gsq4.v(k);
    if (passes.model != kHkfModel) return true;
    const i64 lokph = gsq7.phase_record;
    const i64 ns = w[w[lokph + phw::kSublattices]];
    const i64 crec = w[em + emw::kFirstConstituent - 1 + ns];
    std::string name;
    if (crec > 0) {
      compw(n, 1) = loadr(constitution::fraction_word(crec, ics), w);
      name = species_name(w[crec + conw::kSpecies], w);
    }
    bornw.name[static_cast<std::size_t>(n - 1)] = name;
    compw(n, 2) = aqsref.col(n, 2) = aqsref.col(n, 3) = 0.0;
    double out = 0.0;
    aqsstdhkf(3, pressure_bar(), rt_temperature(), n, name, aqsref.col(n, 2), aqsref.col(n, 3),
              compw(n, 2), out, w);
    if (error_pending()) return false;
    for (i64 k = 1; k <= 6; ++k) gsq4.v(k) = g0elects(n, k) + g0electr(n, k);
    return true;
  }
  if (is_born_type(t)) {
    // Stored in bornw before the activity model ran (model 9); never part
    // of the energy of an aqueous phase.
    for (i64 k = 1; k <= 6; ++k) gsq4.v(k) = 0.0;
    return false;
  }
  return true;
}

// Excess parameters of an aqueous phase: molality coefficients.
void aqueous_excess(i64 /*t*/) {
  const double molality = aqspp.solute_molality;
  const double yw = aqspp.solvent_fraction;
  if (passes.model == kDebyeHuckelModel || passes.model == kHkfModel) {
    if (yw == 0.0) return;
    const double l = gsq4.v(1);
    const double p = gsq3.p();
    if (molality != 0.0) {
      aqspp.osmotic_coefficient += l * p * (kLn10 / 2.0) * kWaterMolality * kWaterMolality / (molality * yw * yw);
    }
    const double f = kLn10 * kWaterMolality / yw;
    // The parameter L as evaluated, before it is scaled: its value and the
    // T and P derivatives that the fraction derivatives carry (value, T, P
    // in the result order value, T, TT, P, TP, PP).
    const double l_parts[3] = {gsq4.v(1), gsq4.v(2), gsq4.v(4)};
    for (i64 d = 1; d <= 6; ++d) gsq4.v(d) *= f;
    if (!passes.values_only) {
      const i64 nc = gsq5.count;
      const i64 rw = sweep.solvent > 0 ? sweep.result[sweep.solvent] : 0;
      bool solvent_listed = false;
      for (i64 a = 0; a < gsq4.count; ++a) solvent_listed = solvent_listed || gsq4.list[a] == rw;
      double lw = 0.0;  // dL/dyw as evaluated
      if (solvent_listed) lw = gsq4.d1(rw, 1);
      for (i64 a = 0; a < gsq4.count; ++a) {
        const i64 k = gsq4.list[a];
        for (i64 part = 1; part <= 3; ++part) gsq4.d1(k, part) *= f;
      }
      for (i64 b = 1; b <= nc * (nc + 1) / 2; ++b) gsq4.d2(b) *= f;
      // The factor depends on the solvent's fraction too: with
      // F = f(yw) L, f' = -f/yw and f'' = 2 f/yw^2,
      //   dF/dyw = f dL/dyw + f' L,
      //   d2F/dyw2 = f d2L/dyw2 + 2 f' dL/dyw + f'' L,
      //   d2F/dyw dyk = f d2L/dyw dyk + f' dL/dyk.
      if (rw > 0 && rw <= nc && gsq4.count < kInteractionConstituents) {
        const double f1 = -f / yw;
        const double f2 = 2.0 * f / (yw * yw);
        if (!solvent_listed) {
          gsq4.list[gsq4.count++] = rw;
          for (i64 part = 1; part <= 3; ++part) gsq4.d1(rw, part) = 0.0;
          for (i64 a = 0; a < gsq4.count; ++a) gsq4.d2(result_pair(rw, gsq4.list[a])) = 0.0;
        }
        for (i64 part = 1; part <= 3; ++part) gsq4.d1(rw, part) += f1 * l_parts[part - 1];
        for (i64 a = 0; a < gsq4.count; ++a) {
          const i64 k = gsq4.list[a];
          if (k == rw) continue;
          // dL/dyk as evaluated: the scaled value over f.
          gsq4.d2(result_pair(rw, k)) += f1 * (gsq4.d1(k, 1) / f);
        }
        gsq4.d2(result_pair(rw, rw)) += 2.0 * f1 * lw + f2 * l_parts[0];
      }
    }
    if (!passes.values_only) aqspp.water_activity = std::exp(-aqspp.osmotic_coefficient * molality / kWaterMolality);
    return;
  }
  if (!passes.values_only) aqspp.water_activity = std::exp(-aqspp.osmotic_coefficient * molality / kWaterMolality);
}

bool accepted_model(i64 model) {
  return model == kDebyeHuckelModel || model == kFloryHugginsModel || model == kMixedModel ||
         model == kHkfModel || model == kPitzerModel;
}

void clear_results(i64 n) {
  for (double& r : gsq0.r) r = 0.0;
  clear_first_derivatives(0, n);
  clear_second_derivatives(0, n * (n + 1) / 2);
  gesfq4.fact_phase = 0;
}

// Result number of the vacancy constituent of the phase (0 without one).
i64 vacancy_result(i64 lokph, Ws w) {
  const i64 sub = w[lokph + phw::kSublattices];
  for (i64 s = 1; s <= w[sub]; ++s) {
    for (const i64 con : chain(w, w[sub + sublw::first_constituent(s)])) {
      const i64 sp = w[con + conw::kSpecies];
      if (testb(species_bit::kVacancy, w.at(sp + speciesw::kStatus)) && w[con + conw::kWork] > 0)
        return w[con + conw::kWork];
    }
  }
  return 0;
}

// The configurational part; false when the model computed the whole phase.
bool configurational(i64 lokph, i64 ics, Ws w) {
  const i64 model = w[lokph + phw::kExcessModel];
  if (bit(w, lokph, phase_bit::kCellModel)) {
    gzkf02(lokph, ics, w);
    if (!error_pending()) gzkf03(lokph, ics, w);
    return false;
  }
  if (bit(w, lokph, phase_bit::kIonicLiquid)) {
    gslyt2(lokph, ics, w);
  } else if (bit(w, lokph, phase_bit::kQuasichemical)) {
    if (bit(w, lokph, phase_bit::kFactQuasichemical)) {
      gesfq4.fact_phase = 1;
      gzfq03(lokph, ics, w);
    } else {
      gzqil3(lokph, ics, w);
    }
  } else if (bit(w, lokph, phase_bit::kClusterVariation)) {
    i64 flag = 0;
    gzcvm1(lokph, ics, flag, w);
    return flag != 1;
  } else if (bit(w, lokph, phase_bit::kAqueous)) {
    if (model == kDebyeHuckelModel || model == kHkfModel) gzaqs1(1, 2, lokph, ics, w);
  } else if (model == kFloryHugginsModel) {
    double vv[kMaxAqueousConstituents] = {};
    double vsum = 1.0;
    gzpent(lokph, ics, model, vv, vsum, w);
  } else {
    gsqent(lokph, ics, w);
  }
  return true;
}

void additions(i64 lokph, const char* routine, Ws w) {
  const i64 lad = find_in_chain(w, w[lokph + phw::kAdditions], [&](i64 a) {
    return w[a + addw::kType] != kFractionLimitsAddition;
  });
  if (lad <= 0) return;
  const i64 type = w[lad + addw::kType];
  if (type < 1 || type > 6) {
    st2err(1144, routine, "NOT WITH TURBO");
    return;
  }
  if (type == kMagneticAddition) {
    if (w[lokph + phw::kExcessModel] != kHkfModel) gsqmgn(lad, w);
  } else if (type == kGlassAddition) {
    gsqgls(lad, w);
  } else if (type == kZrO2Addition) {
    gzro2o(lad, w);
  }
}

void engine(i64 lokph, i64& ics, i64 level, Ws w) {
  const char* routine = level == kValuesOnly ? "GZQAQL1" : "GZQAQL";
  gzfast.values_only = logical_word(level == kValuesOnly);
  gzfast.no_second_derivatives = logical_word(false);
  gzfast.everything = logical_word(level == kEverything);
  gsqc.phase = 0;
  if (ics < 1) ics = 1;
  rez501.composition_set = ics;
  gsqcl_reset();
  const i64 model = w[lokph + phw::kExcessModel];
  if (bit(w, lokph, phase_bit::kOrdered) || !accepted_model(model)) {
    st2err(1144, routine, "NOT WITH TURBO");
    return;
  }
  gsq7.request_bits = 0;
  setb(1, &gsq7.request_bits);
  setb(2, &gsq7.request_bits);
  gsq7.stamp = w[rezh::kChangeCounter];
  gsq7.phase_record = lokph;
  gsqseq(lokph, w);
  if (error_pending()) return;
  const i64 n = gsq5.count;
  if (n > kMaxAqueousConstituents) {
    st2err(1142, routine, "TOO MANY CONSTITUENTS");
    return;
  }
  clear_results(n);
  passes = Passes{};
  passes.model = model;
  passes.ics = ics;
  passes.values_only = level == kValuesOnly;
  passes.routine = routine;
  if (model == kHkfModel) {
    fill_born_coefficients(lokph, w);
    if (error_pending()) return;
  }
  const bool summation = configurational(lokph, ics, w);
  if (error_pending()) return;
  if (summation) {
    AqueousSums aqueous;
    aqueous.vacancy = vacancy_result(lokph, w);
    aqueous.end_member = aqueous_end_member;
    // Excess parameters are molality coefficients, except in the polymer
    // model and in a phase whose derivatives are not formed (bit 25).
    const bool excess = model != kFloryHugginsModel && !bit(w, lokph, phase_bit::kValuesOnly);
    aqueous.excess = excess ? aqueous_excess : nullptr;
    aqueous.routine = routine;
    double vv[kMaxAqueousConstituents] = {};
    sum_parameters(lokph, ics, vv, 1.0, w, &aqueous);
    if (error_pending()) return;
    if (passes.values_only && excess) {
      aqspp.water_activity = std::exp(-aqspp.osmotic_coefficient * aqspp.solute_molality / kWaterMolality);
    }
  }
  additions(lokph, routine, w);
  if (!error_pending() && gsq0(5, 1) > 1.0e-10) gzvol(0, w);
  if (!error_pending() && gsq0(4, 1) != 0.0) gzqein(0, w);
  if (!error_pending() && gsq0(9, 1) != 0.0) gsqglq(0, w);
  i64 code = 0;
  if (!sg2err(code)) {
    gsqc.phase = w[lokph + phw::kIndex];
    gsqc.composition_set = ics;
    gsqc.content = level;
    setb(phase_bit::kCalculated, w.at(lokph + phw::kBits));
    w[lokph + phw::kCalculationStamp] = gsq7.stamp;
    if (gzsta.on == 1) {
      gzisc(lokph, &gzstab.value, w);
      reserr();
    }
  }
}

// The Debye-Hueckel A at t (degrees C), tabulated every 5 degrees from 0 to
// 75 C.
double debye_huckel_a(double tc) {
  static const double table[16] = {0.4913, 0.4943, 0.4976, 0.5012, 0.505,  0.5091,
                                   0.5135, 0.5182, 0.5231, 0.5282, 0.5336, 0.5392,
                                   0.545,  0.5511, 0.5573, 0.5639};
  if (tc < 0.0) return table[0];
  if (tc >= 75.0) return table[15];
  const int k = static_cast<int>(tc / 5.0);
  const double f = (tc - 5.0 * k) / 5.0;
  return (1.0 - f) * table[k] + f * table[k + 1];
}

// A, F0, F1, F2 of the Debye-Hueckel form at ionic strength i. F2, the
// second derivative, grows without bound as I goes to 0: it is 0 there.
void debye_huckel_functions(double ionic, double& a, double& f0, double& f1, double& f2) {
  a = debye_huckel_a(rez508.tp[0] - 273.15);
  abph.a = a;
  abph.ion_size = 1.5;
  const double x = std::sqrt(std::max(ionic, 0.0));
  double d = 1.0 + 1.5 * x;
  const double dl = d <= 0.0 ? 1e-60 : d;
  f0 = a / 3.375 * (2.25 * ionic - 3.0 * x + 2.0 * std::log(dl));
  f1 = a * x / d;
  f2 = x > 0.0 ? a / (2.0 * x * d * d) : 0.0;
}

// The Debye-Hueckel form with the tabulated A, for solvent fraction yw,
// ionic strength i and total solute molality m (over the ideal part that
// the sweep left in the results). The value is
//   G/RT = S + 1 + yw (ln aw - ln yw - 3 ln10 Mw F0(I)),
//   ln aw = -2 Mw A I^(3/2)/(1 + 1.5 sqrt(I)) - Mw m,
// with I = (55.508435/2) sum(y z^2)/yw and m = 55.508435 (1 - yw)/yw; its
// first and second derivatives by the site fractions are those of this
// value itself (the water activity is not the Gibbs-Duhem partner of the
// solutes' log gamma, so the fraction derivatives are formed from the value
// and not from those two).
void debye_huckel_contribution(double entropy, double yw, double ionic, double molality,
                               double t) {
  double a = 0.0, f0 = 0.0, f1 = 0.0, f2 = 0.0;
  debye_huckel_functions(ionic, a, f0, f1, f2);
  gsq4.v(1) = f0;
  gsq4.v(2) = f1;
  gsq4.v(3) = f2;
  constexpr double kTwoMw = 0.0360304;       // twice the molar mass of water, kg/mol
  constexpr double kMw = 0.0180152;          // the molar mass of water, kg/mol
  constexpr double kF0Factor = 0.12444459290191899;  // 3 ln10 Mw
  const double x = std::sqrt(std::max(ionic, 0.0));
  const double d = 1.0 + 1.5 * x;
  const double b = kTwoMw * a;
  const double lnaw = -b * ionic * x / d - kMw * molality;
  aqspp.water_activity = std::exp(lnaw);
  // Without solutes the osmotic coefficient is 1, its limit.
  aqspp.osmotic_coefficient = molality > 0.0 ? -kWaterMolality * lnaw / molality : 1.0;
  const double lnyw = std::log(yw);
  gsq0(1, 1) = entropy + 1.0 + yw * (lnaw - lnyw - kF0Factor * f0);
  gsq0(1, 2) = (entropy + 1.0) / t;
  for (i64 k = 3; k <= 6; ++k) gsq0(1, k) = 0.0;
  // h(I) = -b I^(3/2)/(1 + 1.5 sqrt I) - 3 ln10 Mw F0(I), the part of
  // ln aw - 3 ln10 Mw F0 that depends on I, with its first two
  // derivatives (F0' = F1, F0'' = F2; the second derivative grows without
  // bound as I goes to 0 and is 0 there, as F2 is).
  const double h = -b * ionic * x / d - kF0Factor * f0;
  const double h1 = -1.5 * b * x * (1.0 + x) / (d * d) - kF0Factor * f1;
  const double h2 = x > 0.0 ? -0.75 * b * (1.0 + 0.5 * x) / (x * d * d * d) - kF0Factor * f2 : 0.0;
  // dI/dy_k = c_k/yw with c_k = 27.7542175 z_k^2, and for the solvent
  // c_w = 27.7542175 z_w^2 - I. The sum of the solutes' fractions:
  double others = 0.0;
  for (i64 k = 1; k <= sweep.n; ++k) {
    if (sweep.result[k] > 0 && k != sweep.solvent) others += compw(k, 1);
  }
  auto c = [&](i64 k) {
    const double zz = 27.7542175 * compw(k, 2) * compw(k, 2);
    return k == sweep.solvent ? zz - ionic : zz;
  };
  for (i64 k = 1; k <= sweep.n; ++k) {
    const i64 r = sweep.result[k];
    if (r <= 0) continue;
    if (k == sweep.solvent) {
      // d/dyw of S + 1 + yw (ln aw - ln yw - 3 ln10 Mw F0), with
      // yw ln aw = yw h(I) - Mw 55.508435 (1 - yw).
      gsq1(r, 1, 1) = -others / yw + h + h1 * c(k) + kMw * kWaterMolality - 1.0;
    } else {
      gsq1(r, 1, 1) = std::log(compw(k, 1)) - lnyw + h1 * c(k);
    }
    gsq1(r, 1, 2) = gsq1(r, 1, 1) / t;
    gsq1(r, 1, 3) = 0.0;
    for (i64 j = k; j <= sweep.n; ++j) {
      const i64 rj = sweep.result[j];
      if (rj <= 0) continue;
      double ideal = 0.0;
      if (j == k) {
        ideal = k == sweep.solvent ? others / (yw * yw) : 1.0 / compw(k, 1);
      } else if (k == sweep.solvent || j == sweep.solvent) {
        ideal = -1.0 / yw;
      }
      gsq2(result_pair(r, rj), 1) = ideal + h2 * c(k) * c(j) / yw;
    }
  }
}

// One evaluation of the HKF activity model at a shifted state; the log10
// gamma of every species into lg when given.
double hkf_at(double t, double p, double* lg, Ws w) {
  const double h = aqsmixhkf(p, t, 2, w);
  if (lg) {
    for (i64 i = 1; i <= sweep.n; ++i) lg[i] = compw(i, 3);
  }
  return h;
}

}  // namespace

void gzqaql(i64 lokph, i64& ics, Ws w) {
  const bool clean = !error_pending();
  new_g_function_calculation();
  engine(lokph, ics, kEverything, w);
  if (clean) note_phase_failure(lokph, w);
}
void gzqaql1(i64 lokph, i64& ics, Ws w) {
  const bool clean = !error_pending();
  new_g_function_calculation();
  engine(lokph, ics, kValuesOnly, w);
  if (clean) note_phase_failure(lokph, w);
}

void gzaq2(double ionic, Ws /*w*/) { gzaqs2(ionic); }

void gzaqs2(double ionic) {
  double a = 0.0, f0 = 0.0, f1 = 0.0, f2 = 0.0;
  debye_huckel_functions(ionic, a, f0, f1, f2);
  gsq4.v(1) = f0;
  gsq4.v(2) = f1;
  gsq4.v(3) = f2;
}

void gzaqs1(i64 mode1, i64 /*mode2*/, i64 lokph, i64 ics, Ws w) {
  if (ics < 1) ics = 1;
  aqspp.ionic_strength = 0.0;
  aqspp.solvent_fraction = 0.0;
  double entropy = 0.0;
  i64 ze = 0;
  gsela("ZE", ze, w);
  const bool has_ze = !error_pending();
  if (!has_ze) reserr();
  // The vacancy position is found afresh in every sweep.
  gzlyt1.vacancy = 0;
  sweep.vacancy = 0;
  sweep.solvent = 0;
  i64 i = 0;
  const i64 sub = w[lokph + phw::kSublattices];
  for (i64 s = 1; s <= w[sub]; ++s) {
    for (const i64 con : chain(w, w[sub + sublw::first_constituent(s)])) {
      if (i >= kAqueousSpecies) break;
      ++i;
      const i64 sp = w[con + conw::kSpecies];
      sweep.result[i] = 0;
      if (testb(species_bit::kSuspended, w.at(sp + speciesw::kStatus))) continue;
      if (testb(species_bit::kVacancy, w.at(sp + speciesw::kStatus))) {
        gzlyt1.vacancy = i;
        sweep.vacancy = i;
        continue;
      }
      sweep.result[i] = w[con + conw::kWork];
      const double y = loadr(constitution::fraction_word(con, ics), w);
      compw(i, 1) = y;
      bornw.name[static_cast<std::size_t>(i - 1)] = species_name(sp, w);
      const double z = has_ze ? charge_from_electrons(sp, ze, w) : loadr(sp + speciesw::kCharge, w);
      compw(i, 2) = z;
      aqspp.ionic_strength += y * z * z;
      if (i <= 200) qq2[i] = z * z;
      const double yp = std::max(kFloor, y);
      if (yp > aqspp.solvent_fraction) {
        aqspp.solvent_fraction = yp;
        sweep.solvent = i;
      }
    }
  }
  const i64 n = i;
  sweep.n = n;
  reac2.aqueous_species = n;
  const i64 model = w[lokph + phw::kExcessModel];
  const double t = rez508.tp[0];
  const double pbar = pressure_bar();
  if (model == kHkfModel) {
    for (i64 k = 1; k <= n; ++k) {
      aqsref.col(k, 10) = bornw.coefficient[k] / 4.1845124;
      aqsref.clear_groups(k);
      for (i64 c = 1; c <= 6; ++c) g0electr(k, c) = 0.0;
    }
  }
  if (mode1 == 2) {
    if (model != kHkfModel) return;
    for (i64 k = 1; k <= n; ++k) {
      double out = 0.0;
      aqsstdhkf(3, pbar, t, k, bornw.name[static_cast<std::size_t>(k - 1)], aqsref.col(k, 2),
                aqsref.col(k, 3), compw(k, 2), out, w);
      if (error_pending()) return;
    }
    return;
  }
  // Ideal mixing on the molality scale.
  const double yw = aqspp.solvent_fraction;
  const double lnyw = std::log(yw);
  for (i64 k = 1; k <= n; ++k) {
    const i64 r = sweep.result[k];
    if (r <= 0) continue;
    const double y = std::max(kFloor, compw(k, 1));
    compw(k, 1) = y;
    const double lny = std::log(y);
    entropy += y * (lny - 1.0 - lnyw);
    if (k == sweep.solvent) entropy += yw * lnyw;
    gsq1(r, 1, 1) = k == sweep.solvent ? lnyw : lny - lnyw;
    gsq1(r, 1, 2) = gsq1(r, 1, 3) = 0.0;
    gsq2(result_pair(r, r), 1) = 1.0 / y;
  }
  const double ionic = 27.7542175 * aqspp.ionic_strength / yw;
  aqspp.ionic_strength = ionic;
  const double molality = (1.0 - yw) * kWaterMolality / yw;
  aqspp.solute_molality = molality;
  if (model == kDebyeHuckelModel) {
    debye_huckel_contribution(entropy, yw, ionic, molality, t);
    return;
  }
  if (model != kHkfModel) return;
  // HKF: the activity model at the state and at shifted states.
  static double dt[kAqueousSpecies + 1];
  static double dp[kAqueousSpecies + 1];
  static double at[kAqueousSpecies + 1];
  const double h1 = hkf_at(t + 0.001, pbar, dt, w);
  if (error_pending()) return;
  const double h2 = hkf_at(t + 0.002, pbar, nullptr, w);
  if (error_pending()) return;
  const double h3 = hkf_at(t + 0.001, pbar + 0.02, nullptr, w);
  if (error_pending()) return;
  const double h4 = hkf_at(t, pbar + 0.02, dp, w);
  if (error_pending()) return;
  const double h5 = hkf_at(t, pbar + 0.03, nullptr, w);
  if (error_pending()) return;
  const double h0 = hkf_at(t, pbar, at, w);
  if (error_pending()) return;
  // Property 1 is G/RT and each derivative slot that of G divided by RT:
  // with v = ln10 H + S + 1, G = RT v gives v/T + dv/dT, 2(dv/dT)/T +
  // d2v/dT2, dv/dP, (dv/dP)/T + d2v/dTdP and d2v/dP2. The derivatives of H
  // are differences on the six evaluations: T, T + 0.001, T + 0.002 K; the
  // rectangle (T, P), (T + 0.001 K, P + 0.02 bar); P, P + 0.02, P + 0.03
  // bar (pressure per Pa).
  const double v = kLn10 * h0 + entropy + 1.0;
  const double vt = kLn10 * (h1 - h0) / 0.001;
  const double vtt = kLn10 * (h2 - 2.0 * h1 + h0) / (0.001 * 0.001);
  const double vp = 1e-5 * kLn10 * (h4 - h0) / 0.02;
  const double vtp = 1e-5 * kLn10 * ((h3 - h4) - (h1 - h0)) / (0.001 * 0.02);
  const double vpp =
      1e-10 * kLn10 * 2.0 * (0.02 * h5 - 0.03 * h4 + 0.01 * h0) / (0.02 * 0.03 * 0.01);
  gsq0(1, 1) = v;
  gsq0(1, 2) = v / t + vt;
  gsq0(1, 3) = 2.0 * vt / t + vtt;
  gsq0(1, 4) = vp;
  gsq0(1, 5) = vp / t + vtp;
  gsq0(1, 6) = vpp;
  const double s = std::sqrt(std::max(aqspp.ionic_strength, 0.0));
  const double denominator = 2.0 * s * std::pow(1.0 + hkfrs.a_b_gamma * s, 2);
  // The derivative of the Debye-Hueckel term by I diverges at I = 0.
  const double dterm = denominator > 0.0 ? hkfrs.a_gamma / denominator : 0.0;
  const double ywx = aqspp.solvent_fraction;
  const double mstar = aqspp.solute_molality;
  for (i64 k = 1; k <= n; ++k) {
    const i64 r = sweep.result[k];
    if (r <= 0) continue;
    gsq1(r, 1, 1) += kLn10 * at[k];
    gsq1(r, 1, 2) = gsq1(r, 1, 1) / t + kLn10 * (dt[k] - at[k]) / 0.001;
    gsq1(r, 1, 3) += 1e-5 * kLn10 * (dp[k] - at[k]) / 0.02;
    const double zk = compw(k, 2) * compw(k, 2);
    for (i64 j = k; j <= n; ++j) {
      const i64 rj = sweep.result[j];
      if (rj <= 0) continue;
      const double zj = compw(j, 2) * compw(j, 2);
      gsq2(result_pair(r, rj), 1) +=
          -(kWaterMolality / ywx) * 0.0181053 / (1.0 + 0.0181053 * mstar) -
          zk * dterm * zj * 63.90644748321447 / ywx;
    }
  }
  for (i64 d = 1; d <= 6; ++d) g0dhllsl[d] = gsq0(1, d);
}

void gzaq1(i64 lokph, i64 ics, Ws w) {
  if (ics < 1) ics = 1;
  i64 ze = 0;
  gsela("ZE", ze, w);
  const bool has_ze = !error_pending();
  if (!has_ze) reserr();
  double sum = 0.0;
  double solvent_term = 0.0;
  double largest = 0.0;
  double charge_sum = 0.0;
  i64 i = 0;
  i64 solvent = 0;
  sweep = Sweep{};
  const i64 sub = w[lokph + phw::kSublattices];
  for (i64 s = 1; s <= w[sub]; ++s) {
    for (const i64 con : chain(w, w[sub + sublw::first_constituent(s)])) {
      if (i >= kAqueousSpecies) break;
      ++i;
      const i64 sp = w[con + conw::kSpecies];
      if (testb(species_bit::kSuspended, w.at(sp + speciesw::kStatus)) ||
          testb(species_bit::kVacancy, w.at(sp + speciesw::kStatus))) {
        continue;
      }
      const i64 r = w[con + conw::kWork];
      sweep.result[i] = r;
      const double y = std::max(kFloor, loadr(constitution::fraction_word(con, ics), w));
      const double z = has_ze ? charge_from_electrons(sp, ze, w) : loadr(sp + speciesw::kCharge, w);
      compw(i, 1) = y;
      compw(i, 2) = z;
      const double term = y * (std::log(y) - 1.0);
      sum += term;
      charge_sum += y * z * z;
      gsq1(r, 1, 1) = std::log(y);
      gsq2(result_pair(r, r), 1) = 1.0 / y;
      if (y > largest) {
        largest = y;
        solvent = i;
        solvent_term = term;
      }
    }
  }
  sweep.n = i;
  sweep.solvent = solvent;
  if (solvent == 0) return;
  const double yw = largest;
  const double ionic = 0.5 * charge_sum / 0.0180152 / yw;
  const double molality = (1.0 - yw) * kWaterMolality / yw;
  aqspp.ionic_strength = ionic;
  aqspp.solute_molality = molality;
  aqspp.solvent_fraction = yw;
  const i64 lad = w[lokph + phw::kAdditions];
  if (lad <= 0 || w[lad + addw::kType] != kDebyeHuckelAddition) return;
  double a = 0.0, f0 = 0.0, f1 = 0.0, f2 = 0.0;
  debye_huckel_functions(ionic, a, f0, f1, f2);
  const double lnaw = -0.0360304 * a * std::pow(ionic, 1.5) / (1.0 + 1.5 * std::sqrt(ionic)) -
                      0.0180152 * molality;
  aqspp.water_activity = std::exp(lnaw);
  aqspp.osmotic_coefficient = molality > 0.0 ? -kWaterMolality * lnaw / molality : 1.0;
  const double t = rez508.tp[0];
  gsq0(1, 1) = sum - 0.08296306193461267 * f0 - solvent_term;
  gsq0(1, 2) = sum / t;
  for (i64 k = 1; k <= i; ++k) {
    const i64 r = sweep.result[k];
    if (r <= 0) continue;
    const double zk = compw(k, 2) * compw(k, 2);
    gsq1(r, 1, 1) -= kLn10 * f1 * zk;
    gsq1(r, 1, 2) = gsq1(r, 1, 1) / t;
    for (i64 j = k; j <= i; ++j) {
      const i64 rj = sweep.result[j];
      if (rj <= 0) continue;
      const double zj = compw(j, 2) * compw(j, 2);
      gsq2(result_pair(r, rj), 1) -= zk * zj * 1.151292546497023 * f2 / 0.0180152 / (yw * yw);
    }
  }
}

}  // namespace vn
