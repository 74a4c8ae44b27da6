/*
 * Computes the flux of one component at one grid point from the stored profiles of a time step.
 * calflx gathers the indices and workspaces in a Flux and calls element_flux, which picks a
 * reference element, multiplies gradients of the u-fractions by diffusivities and divides by the
 * molar volume. Reading a fraction also sets the phase's constitution in the shared workspace, and
 * the diffusivity and volume routines work from it, so the order of the calls matters. A
 * missing-value marker is passed up as soon as a value cannot be had.
 */
#include "diffusion/post/diffusional_flux.hpp"

#include <array>
#include <vector>

#include "database/database.hpp"
#include "diffusion/data/chemical_diffusivities.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/interface_side_values.hpp"
#include "diffusion/data/grid_integrals.hpp"
#include "diffusion/data/intrinsic_diffusivities.hpp"
#include "diffusion/data/molar_volumes.hpp"
#include "diffusion/data/species_mobility.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "diffusion/interface/outside_services.hpp"
#include "diffusion/interface/system_enthalpy.hpp"
#include "diffusion/pearlite/outside_services.hpp"
#include "diffusion/post/state_variable_parsing.hpp"
#include "diffusion/post/stored_records.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"

namespace vn {

namespace {

constexpr i64 kVolumeFixed = kVolumeFixedFlux;
constexpr i64 kLatticeFixed = kLatticeFixedFlux;

// What the helpers share for one evaluation; def, lap and lts are record indices in iw, and n is
// the region's number of points.
struct Flux {
  i64 lts, def, lap, n, iph, ics;
  bool weighted;  // u-fractions of all phases at a point, volume-fraction weighted
  Ws rez, p3, iw;
};

// Without a header record the missing marker comes back, which calflx cannot mistake for the
// wanted component because it has already returned on that marker.
i64 vacancy_element(Ws rez) {
  const i64 header = lgwvok(rez);
  return header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
}

// Keeps the order of the chain, which decides the reference element chosen in element_flux.
std::vector<i64> elements_of(i64 lap, Ws iw) {
  std::vector<i64> out;
  for (const i64 le : chain<ElementRecord>(iw, iw[lap + phrec::kElements]))
    out.push_back(iw[le + elrec::kElement]);
  return out;
}

// Returns 0 when the phase has no such element, so callers test for a value above 0.
i64 element_record(i64 lap, i64 e, Ws iw) {
  for (const i64 le : chain<ElementRecord>(iw, iw[lap + phrec::kElements]))
    if (iw[le + elrec::kElement] == e) return le;
  return 0;
}

// u-fraction of element e at grid point p; reading the stored fractions
// also sets the phase's constitution. The marker when they cannot be read.
double u_at(const Flux& f, i64 e, i64 p) {
  if (f.weighted) {
    std::array<double, kConversionElements> u{};
    dctauc(f.def, p, u.data(), f.iw, f.p3, f.rez);
    // Element numbers start at 1 while the array starts at 0; the range is checked before e - 1 is
    // used as an index.
    if (error_pending() || e < 1 || e > kConversionElements) return kMissingReal;
    return u[static_cast<std::size_t>(e - 1)];
  }
  std::vector<double> y(static_cast<std::size_t>(kProfileConstituents), 0.0);
  rtvyfr(f.lap, p, y.data(), f.iw, f.rez);
  if (error_pending() || y[0] == kMissingReal) return kMissingReal;
  dgspyf(f.iph, f.ics, y.data(), f.rez);
  double value = kMissingReal;
  cnv2uf(f.lap, f.iph, e, y.data(), value, f.rez, f.p3);
  return error_pending() ? kMissingReal : value;
}

double x_at(const Flux& f, i64 p) { return loadr(f.iw[f.def + regrec::kGrid] + p, f.iw); }

// The gradient of u_j at point i by the one-sided or quadratic rules.
double gradient(const Flux& f, i64 j, i64 i) {
  // Fractions at 0.1 and 0.2 on points 2 apart give a slope of 0.05 at the first point. The region
  // needs at least two points.
  const auto u = [&](i64 p) { return u_at(f, j, p); };
  if (i == 1) {
    const double u1 = u(1), u2 = u(2);
    if (u1 == kMissingReal || u2 == kMissingReal) return kMissingReal;
    return (u2 - u1) / (x_at(f, 2) - x_at(f, 1));
  }
  const double um = u(i - 1), ui = u(i);
  if (um == kMissingReal || ui == kMissingReal) return kMissingReal;
  if (i == f.n) {
    // A flat last step would give zero, so the difference is taken over two intervals: 0.3, 0.2,
    // 0.2 at x = 0, 1, 2 gives (0.2 - 0.3) / 2 = -0.05.
    if (ui != um || i < 3) return (ui - um) / (x_at(f, i) - x_at(f, i - 1));
    const double u2 = u(i - 2);
    if (u2 == kMissingReal) return kMissingReal;
    return (ui - u2) / (x_at(f, i) - x_at(f, i - 2));
  }
  const double up = u(i + 1);
  if (up == kMissingReal) return kMissingReal;
  // The same flat last step seen from the point before it: the difference across both neighbours
  // replaces the quadratic.
  if (i == f.n - 1 && ui == up) return (up - um) / (x_at(f, i + 1) - x_at(f, i - 1));
  double a = 0.0, b = 0.0, c = 0.0, slope = 0.0;
  getqdr(x_at(f, i - 1), um, x_at(f, i), ui, x_at(f, i + 1), up, a, b, c, slope);
  return error_pending() ? kMissingReal : slope;
}

double molar_volume(const Flux& f) {
  const double t = RecordView<StoredTimeStep>(f.iw, f.lts)[sts::kTime];
  double tp[2] = {0.0, 0.0};
  gettp(tp, f.rez);
  const std::array<double, 3> tpt = {tp[0], tp[1], t};
  double vm = 0.0;
  dgtvol(f.iph, vm, tpt, f.rez);
  // A zero volume counts as missing, because the callers divide by it.
  return error_pending() || vm == 0.0 ? kMissingReal : vm;
}

i64 species_of(i64 e, Ws rez) {
  i64 s = 0;
  gtspcm(e, s, rez);
  return s;
}

// The flux of element k (not the vacancy) of kind `kind` at point i.
double element_flux(const Flux& f, i64 k, i64 kind, i64 i) {
  const i64 le = element_record(f.lap, k, f.iw);
  if (le <= 0) {
    st2err(1002, "CALFLX", "NO SUCH COMPONENT");
    return kMissingReal;
  }
  if (kind != kVolumeFixed && kind != kLatticeFixed) {
    st2err(1000, "CALFLX", "UNKNOWN FLUX TYPE");
    return kMissingReal;
  }
  const double vm = molar_volume(f);
  if (vm == kMissingReal) return kMissingReal;
  // At the region's ends the stored boundary flux is used, so neither a gradient nor a reference
  // element is needed there.
  if (kind == kVolumeFixed && (i == 1 || i == f.n)) {
    const RecordView<ElementRecord> r(f.iw, le);
    return (i == 1 ? double(r[elrec::kLowerFixedFlux]) : double(r[elrec::kUpperFixedFlux])) / vm;
  }
  const i64 vacancy = vacancy_element(f.rez);
  const std::vector<i64> elements = elements_of(f.lap, f.iw);
  const auto zero_volume = [&](i64 e) { return dczvep(e, f.iph, f.rez); };
  i64 j0 = kMissingInt;
  i64 volume_carrying = 0;
  for (i64 e : elements)
    if (e != vacancy && !zero_volume(e)) ++volume_carrying;
  for (i64 e : elements) {
    if (e == vacancy || e == k || zero_volume(e)) continue;
    j0 = e;
    break;
  }
  // With Fe the one element that occupies volume beside C, the search above finds no reference for
  // k = Fe. In the lattice-fixed frame Fe then refers to itself and the sum runs over C; in the
  // volume-fixed frame the error below is raised.
  if (kind == kLatticeFixed && !zero_volume(k) && volume_carrying == 1) j0 = k;
  if (j0 == kMissingInt) {
    st2err(1000, "CALFLX", "CANNOT SELECT A REF. COMPONENT");
    return kMissingReal;
  }
  double sum = 0.0;
  for (i64 j : elements) {
    if (j == vacancy || j == j0) continue;
    // Reading the neighbouring points leaves the constitution of the last one read in the
    // workspace, which is why the point itself is read again afterwards.
    const double g = gradient(f, j, i);
    if (g == kMissingReal) return kMissingReal;
    // The constitution at the point itself for the diffusivities.
    if (u_at(f, j, i) == kMissingReal) return kMissingReal;
    std::array<i64, indy::kWords> indy{};
    indy[indy::kPhase - 1] = f.iph;
    indy[indy::kSpecies - 1] = species_of(k, f.rez);
    indy[indy::kGradient - 1] = species_of(j, f.rez);
    indy[indy::kDependent - 1] = species_of(j0, f.rez);
    indy[indy::kSet - 1] = f.ics;
    double d = 0.0;
    if (kind == kVolumeFixed) {
      double lb = 0.0, tf = 0.0;
      dchem2(1, d, lb, tf, indy.data(), f.p3, f.rez, f.iw);
    } else {
      dintrd(d, indy.data(), f.p3, f.rez, f.iw);
    }
    if (error_pending()) return kMissingReal;
    // The minus sign makes the flux run down the gradient: g = -0.05 and d = 2 add 0.1.
    sum -= g * d;
  }
  return sum / vm;
}

}  // namespace

void calflx(i64 lts, i64 def, i64& lap, i64 i, i64 n, double& result, const i64* desc, Ws rez,
            Ws p3, Ws iw) {
  // Set first, so that the early returns below leave the marker as the result.
  result = kMissingReal;
  if (lap <= 0 || def <= 0) return;
  const i64 main = iw[dws::kMainRecord];
  const Flux f{lts,
               def,
               lap,
               n,
               iw[lap + phrec::kPhase],
               iw[lap + phrec::kSet] > 0 ? iw[lap + phrec::kSet] : 1,
               main > 0 && iw[main + mainrec::kSecondMatrix] == 1,
               rez,
               p3,
               iw};
  // Set before any value is read, since the routines called later share iw.
  if (main > 0) iw[main + mainrec::kCurrentPhase] = lap;
  const i64 k = desc[stvdesc::kComponent];
  if (k == kMissingInt) return;
  const i64 kind = desc[4];
  const bool velocity = k == kLatticeVelocityComponent;
  if (kind == kLatticeFixed && (velocity || k == vacancy_element(rez))) {
    // The vacancy flux balances the lattice-fixed fluxes of the others.
    if (!velocity && element_record(lap, k, iw) <= 0) {
      st2err(1002, "CALFLX", "NO SUCH COMPONENT");
      return;
    }
    double sum = 0.0;
    for (i64 e : elements_of(lap, iw)) {
      if (e == k || dczvep(e, f.iph, rez)) continue;
      const double j = element_flux(f, e, kind, i);
      // One missing flux makes the whole balance missing; a partial sum would look like a valid
      // result.
      if (j == kMissingReal) return;
      sum += j;
    }
    result = -sum;
    return;
  }
  result = element_flux(f, k, kind, i);
}

}  // namespace vn
