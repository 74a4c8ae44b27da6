#include "diffusion/data/mobility_evaluation.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "rez/gibbs/getter_entries.hpp"
#include "database/mobility_parameters.hpp"
#include "database/database.hpp"
#include "database/constitution_cache.hpp"
#include "database/component_queries.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/data/mobility_structure.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/data.hpp"
#include "rez/data/element_fractions.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/state_variable_derivatives.hpp"

namespace vn {

namespace {

constexpr i64 kCode = 1000;
constexpr double kTiny = 1e-36;
// Below this an activation sum counts as "no data".
constexpr double kNoData = -1e10;
constexpr i64 kCorrectionVariables = 5;
// The index words of a compiled variable follow its state-variable code.
constexpr i64 kVariableIndexWords = 1;
// The ordering record of a phase mobility record (its word kOrdering):
// the compiled order functions of Q and of the frequency factor, and the
// disordered phase the ordered one is combined with.
namespace ordering_words {
constexpr i64 kQFunction = 2;
constexpr i64 kFrequencyFunction = 3;
constexpr i64 kDisorderedPhase = 4;
}  // namespace ordering_words
// A constituent correction record (chain from word kCorrection, linked
// through word 1): the phase, the species and the correction function.
namespace correction_words {
constexpr i64 kNext = 1;
constexpr i64 kPhase = 2;
constexpr i64 kSpecies = 3;
constexpr i64 kFunction = 4;
}  // namespace correction_words
constexpr i64 kOrdered = 2;
constexpr i64 kTypeGeneralFrom = 6;
// Bound of a chain walk in a workspace that may have been read from a file.
constexpr i64 kChainGuard = 100000;

// Constants of the magnetic enthalpy function with p = 0.4.
constexpr double kInverseA = 0.6417312080213389;
constexpr double kLowHead = 1.4107142857142856;  // 79/(140p)
constexpr double kLowTail = 1.430583501006036;   // (474/497)(1/p - 1)

void fail(std::string_view message) { st2err(kCode, "DMCALC", message); }

MobilityStructure& mobility_structure() {
  static MobilityStructure s;
  return s;
}

// The fractions of a SIMPLISTIC pseudo-phase (one sublattice, one
// constituent per element) become the element mole fractions of phase p.
bool set_simplistic_fractions(i64 p, i64 ics, i64 g, Ws iw) {
  double x[kMaxElementIndex] = {};
  gsgxf(p, ics, x, iw);
  if (error_pending()) return false;
  MobilityStructure& s = mobility_structure();
  if (!s.read(g, 1, iw)) return false;
  std::vector<double> y(static_cast<std::size_t>(s.nc), 0.0);
  for (i64 c = 1; c <= s.nc; ++c) {
    i64 e = kMissingInt;
    gtcmsp(s.species(c), e, iw);
    reserr();
    if (e >= 1 && e <= kMaxElementIndex) y[static_cast<std::size_t>(c - 1)] = x[e - 1];
  }
  i64 set = 1;
  gspyf(g, set, y.data(), iw);
  return !error_pending();
}

std::string trimmed_number(double v) {
  const std::string s = fmt_g(v, 15, 8);
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : std::string(trim_blanks(s.substr(first)));
}

// Properties 2 (activation) and 3 (frequency factor) of a pseudo-phase at
// the current constitution of its phase. The engine's phase key does not
// hold the temperature, so the values are always calculated afresh.
bool pseudo_properties(i64 g, i64 ics, double& q, double& f, Ws iw) {
  double prop[31] = {};
  gsskz(g, iw);
  if (error_pending()) return false;
  gsqc.phase = 0;
  gsaprp(g, ics, prop, iw);
  if (error_pending()) return false;
  q = prop[1];
  f = prop[2];
  return true;
}

// knrd on sublattice 0, else on isub; errors cleared.
i64 constituent_number(i64 p, i64 isp, i64 isub, Ws iw) {
  i64 k = knrd(p, isp, 0, iw);
  if (error_pending()) {
    reserr();
    k = knrd(p, isp, isub, iw);
  }
  reserr();
  return k;
}

void write_fractions(std::string_view title, i64 phase, i64 ics, Ws iw) {
  const i64 unit = error_unit();
  MobilityStructure& s = mobility_structure();
  KeepPendingError keep;
  if (!s.read(phase, ics, iw)) {
    reserr();
    return;
  }
  unit_write_line(unit,
                  concat({" DMCALC: Site-fractions for ", title, ": ", rez_phase_name(phase, iw)}));
  for (i64 c = 1; c <= s.nc; ++c) {
    unit_write_line(
        unit, concat({"    ", rez_species_name(s.species(c), iw), "#",
                      std::to_string(s.sublattice(c)), "   ", trimmed_number(s.fraction(c))}));
  }
  unit_write_line(unit, "");
}

// Whether a phase mobility record names a pseudo-phase of its own, for a
// constituent or for the ordered part of one.
bool has_own_data(i64 ldd, Ws iw) {
  const i64 n = iw[ldd + mobrec::kCount];
  for (i64 k = 1; k <= n; ++k) {
    if (iw[ldd + mobrec::kSlots + k] > 0 || iw[ldd + mobrec::kSlots + 2 * n + k] > 0) return true;
  }
  return false;
}

// The substitutional activation sum of a magnetic interstitial mobility.
bool interstitial_sum(i64 p, i64 ics, double& x, Ws iw) {
  dgtqsl(p, ics, x, iw);
  return !error_pending();
}

}  // namespace

void dmcalc(i64 iph, i64& ics, i64 isp, i64 isub, double& result, Ws iw, Ws iwp) {
  result = 0.0;
  const bool trace = vokdbg.level != 0;
  if (trace) {
    const i64 unit = error_unit();
    KeepPendingError keep;
    unit_write_line(unit, "");
    unit_write_line(
        unit, concat({" DMCALC: mobility for ", rez_phase_name(iph, iw), "#", std::to_string(ics),
                      "&", rez_species_name(isp, iw), "#", std::to_string(isub)}));
    unit_write_line(unit, "");
    reserr();
  }
  if (lgwvok(iw) <= 0) {
    fail("No diffusion data");
    return;
  }
  i64 ldd = 0;
  if (!dfddph(iph, ldd, iw)) {
    reserr();
    fail("NO SUCH PHASE");
    return;
  }
  if (ics < 1) ics = 1;
  if (trace) write_fractions("phase", iph, ics, iw);
  i64 p = iph;
  i64 k = constituent_number(p, isp, isub, iw);
  if (k == kMissingInt) return;
  i64 current = ldd;
  i64 g = iw[ldd + mobrec::kSlots + k];
  const i64 ord = iw[ldd + mobrec::kOrdering];
  bool combine = false;
  i64 ordered_part = 0;
  if (ord != 0) {
    const i64 n = iw[ldd + mobrec::kCount];
    ordered_part = iw[ldd + mobrec::kSlots + 2 * n + k];
    const i64 disordered = ord > 0 ? iw[ord + ordering_words::kDisorderedPhase] : 0;
    // An ordered phase without data of its own takes its disordered part's.
    const bool borrowed = disordered >= 1 && !has_own_data(ldd, iw);
    if (ordered_part < 1 && !borrowed) {
      fail(concat({"NO ORDER PARAMETER DATA FOR ", rez_phase_name(iph, iw), " ",
                   rez_species_name(isp, iw)}));
      return;
    }
    if (disordered >= 1) {
      p = disordered;
      i64 dldd = 0;
      if (!dfddph(p, dldd, iw)) {
        reserr();
        fail("NO SUCH DISORDER PHASE");
        return;
      }
      current = dldd;
      if (trace) write_fractions("disordered phase", p, ics, iw);
      g = borrowed ? 0 : iw[dldd + mobrec::kSlots + k];
      if (g != 0) {
        combine = true;
      } else {
        if (trace) {
          unit_write_line(error_unit(), " DMCALC: No data in ordered phase, using disordered part");
          unit_write_line(error_unit(), "");
        }
        k = constituent_number(p, isp, isub, iw);
        if (k == kMissingInt) return;
        g = iw[dldd + mobrec::kSlots + k];
      }
    } else {
      combine = g != 0;
    }
  }
  if (g == 0) {
    fail(concat({"NO MOBILITY DATA FOR ", rez_phase_name(p, iw), " ", rez_species_name(isp, iw)}));
    return;
  }
  if (g < 0) {
    fail("NO SUCH CONSTITUENT");
    return;
  }
  const bool magnetic = iw[current + mobrec::kAlpha] >= 1;
  const i64 type = iw[current + mobrec::kType];
  if (magnetic) {
    // The magnetic properties of the phase become those of its current
    // constitution.
    double gibbs = 0.0;
    gmc(p, ics, gibbs, iw);
    if (error_pending()) return;
  }
  if (type == mobtype::kSimplistic && !set_simplistic_fractions(p, ics, g, iw)) return;
  double q = 0.0;
  double f = 0.0;
  if (!pseudo_properties(g, ics, q, f, iw)) return;
  double qeff = q;
  double feff = f;
  if (combine) {
    double qo = 0.0;
    double fo = 0.0;
    if (!pseudo_properties(ordered_part, ics, qo, fo, iw)) return;
    // Sublattices on which the species has ordered-part data of its own.
    i64 counted = 0;
    const i64 n = iw[ldd + mobrec::kCount];
    MobilityStructure& s = mobility_structure();
    if (!s.read(ordered_part, ics, iw)) return;
    const i64 nsl = s.nsl;
    for (i64 sub = 1; sub <= nsl; ++sub) {
      const i64 c = knrd(iph, isp, sub, iw);
      reserr();
      if (c == kMissingInt || c < 1 || c > n) continue;
      const i64 other = iw[ldd + mobrec::kSlots + 2 * n + c];
      if (other < 1) continue;
      double qc = 0.0;
      double fc = 0.0;
      if (!pseudo_properties(other, ics, qc, fc, iw)) {
        reserr();
        continue;
      }
      if (qc > kNoData) ++counted;
    }
    if (qo < kNoData || qo == 0.0) return;
    if (iw[ldd + mobrec::kType] >= kTypeGeneralFrom && nsl > 3 && counted >= 2) {
      const double shift = gzrt(iw) * std::log(1.0 / static_cast<double>(counted));
      q += shift;
      qo += shift;
    }
    if (ord > 0 && iw[ord + ordering_words::kFrequencyFunction] != 0) {
      double phi_f = 0.0;
      double phi_q = 0.0;
      dgtord(ord, ordering_words::kFrequencyFunction, phi_f, iw, iwp);
      if (error_pending()) return;
      dgtord(ord, ordering_words::kQFunction, phi_q, iw, iwp);
      if (error_pending()) return;
      qeff = phi_q * qo + (1.0 - phi_q) * q;
      feff = phi_f * fo + (1.0 - phi_f) * f;
    } else {
      qeff = qo;
      feff = fo;
    }
  }
  const double rt = gzrt(iw);
  if (type == mobtype::kSimple) {
    result = (qeff + feff) / rt;
    return;
  }
  result = std::exp(qeff / rt) / rt * std::exp(feff / rt);
  if (dzero(qeff) && dzero(feff)) result = kTiny * kTiny;
  // Constituent correction functions of the vacancy fractions.
  i64 guard = 0;
  for (const i64 rec :
       chain<LinkedThrough<correction_words::kNext>>(iw, iw[current + mobrec::kCorrection])) {
    if (guard++ >= kChainGuard) break;
    if (iw[rec + correction_words::kPhase] != iph || iw[rec + correction_words::kSpecies] != isp) {
      continue;
    }
    double y[kCorrectionVariables] = {};
    for (i64 sub = 1; sub <= kCorrectionVariables; ++sub) {
      double yva = 0.0;
      if (dhasva2(g, ics, sub, yva, iw)) y[sub - 1] = yva;
      reserr();
    }
    result *= evalf(iw[rec + correction_words::kFunction],
                    std::span<const double>(y, kCorrectionVariables), iw);
  }
  if (!magnetic) return;
  if (ord != 0 && p != iph && iw[ldd + mobrec::kOrderKind] == kOrdered) {
    const double before = result;
    result *= dmagad(1, iph, ics, isp, qeff, iw);
    if (error_pending()) {
      reserr();
      result = before;
    }
    return;
  }
  if (dczvsp(isp, iph, iw)) {
    double x = 0.0;
    // The interstitial factor divides by the substitutional sum: a failed
    // sum is not used.
    if (!interstitial_sum(p, ics, x, iw)) {
      result = 0.0;
      return;
    }
    result *= dmagad(2, p, ics, isp, x, iw);
  } else {
    result *= dmagad(1, p, ics, isp, q, iw);
  }
  if (error_pending()) result = 0.0;
}

double dmagad(i64 iopt, i64 iph, i64 ics, i64 isp, double x, Ws iw) {
  i64 code = 0;
  if (sg1err(code)) reserr();
  if (iopt != 1 && iopt != 2) {
    st2err(kCode, "DMAGAD", "NO SUCH OPTION");
    return 0.0;
  }
  if (iopt == 2 && x == 0.0) {
    st2err(kCode, "DMAGAD", "ZERO SUBSTITUTIONAL ACTIVATION SUM");
    return 0.0;
  }
  double tc = 0.0;
  gzaddp(iph, ics, "TC", tc, iw);
  if (error_pending()) return 0.0;
  if (tc <= 0.0) return 1.0;
  double beta = 0.0;
  gzaddp(iph, ics, "BMAGN", beta, iw);
  if (error_pending()) return 0.0;
  const double t = rez508.tp[0];
  const double tau = t / tc;
  double f = 0.0;
  if (tau < 1.0) {
    const double t4 = std::pow(tau, 4);
    const double t10 = std::pow(tau, 10);
    const double t16 = std::pow(tau, 16);
    f = kInverseA * (kLowHead - kLowTail * (t4 / 2.0 + t10 / 15.0 + t16 / 40.0));
  } else {
    f = kInverseA *
        (std::pow(tau, -4) / 2.0 + std::pow(tau, -14) / 21.0 + std::pow(tau, -24) / 60.0);
  }
  const double r = rsi(iw);
  const double h = r * tc * std::log(beta + 1.0) * f;
  // The enthalpy relative to its value at 0 K; written without the common
  // factor R*TC*ln(beta+1), which is 0 for a moment of 0.
  const double xi = f / (kLowHead * kInverseA);
  double alpha = 0.0;
  i64 ivar = 0;
  dgtalp(iph, isp, alpha, ivar, iw);
  const double rt = r * t;
  if (iopt == 1) return std::exp(6.0 * alpha * xi) * std::exp(alpha * xi * x / rt);
  return std::exp(6.0 * alpha * h / x) * std::exp(-alpha * h / rt);
}

void dgtalp(i64 iph, i64 isp, double& alpha, i64& ivar, Ws iw) {
  alpha = 0.0;
  ivar = 0;
  const i64 k = knrq(iph, isp, iw);
  if (error_pending() || k == kMissingInt) return;
  i64 ldd = 0;
  if (!dfddph(iph, ldd, iw)) {
    reserr();
    st2err(kCode, "DGTALP", "DIFFUSION DATA RECORD MISSING");
    return;
  }
  const i64 variables = iw[ldd + mobrec::kAlphaVariables];
  if (variables <= 0) {
    st2err(kCode, "DGTALP", "ALPHA VARIABLE RECORD MISSING");
    return;
  }
  // Entries beyond the record's species count are not there.
  const bool inside = k >= 1 && k <= iw[variables + kArrayCount];
  if (inside && iw[variables + kArrayCount + k] > 0) {
    ivar = iw[variables + kArrayCount + k];
    gzvrgt(ivar, alpha, rezh::kSymbolTable, iw);
    return;
  }
  const i64 values = iw[ldd + mobrec::kAlpha];
  if (values <= 0) {
    st2err(kCode, "DGTALP", "ALPHA VALUE RECORD MISSING");
    return;
  }
  if (k >= 1 && k <= iw[values + kArrayCount]) alpha = loadr(values + kArrayCount + k, iw);
}

void dgtord(i64 ord, i64 ifun, double& value, Ws iw, Ws iwp) {
  if (ord <= 0) {
    value = 0.0;
    return;
  }
  i64 c = iw[ord + ifun];
  if (c <= 0) {
    value = 0.0;
    return;
  }
  if (!order_function_compiled(c, iw)) {
    // Compiled once, before its first use; a function that does not
    // compile stays an error of the caller's evaluation.
    dfordp(ord, ifun, iwp, iw);
    if (error_pending()) return;
    c = iw[ord + ifun];
    if (!order_function_compiled(c, iw)) {
      st2err(kCode, "DGTORD", " DGTORD : LROT=0");
      return;
    }
  }
  const i64 n = std::max<i64>(0, iw[c + kCompiledCountWord]);
  const i64 root = iw[c + kCompiledRootWord];
  if (root < 0 || (root == 0 && n > 0)) {
    st2err(kCode, "DGTORD", " DGTORD : LROT=0");
    return;
  }
  // The constant 0 compiles to the empty tree.
  if (root == 0) {
    value = 0.0;
    return;
  }
  double vars[16] = {};
  const i64 count = std::min<i64>(n, 16);
  for (i64 i = 1; i <= count; ++i) {
    // Variable i: its state-variable code, then its index words.
    const i64 code_word = c + kCompiledVariableWords * i - 5;
    qcavar(vars[i - 1], 0, iw[code_word], iw.at(code_word + kVariableIndexWords), iwp, iw);
  }
  i64 code = 0;
  if (sg1err(code)) return;
  value = evalf(root, std::span<const double>(vars, static_cast<std::size_t>(count)), iw);
}

void dgtqsl(i64 iph, i64 ics, double& x, Ws iw) {
  x = 0.0;
  i64 ldd = 0;
  if (!dfddph(iph, ldd, iw)) {
    reserr();
    st2err(kCode, "DGTQSL", "NO SUCH PHASE");
    return;
  }
  MobilityStructure& s = mobility_structure();
  if (!s.read(iph, ics, iw)) return;
  // Constituents are numbered as the diffusion data address them: the
  // vacancy is not counted.
  i64 number = 0;
  const i64 n = iw[ldd + mobrec::kCount];
  for (i64 c = 1; c <= s.nc; ++c) {
    const i64 sp = s.species(c);
    if (dcisva(sp, iw)) continue;
    ++number;
    if (dczvsp(sp, iph, iw)) continue;
    const i64 g = number <= n ? iw[ldd + mobrec::kSlots + number] : -1;
    if (g < 0) {
      st2err(kCode, "DGTQSL", "NO SUCH CONSTITUENT");
      return;
    }
    if (g == 0) {
      st2err(kCode, "DGTQSL", "NO MOBILITY DATA");
      return;
    }
    const double y = s.fraction(c);
    double q = 0.0;
    double f = 0.0;
    if (!pseudo_properties(g, ics, q, f, iw)) return;
    x += y * q;
  }
}

bool dhasva2(i64 iph, i64 ics, i64 isub, double& yva, Ws iw) {
  yva = 0.0;
  if (lgwvok(iw) <= 0) {
    st2err(kCode, "DHASVA2", "No diffusion data");
    return false;
  }
  MobilityStructure& s = mobility_structure();
  if (!s.read(iph, ics, iw)) return false;
  return s.vacancy_fraction(isub, yva);
}

void dgtqp(double& val, i64 iel, i64 iph, Ws w) {
  val = 0.0;
  for (const i64 r : chain_at_most<HeatTransportRecord>(w, w[dws::kHeatTransfer], dws::kWords)) {
    const HeatTransportView q(w, r);
    if (q[heatrec::kPhase] == iph && q[heatrec::kElement] == iel) {
      val = q[heatrec::kHeat];
      return;
    }
  }
}

}  // namespace vn
