// Property front-ends of one phase and composition set: one common body,
// three call forms per property.

#include "rez/gibbs/phase_properties.hpp"

#include <string_view>

#include "rez/gibbs/current_derivatives.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/engine_state.hpp"
#include "support/run_modes.hpp"
#include "rez/gibbs/getter_entries.hpp"

namespace vn {

namespace {

// Computes molar properties of one phase, such as Gibbs energy, entropy, volume and their
// constituent derivatives, for the current state, for a given T and P, or for given T, P and
// fractions. The plain entries pick a property and a call form and end in front_end, which sets
// the state, has gztrbo fill rez505.r and scales the values through property_value. Nothing
// restores the state so set. CurrentDerivatives shortens repeated derivative reads: once ready,
// and while tracing is off, it takes values from results already calculated instead of going
// through front_end.
enum class Form { kCurrent, kGivenTp, kGivenFractions };

// Local to this file, which is why CurrentDerivatives::read receives the property as a plain int
// and casts it back.
enum class Prop { kG, kDG, kD2G, kS, kDS, kV, kDV, kVex, kVcb, kH, kDH, kCp };

struct PropSpec {
  // Request code for gztrbo and copy_results. It does not follow the order of Prop (kD2G has 3,
  // the next one, kS, has 2), so it must come from spec_of and not from a cast.
  i64 itype;
  std::string_view label;
  int constituents;  // integers of icon written in the trace line
};

constexpr PropSpec spec_of(Prop p) {
  switch (p) {
    case Prop::kG: return {0, "GM", 0};
    case Prop::kDG: return {1, " DGM", 2};
    case Prop::kD2G: return {3, " D2GM", 4};
    case Prop::kS: return {2, "SM", 0};
    case Prop::kDS: return {4, " DSM", 2};
    case Prop::kV: return {8, " VM", 0};
    case Prop::kDV: return {9, " DVM", 2};
    case Prop::kVex: return {10, "VEX", 0};
    case Prop::kVcb: return {11, "VCB", 0};
    case Prop::kH: return {6, "HM", 0};
    case Prop::kDH: return {7, " DHM", 2};
    case Prop::kCp: return {5, "CP", 0};
  }
  // Reached only if an int that matches no enumerator was cast to Prop.
  return {0, "", 0};
}

// Upper limit only: a second derivative of 3.0e31 is returned as 1.0e30, while large negative
// values pass unchanged.
constexpr double kSecondDerivativeCap = 1.0e30;
// Stands in for a quotient whose divisor is zero, positive for kVex and negated for kVcb.
constexpr double kNoVolume = 1.0e20;

// Identification used when the property names no constituent.
const i64 kNoConstituent[4] = {0, 0, 0, 0};

// The property from the values the calculation front left in rez505.
double property_value(Prop p, double rt, double t) {
  // The meaning of a slot depends on the itype of the request that filled it: v[0] is G/RT after
  // kG, but the temperature derivative of G over RT after kS. Each case must therefore match its
  // row in spec_of.
  const double* v = rez505.r;
  switch (p) {
    case Prop::kG:
    case Prop::kDG:
    case Prop::kD2G: {
      const double r = rt * v[0];
      return p == Prop::kD2G && r >= kSecondDerivativeCap ? kSecondDerivativeCap : r;
    }
    case Prop::kS:
    case Prop::kDS:
      return -rt * v[0];
    case Prop::kV:
      return rt * v[1];
    case Prop::kDV:
      return rt * v[3];
    case Prop::kVex:
      return v[2] == 0.0 ? kNoVolume : v[3] / v[2];
    case Prop::kVcb:
      return v[1] == 0.0 ? -kNoVolume : -v[2] / v[1];
    case Prop::kH:
      // H = G - T dG/dT, with both terms still divided by RT. With v[0] = -5, v[1] = -0.01 and T =
      // 1000 the bracket is -5 + 10 = 5, so H is 5 RT.
      return rt * (v[0] - t * v[1]);
    case Prop::kDH:
      return rt * (v[1] - t * v[3]);
    case Prop::kCp:
      return -rt * t * v[0];
  }
  return 0.0;
}

void trace(const PropSpec& s, i64 iph, i64 ics, const i64* icon, double result) {
  const i64 unit = gdebug.trace_unit;
  // A unit of zero or below means tracing is off.
  if (unit <= 0) return;
  if (s.constituents == 0) {
    write_list(unit, {s.label, iph, ics, result});
  } else if (s.constituents == 2) {
    write_formatted(unit, "(A,2I4,2I4,1PE16.7)", {s.label, iph, ics, icon[0], icon[1], result});
  } else {
    write_formatted(unit, "(A,2I4,4I4,1PE16.7)",
                    {s.label, iph, ics, icon[0], icon[1], icon[2], icon[3], result});
  }
}

void front_end(Prop p, Form form, i64 iph, i64 ics, const double* tp, const double* y,
               const i64* icon, double& result, Ws w) {
  const PropSpec s = spec_of(p);
  // T and P are set before the phase lookup, so this form changes them even when the lookup then
  // fails.
  if (form == Form::kGivenTp) puttp(tp, w);
  i64 rec = 0;
  ixind(iph, rezh::kPhaseTable, rec, w);
  if (error_pending()) return;
  // Here the lookup comes first because gzpyf needs the record; an unknown phase thus leaves
  // fractions, T and P alone. The ics argument is not used, since the fractions belong to set 1.
  if (form == Form::kGivenFractions) {
    rez501.composition_set = 1;
    gzpyf(rec, 1, y, w);
    puttp(tp, w);
  } else {
    rez501.composition_set = ics;
  }
  if (!gztrbo(rec, rez501.composition_set, icon != nullptr ? icon : kNoConstituent, rez505.r, s.itype, w)) {
    // The front has written its warning; the request is abandoned.
    st2err(1149, "GZTRBO", "GZTRBO ERROR");
    return;
  }
  // Reached only after every check, so on failure the caller's result keeps its old value.
  result = property_value(p, gzrt(w), rez508.tp[0]);
  trace(s, iph, rez501.composition_set, icon != nullptr ? icon : kNoConstituent, result);
}

// The null tp and y are never read, because front_end uses them only in the other two forms.
void current(Prop p, i64 iph, i64 ics, const i64* icon, double& r, Ws w) {
  front_end(p, Form::kCurrent, iph, ics, nullptr, nullptr, icon, r, w);
}
void given_tp(Prop p, i64 iph, i64 ics, const double* tp, const i64* icon, double& r, Ws w) {
  front_end(p, Form::kGivenTp, iph, ics, tp, nullptr, icon, r, w);
}
void given_y(Prop p, i64 iph, const double* tp, const double* y, const i64* icon, double& r,
             Ws w) {
  front_end(p, Form::kGivenFractions, iph, 1, tp, y, icon, r, w);
}

}  // namespace

void native_gmc(i64 iph, i64 ics, double& g, Ws w) { current(Prop::kG, iph, ics, nullptr, g, w); }

void CurrentDerivatives::first(const i64* icon, double& v) {
  read(static_cast<int>(Prop::kDG), icon, v);
}

void CurrentDerivatives::second(const i64* icon, double& v) {
  read(static_cast<int>(Prop::kD2G), icon, v);
}

// Tries the stored results first and falls back to the full front. The fallback also makes the
// object ready for later reads.
void CurrentDerivatives::read(int property, const i64* icon, double& v) {
  const Prop p = static_cast<Prop>(property);
  // With tracing on, the full path is taken so that the trace line is still written.
  if (ready_ && gdebug.trace_unit <= 0) {
    // What the front does once the results are this set's: copy the value
    // and multiply by R*T. A constituent the results lack takes the front's
    // path, which reports it.
    if (copy_results(rec_, icon, rez505.r, spec_of(p).itype, false, w_)) {
      v = property_value(p, rt_, rez508.tp[0]);
      return;
    }
  }
  current(p, iph_, ics_, icon, v, w_);
  // A failed read, or a set number below 1, leaves the object not ready, so the next read goes
  // through the front again.
  if (ready_ || error_pending() || ics_ < 1) return;
  ixind(iph_, rezh::kPhaseTable, rec_, w_);
  if (error_pending()) return;
  // R*T is kept from here on, so the object must not outlive a change of temperature.
  rt_ = gzrt(w_);
  ready_ = true;
}

// Makes the object ready without a calculation when the stored results already belong to this
// phase and set. The members are filled only after all checks have passed.
bool CurrentDerivatives::at_hand() {
  if (ready_) return true;
  if (gdebug.trace_unit > 0 || ics_ < 1 || error_pending()) return false;
  i64 rec = 0;
  ixind(iph_, rezh::kPhaseTable, rec, w_);
  if (error_pending() || !results_hold(rec, ics_, w_)) return false;
  // What a read through the front leaves besides the value.
  rez501.composition_set = ics_;
  rec_ = rec;
  rt_ = gzrt(w_);
  ready_ = true;
  return true;
}

// Translates constituents into the result numbers that first_of and second_of take. On false, k
// may be partly filled and the caller has to use first or second instead.
bool CurrentDerivatives::numbers(i64 n, const i64* sublattice, const i64* species,
                                 i64* k) const {
  if (!ready_ || gdebug.trace_unit > 0) return false;
  const i64 bits = rec_ + phw::kBits;
  if (testb(phase_bit::kIdeal, w_.at(bits)) || testb(phase_bit::kIonicLiquid, w_.at(bits))) {
    return false;
  }
  for (i64 i = 0; i < n; ++i) {
    k[i] = result_constituent(sublattice[i], species[i]);
    if (k[i] == 0) return false;
  }
  return true;
}

// Checks neither ready_ nor k, so call it only with numbers that numbers() returned as found. It
// overwrites the G/RT word in rez505, through which property_value receives the value.
double CurrentDerivatives::first_of(i64 k) const {
  rez505.g_over_rt() = gsq1(k, 1, 1);
  return property_value(Prop::kDG, rt_, rez508.tp[0]);
}

// As first_of, for a pair: result_pair turns the two numbers into one index, and the cap on second
// derivatives still applies.
double CurrentDerivatives::second_of(i64 k, i64 l) const {
  rez505.g_over_rt() = gsq2(result_pair(k, l), 1);
  return property_value(Prop::kD2G, rt_, rez508.tp[0]);
}

void native_dgmc(i64 iph, i64 ics, const i64* icon, double& v, Ws w) {
  current(Prop::kDG, iph, ics, icon, v, w);
}
void native_d2gmc(i64 iph, i64 ics, const i64* icon, double& v, Ws w) {
  current(Prop::kD2G, iph, ics, icon, v, w);
}
void native_smc(i64 iph, i64 ics, double& s, Ws w) { current(Prop::kS, iph, ics, nullptr, s, w); }
void native_dsmc(i64 iph, i64 ics, const i64* icon, double& v, Ws w) {
  current(Prop::kDS, iph, ics, icon, v, w);
}
void native_vmc(i64 iph, i64 ics, double& v, Ws w) { current(Prop::kV, iph, ics, nullptr, v, w); }
void native_dvmc(i64 iph, i64 ics, const i64* icon, double& v, Ws w) {
  current(Prop::kDV, iph, ics, icon, v, w);
}
void native_vexc(i64 iph, i64 ics, double& a, Ws w) {
  current(Prop::kVex, iph, ics, nullptr, a, w);
}
void native_vcbc(i64 iph, i64 ics, double& k, Ws w) {
  current(Prop::kVcb, iph, ics, nullptr, k, w);
}
void native_hmc(i64 iph, i64 ics, double& h, Ws w) { current(Prop::kH, iph, ics, nullptr, h, w); }
void native_cpc(i64 iph, i64 ics, double& cp, Ws w) {
  current(Prop::kCp, iph, ics, nullptr, cp, w);
}
void dhmc(i64 iph, i64 ics, const i64* icon, double& v, Ws w) {
  current(Prop::kDH, iph, ics, icon, v, w);
}

// F = G - P V from a single request: with G = -40000, P = 1.0e5 and V = 7.0e-6 it gives -40000.7.
void fmc(i64 iph, i64 ics, double& f, Ws w) {
  double v = 0.0;
  vmc(iph, ics, v, w);
  if (error_pending()) return;
  // The volume request has left G/RT in rez505 too, so nothing that overwrites rez505 may come
  // between the two statements.
  f = gzrt(w) * rez505.g_over_rt() - rez508.tp[1] * v;
  if (gdebug.trace_unit > 0) write_list(gdebug.trace_unit, {"FMC", iph, ics, f});
}

double native_gzrt(Ws w) { return rsi(w) * rez508.tp[0]; }

// The given T and P stay in force after the call, here and in the other entries ending in b.
void gmb(i64 iph, i64 ics, const double* tp, double& g, Ws w) {
  given_tp(Prop::kG, iph, ics, tp, nullptr, g, w);
}
void dgmb(i64 iph, i64 ics, const double* tp, const i64* icon, double& v, Ws w) {
  given_tp(Prop::kDG, iph, ics, tp, icon, v, w);
}
void smb(i64 iph, i64 ics, const double* tp, double& s, Ws w) {
  given_tp(Prop::kS, iph, ics, tp, nullptr, s, w);
}
void dsmb(i64 iph, i64 ics, const double* tp, const i64* icon, double& v, Ws w) {
  given_tp(Prop::kDS, iph, ics, tp, icon, v, w);
}
void vmb(i64 iph, i64 ics, const double* tp, double& v, Ws w) {
  given_tp(Prop::kV, iph, ics, tp, nullptr, v, w);
}
void dvmb(i64 iph, i64 ics, const double* tp, const i64* icon, double& v, Ws w) {
  given_tp(Prop::kDV, iph, ics, tp, icon, v, w);
}
void vexb(i64 iph, i64 ics, const double* tp, double& a, Ws w) {
  given_tp(Prop::kVex, iph, ics, tp, nullptr, a, w);
}
void vcbb(i64 iph, i64 ics, const double* tp, double& k, Ws w) {
  given_tp(Prop::kVcb, iph, ics, tp, nullptr, k, w);
}
void hmb(i64 iph, i64 ics, const double* tp, double& h, Ws w) {
  given_tp(Prop::kH, iph, ics, tp, nullptr, h, w);
}
void dhmb(i64 iph, i64 ics, const double* tp, const i64* icon, double& v, Ws w) {
  given_tp(Prop::kDH, iph, ics, tp, icon, v, w);
}

// The entries ending in a work on composition set 1 and leave it selected, with the given T and P
// still in force.
void gma(i64 iph, const double* tp, const double* y, double& g, Ws w) {
  given_y(Prop::kG, iph, tp, y, nullptr, g, w);
}
void dgma(i64 iph, const double* tp, const double* y, const i64* icon, double& v, Ws w) {
  given_y(Prop::kDG, iph, tp, y, icon, v, w);
}
void sma(i64 iph, const double* tp, const double* y, double& s, Ws w) {
  given_y(Prop::kS, iph, tp, y, nullptr, s, w);
}
void dsma(i64 iph, const double* tp, const double* y, const i64* icon, double& v, Ws w) {
  given_y(Prop::kDS, iph, tp, y, icon, v, w);
}
void vma(i64 iph, const double* tp, const double* y, double& v, Ws w) {
  given_y(Prop::kV, iph, tp, y, nullptr, v, w);
}
void dvma(i64 iph, const double* tp, const double* y, const i64* icon, double& v, Ws w) {
  given_y(Prop::kDV, iph, tp, y, icon, v, w);
}
void vexa(i64 iph, const double* tp, const double* y, double& a, Ws w) {
  given_y(Prop::kVex, iph, tp, y, nullptr, a, w);
}
void vcba(i64 iph, const double* tp, const double* y, double& k, Ws w) {
  given_y(Prop::kVcb, iph, tp, y, nullptr, k, w);
}
void hma(i64 iph, const double* tp, const double* y, double& h, Ws w) {
  given_y(Prop::kH, iph, tp, y, nullptr, h, w);
}
void dhma(i64 iph, const double* tp, const double* y, const i64* icon, double& v, Ws w) {
  given_y(Prop::kDH, iph, tp, y, icon, v, w);
}

}  // namespace vn
