/*
 * Turns grain size, aspect ratio and dislocation density into site numbers, and back again. The
 * forward and inverse formulas share one atomic length and one set of grain-shape factors, so a
 * change to either side must be mirrored in the other. At the start of a run the numbers are
 * written into the time record, from which a class's site number is later looked up by its site
 * kind. The whole-system functions take aspect ratio and system size from the condition record
 * reached through the workspace's root word.
 */
#include "precipitation/core/nucleation_sites.hpp"

#include <cmath>
#include <string>

#include "diffusion/data/diffusion_data_lookup.hpp"
#include "precipitation/core/model_pi.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"

namespace vn {
namespace {

constexpr double kAvogadro = 6.0221415e23;
constexpr double kOtherKindSites = 1.5e21;
constexpr double kStartVolume = 7e-6;

// The atomic length of a matrix of molar volume v.
double atomic_length(double v) { return std::cbrt(v / kAvogadro); }

// The factors of b, with the console lines for a ratio that is not
// positive when `tell` is set.
GrainShapeFactors factors(double b, bool tell) {
  if (b <= 0.0 && tell) {
    write_list(output_unit(), {" *** GRAIN ASPECT RATIO IS NEGATIVE ***"});
    write_list(output_unit(), {" *** DEFAULT VALUE 1 IS USED ***"});
  }
  return grain_shape_factors(b);
}

// Sites per mole of matrix.
double sites_per_mole(double v, i64 kind, double x, const GrainShapeFactors& f) {
  // With 7e-6 m3/mol, a is 2.27e-10 m. A dislocation density of 1e12 per m2 then gives a * a * x =
  // 5.1e-8 of the atoms, about 3.1e16 sites per mole. Kinds 2 to 4 divide by x, so a grain size
  // must not be 0.
  const double a = atomic_length(v);
  switch (kind) {
    case psite::kBulk: return kAvogadro;
    case psite::kDislocations: return a * a * x * kAvogadro;
    case psite::kGrainBoundaries: return f.f1 * (a / x) * kAvogadro;
    case psite::kGrainEdges: return f.f2 * std::pow(a / x, 2) * kAvogadro;
    case psite::kGrainCorners: return f.f3 * std::pow(a / x, 3) * kAvogadro;
    default: return kOtherKindSites * kAvogadro;
  }
}

// The root comes from a workspace word, not from an argument, so that word must be set before
// sitesn or densiz is called.
PrecipitationConditionView set_up_conditions(Ws w) { return condition_of(w[kRootWord], w); }

double system_moles(Ws w) {
  const double n = set_up_conditions(w)[pcond::kSystemSize];
  return n == 0.0 ? 1.0 : n;
}

}  // namespace

double boundary_radius_scale(i64 class_record, Ws w) {
  const ClassView k(w, class_record);
  const i64 site = k[pclass::kSiteKind];
  // The range test relies on faces, edges and corners having consecutive codes, as do the `grains`
  // tests further down.
  if (site < psite::kGrainBoundaries || site > psite::kGrainCorners) return 1.0;
  return std::sqrt(double(k[pclass::kAreaFactor]) / kPi);
}

double getsn(i64 class_record, i64 time_record, Ws w) {
  const ClassView k(w, class_record);
  const i64 kind = k[pclass::kSiteKind];
  if (kind >= 0 && kind <= 5) return TimeView(w, time_record)[ptime::sites(kind)];
  if (kind == psite::kGivenNumber) return PrecipitateView(w, k[pclass::kPrecipitate])[pprec::kSitesKind6];
  return 0.0;
}

GrainShapeFactors grain_shape_factors(double b) {
  // These are rounded values of the formula below, which at b = 1 gives 3.348, 8.485 and 12. The
  // same branch keeps b = 0 out of the divisions.
  if (b <= 0.0 || std::abs(b - 1.0) <= 1e-10) return {3.35, 8.5, 12.0};
  return {(6.0 * std::sqrt(2.0 * b * b + 1.0) + 1.0 + 2.0 * b) * 0.25 / b,
          2.0 * (std::sqrt(2.0) + 2.0 * std::sqrt(b * b + 1.0)) / b, 12.0 / b};
}

double sitesn(double v, i64 kind, i64 /*structure*/, double x, Ws w) {
  const double b = set_up_conditions(w)[pcond::kGrainAspectRatio];
  const bool grains = kind >= psite::kGrainBoundaries && kind <= psite::kGrainCorners;
  return sites_per_mole(v, kind, x, factors(b, grains)) * system_moles(w);
}

double sitesn2(double v, i64 kind, i64 /*structure*/, double x, double b) {
  return sites_per_mole(v, kind, x, grain_shape_factors(b));
}

double densiz(double v, i64 kind, i64 /*structure*/, double& s, Ws w) {
  const double a = atomic_length(v);
  // This changes the caller's variable, so a second call needs the original site number put back
  // first. The cases below solve the forward formulas for x.
  s /= kAvogadro;
  const bool grains = kind >= psite::kGrainBoundaries && kind <= psite::kGrainCorners;
  const GrainShapeFactors f = factors(set_up_conditions(w)[pcond::kGrainAspectRatio], grains);
  switch (kind) {
    case psite::kDislocations: return s / (a * a);
    case psite::kGrainBoundaries: return f.f1 * a / s;
    case psite::kGrainEdges: return std::sqrt(f.f2 * a * a / s);
    case psite::kGrainCorners: return std::cbrt(f.f3 * a * a * a / s);
    default: return s;
  }
}

double sitesn1(double v, i64 kind, i64 structure, double x) {
  const bool bcc = structure == 1;
  // Edge of a cell holding n atoms, 2 for BCC or 4 otherwise. The constants c2 and c3 are n to the
  // powers 2/3 and 1/3 for the same n.
  const double al = std::pow((bcc ? 2.0 : 4.0) * v / kAvogadro, 0.333333333);
  const double c2 = bcc ? std::pow(2.0, 0.666666667) : 2.5198420974609177;
  const double c3 = bcc ? std::pow(2.0, 0.333333333) : 1.5874010512346644;
  switch (kind) {
    case psite::kBulk: return x;
    case psite::kDislocations: return x / atomic_length(v) * v;
    case psite::kGrainBoundaries:
      return c2 * 11.180339887498949 * 15.392304845413264 * v / (al * al * 40.0 * x);
    case psite::kGrainEdges:
      return c3 * 10.0 * 11.180339887498949 * v / (al * 9.486832980505138 * x * x);
    case psite::kGrainCorners: return 33.54101966249685 * v / (2.0 * x * x * x);
    default: return kOtherKindSites;
  }
}

void pstruc(i64 root, i64& structure, Ws rez, Ws w) {
  const TimeView start(w, RootView(w, root)[proot::kStartTime]);
  std::string name(12, ' ');
  gsphb(name, start[ptime::kMatrixPhase], rez);
  name.resize(12, ' ');
  // BCC is looked for first and wins if both appear. The match is for capitals only, unlike
  // atoms_per_cell.
  structure = name.find("BCC") != std::string::npos   ? 1
              : name.find("FCC") != std::string::npos ? 2
                                                      : 0;
}

void inimste(i64 root, i64 time_record, Ws rez, Ws w) {
  const PrecipitationConditionView c = condition_of(root, w);
  // Once a step has been accepted the record's numbers are left alone, so a later call does not
  // reset them to the starting values.
  if (c[pcond::kSimulationType] == 0 || c[pcond::kAcceptedSteps] != 0) return;
  const TimeView tr(w, time_record);
  tr[ptime::sites(psite::kBulk)] = c[pcond::kBulkSites];
  tr[ptime::site_copy(psite::kBulk)] = c[pcond::kBulkSites];
  const double dislocations =
      sitesn(kStartVolume, psite::kDislocations, 0, c[pcond::kDislocationDensity], w);
  tr[ptime::sites(psite::kDislocations)] = dislocations;
  tr[ptime::site_copy(psite::kDislocations)] = dislocations;
  i64 structure = 0;
  pstruc(root, structure, rez, w);
  for (const i64 kind : {psite::kGrainBoundaries, psite::kGrainEdges, psite::kGrainCorners}) {
    const double n = sitesn(kStartVolume, kind, structure, c[pcond::kGrainSize], w);
    tr[ptime::sites(kind)] = n;
    tr[ptime::site_copy(kind)] = n;
  }
  tr[ptime::sites(psite::kSubgrainBoundaries)] = 0.0;
  double heterogeneous = 0.0;
  // Bulk sites are left out of the sum; the subgrain kind takes part but was just set to 0.
  for (i64 kind = psite::kDislocations; kind <= psite::kSubgrainBoundaries; ++kind)
    heterogeneous += tr[ptime::sites(kind)];
  c[pcond::kOtherSites] = heterogeneous;
}

i64 mdilute(i64 phase, Ws rez) {
  i64 ldd = 0;
  // False is also the answer for other data kinds, so only the pending error tells a caller that
  // the data were missing.
  if (!dfddph(phase, ldd, rez)) {
    // The caller's process goes on: the run ends on this error instead.
    constexpr std::string_view kMissing = "No diffusivity data for the matrix phase. Stop!";
    write_list(output_unit(), {kMissing});
    st2err(3411, "MDILUTE", kMissing);
    return kFalse;
  }
  const i64 kind = igpmod(phase, rez);
  return logical_word(kind == 1 || kind == 2 || kind == 4);
}

}  // namespace vn
