#include "rez/gibbs/getter_entries.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "rez/data/data.hpp"
#include "rez/data/getter_routing.hpp"
#include "rez/data/result_comparison.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/java_side_hooks.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

// Names for comparison tags: the output name (ordering label and set
// suffix) and the plain 24-character name.
std::string output_name(i64 phase, i64 set, Ws w) {
  std::string name(26, ' ');
  gsphbo(name, phase, set, w);
  return fixed_width(name, 24);
}
std::string plain_name(i64 phase, Ws w) {
  std::string name(24, ' ');
  gsphb(name, phase, w);
  return name;
}

// The Java side's six reference-state values of the end member, each
// multiplied by 1/t (by 1E-12 when t is exactly 0), as the entry hands
// them on.
void java_reference_values(i64 phase, const i64* species, double t, double* v) {
  java_side_hooks.api_java_gzcref(phase, species, 20, v);
  if (error_pending()) return;
  const double factor = t == 0.0 ? 1.0e-12 : 1.0 / t;
  for (int k = 0; k < 6; ++k) v[k] *= factor;
}

}  // namespace

void gmc(i64 phase, i64 set, double& g, Ws w) {
  static std::unique_ptr<ComparisonRecord> slot;
  phase_getter(
      phase, w, g, slot, [&](double& v) { java_side_hooks.api_java_gmc(phase, set, v); },
      [&](double& v) { native_gmc(phase, set, v, w); },
      [&] { return concat({"GMC: ", output_name(phase, set, w)}); });
}

void dgmc(i64 phase, i64 set, const i64* kd, double& v, Ws w) {
  static std::unique_ptr<ComparisonRecord> slot;
  phase_getter(
      phase, w, v, slot, [&](double& x) { java_side_hooks.api_java_dgmc(phase, set, kd, x); },
      [&](double& x) { native_dgmc(phase, set, kd, x, w); },
      [&] { return concat({"DGMC: ", output_name(phase, set, w)}); });
}

void d2gmc(i64 phase, i64 set, const i64* kd, double& v, Ws w) {
  static std::unique_ptr<ComparisonRecord> slot;
  phase_getter(
      phase, w, v, slot, [&](double& x) { java_side_hooks.api_java_d2gmc(phase, set, kd, x); },
      [&](double& x) { native_d2gmc(phase, set, kd, x, w); },
      [&] { return concat({"D2GMC: ", output_name(phase, set, w)}); });
}

void smc(i64 phase, i64 set, double& s, Ws w) {
  static std::unique_ptr<ComparisonRecord> slot;
  phase_getter(
      phase, w, s, slot, [&](double& x) { java_side_hooks.api_java_smc(phase, set, x); },
      [&](double& x) { native_smc(phase, set, x, w); },
      [&] { return concat({"SMC: ", plain_name(phase, w)}); });
}

void dsmc(i64 phase, i64 set, const i64* kd, double& v, Ws w) {
  static std::unique_ptr<ComparisonRecord> slot;
  phase_getter(
      phase, w, v, slot, [&](double& x) { java_side_hooks.api_java_dsmc(phase, set, kd, x); },
      [&](double& x) { native_dsmc(phase, set, kd, x, w); },
      [&] { return concat({"DSMC: ", plain_name(phase, w)}); });
}

void hmc(i64 phase, i64 set, double& h, Ws w) {
  static std::unique_ptr<ComparisonRecord> slot;
  phase_getter(
      phase, w, h, slot, [&](double& x) { java_side_hooks.api_java_hmc(phase, set, x); },
      [&](double& x) { native_hmc(phase, set, x, w); },
      [&] { return concat({"HMC: ", output_name(phase, set, w)}); });
}

void vmc(i64 phase, i64 set, double& v, Ws w) {
  static std::unique_ptr<ComparisonRecord> slot;
  const i64 code = get_phase_getter_run_mode(phase, w);
  if (code == kRouteOwn) {
    native_vmc(phase, set, v, w);
    return;
  }
  java_side_hooks.api_java_vmc(phase, set, v);
  if (code == kRouteJava) return;
  // The Java value goes straight into the saved copy.
  ComparisonRecord& r = getter_record(slot, "VMC", cmp_slot::kD1, 1);
  r.saved.d1 = v;
  native_vmc(phase, set, v, w);
  if (error_pending()) return;
  r.current.d1 = v;
  compare_results(r);
}

void dvmc(i64 phase, i64 set, const i64* kd, double& v, Ws w) {
  static std::unique_ptr<ComparisonRecord> slot;
  phase_getter(
      phase, w, v, slot, [&](double& x) { java_side_hooks.api_java_dvmc(phase, set, kd, x); },
      [&](double& x) { native_dvmc(phase, set, kd, x, w); }, [] { return "DVMC"; });
}

void cpc(i64 phase, i64 set, double& cp, Ws w) {
  static std::unique_ptr<ComparisonRecord> slot;
  phase_getter(
      phase, w, cp, slot, [&](double& x) { java_side_hooks.api_java_cpc(phase, set, x); },
      [&](double& x) { native_cpc(phase, set, x, w); }, [] { return "CPC"; });
}

void vexc(i64 phase, i64 set, double& a, Ws w) {
  static std::unique_ptr<ComparisonRecord> slot;
  phase_getter(
      phase, w, a, slot, [&](double& x) { java_side_hooks.api_java_vexc(phase, set, x); },
      [&](double& x) { native_vexc(phase, set, x, w); }, [] { return "VEXC"; });
}

void vcbc(i64 phase, i64 set, double& k, Ws w) {
  static std::unique_ptr<ComparisonRecord> slot;
  phase_getter(
      phase, w, k, slot, [&](double& x) { java_side_hooks.api_java_vcbc(phase, set, x); },
      [&](double& x) { native_vcbc(phase, set, x, w); }, [] { return "VCBC"; });
}

void kzgmc1(i64 phase, i64 set, double& g, Ws w) {
  static std::unique_ptr<ComparisonRecord> slot;
  double java = 0.0;
  const i64 code = phase_getter(
      phase, w, g, slot,
      [&](double& x) {
        java_side_hooks.api_java_kzgmc1(phase, set, x);
        java = x;
      },
      [&](double& x) { native_kzgmc1(phase, set, x, w); },
      [&] { return concat({"KZGMC1: ", plain_name(phase, w)}); });
  if (code != kRouteCompared || error_pending()) return;
  if (std::abs(java) <= 1.0 || std::abs((java - g) / java) <= kComparisonTolerance) return;
  write_stdout(concat({"KZGMC: ", plain_name(phase, w).substr(0, 6), " ", fmt_e(java, 13, 6),
                       " ", fmt_e(g, 13, 6), " ", fmt_e(java - g, 13, 6), " "}));
  double tp[2] = {0.0, 0.0};
  gettp(tp, w);
  write_stdout(concat({fmt_f(tp[0], 8, 1), " ", fmt_f(tp[1], 8, 1), " "}));
  write_phase_fractions(phase, set, w);
}

void g3pc(i64 phase, i64 species, double* v, Ws w) {
  static std::unique_ptr<ComparisonRecord> slot;
  const i64 code = get_phase_getter_run_mode(phase, w);
  if (code == kRouteOwn) {
    native_g3pc(phase, species, v, w);
    return;
  }
  java_side_hooks.api_java_g3pc(phase, &species, v);
  if (code == kRouteJava) return;
  std::string species_name(24, ' ');
  gsspb(species_name, species, w);
  ComparisonRecord& r = getter_record(
      slot,
      concat({"G3PC: ", trim_blanks(plain_name(phase, w)), " ", trim_blanks(species_name), " ",
              fmt_i(species, 3)}),
      cmp_slot::kDa1, 6);
  std::copy_n(v, 6, r.current.da1.begin());
  save_intermediate(r);
  native_g3pc(phase, species, v, w);
  if (error_pending()) return;
  std::copy_n(v, 6, r.current.da1.begin());
  compare_results(r);
}

void gzaddp(i64 phase, i64 set, std::string_view ident, double& val, Ws w) {
  static std::unique_ptr<ComparisonRecord> slot;
  phase_getter(
      phase, w, val, slot, [&](double& x) { java_side_hooks.api_java_gzaddp(phase, set, ident, x); },
      [&](double& x) { native_gzaddp(phase, set, ident, x, w); }, [] { return "GZADDP"; });
}

void get_derived_property_value(i64 phase, i64 set, std::string_view name, double& value,
                                Ws w) {
  // Only the Java side derives these; under code 14 it serves alone.
  if (get_phase_getter_run_mode(phase, w) != kRouteOwn) {
    java_side_hooks.api_java_get_derived_property_value(phase, set, name, value);
    return;
  }
  value = 0.0;
  std::string message = concat({"Property ", trim_blanks(name), " not supported in DUZ5"});
  st1err(1789, "JAVA_GET_DERIVED_PROPERTY_VALUE", message);
  logtofileandfireexception(output_unit(), message);
}

double gzrt(Ws w) {
  static std::unique_ptr<ComparisonRecord> slot;
  return rez_getter(
      w, slot, "GZRT", true, [](double& x) { java_side_hooks.api_java_gzrt(x); },
      [](Ws ws) { return native_gzrt(ws); });
}

bool gstabt(double& value, i64 phase, i64 set, Ws w) {
  static std::unique_ptr<ComparisonRecord> slot;
  const i64 code = get_phase_getter_run_mode(phase, w);
  const bool stable = native_gstabt(value, w);
  if (code == kRouteOwn || !stable) return stable;
  java_side_hooks.api_java_get_stability(phase, set, value);
  if (code == kRouteJava) return stable;
  ComparisonRecord& r = getter_record(slot, "GSTABT", cmp_slot::kD1, 1);
  r.current.d1 = value;
  save_intermediate(r);
  const bool again = native_gstabt(value, w);
  r.current.d1 = value;
  compare_results(r);
  return again;
}

void gzcref(i64 phase, i64 k, i64 lref, double ratio, bool quick, double* v, Ws w) {
  static std::unique_ptr<ComparisonRecord> slot;
  // Nothing below matters while the engine's own system serves alone.
  if (get_setter_run_mode() == kRouteOwn) {
    native_gzcref(phase, k, lref, ratio, quick, v, w);
    return;
  }
  i64 routed = phase;
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (!error_pending() && rec > 0 && testb(23, w.at(rec + phw::kBits))) {
    const i64 partner = w[w[rec + phw::kDisorderLink] + 5];
    routed = w[partner + phw::kIndex];
  }
  i64 species[20] = {};
  get_species_from_ref_energy_record(phase, lref, species, w);
  const i64 code = get_phase_setter_run_mode(routed, w);
  if (code == kRouteOwn) {
    native_gzcref(phase, k, lref, ratio, quick, v, w);
    return;
  }
  if (code == kRouteBoth) {
    native_gzcref(phase, k, lref, ratio, quick, v, w);
    if (error_pending()) return;
    java_reference_values(routed, species, ratio, v);
    return;
  }
  java_reference_values(routed, species, ratio, v);
  if (error_pending()) return;
  ComparisonRecord& r =
      getter_record(slot, "GZCREF (calculate reference energy values)", cmp_slot::kDa1, 6);
  std::copy_n(v, 6, r.current.da1.begin());
  save_intermediate(r);
  native_gzcref(phase, k, lref, ratio, quick, v, w);
  std::copy_n(v, 6, r.current.da1.begin());
  compare_results(r);
}

}  // namespace vn
