// Interface fluxes and velocity.
#include "diffusion/homogenization/interface_flux.hpp"

#include <cmath>
#include <vector>

#include "diffusion/data/time_functions.hpp"
#include "diffusion/homogenization/face_flux.hpp"
#include "diffusion/homogenization/homogenization_functions.hpp"
#include "diffusion/homogenization/interface_boundary_flux.hpp"
#include "diffusion/homogenization/interface_velocity.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

void say(std::string_view text) { logtofileandfirelogevent(output_unit(), list_directed({text})); }

// Phase weights of one side: the fraction, halved for a phase on both
// sides, normalised to sum 1; false for a zero sum.
bool side_weights(const InterfaceState& s, const i64* side, const i64* other, double* w) {
  // Fractions of 0.2 lower-only, 0.6 shared and 0.2 upper-only give the lower side 0.2 and 0.3,
  // normalised to 0.4 and 0.6.
  double sum = 0.0;
  for (i64 p = 0; p < s.nph; ++p) {
    w[p] = side[p] == 1 ? s.fractions[p] * (other[p] == 1 ? 0.5 : 1.0) : 0.0;
    sum += w[p];
  }
  // Written as a negation so that a NaN sum is rejected too.
  if (!(sum > 0.0)) return false;
  for (i64 p = 0; p < s.nph; ++p) w[p] /= sum;
  return true;
}

// Interstitial elements are skipped. Applied to the converted fluxes, it yields the net
// substitutional flow through a face.
double substitutional_sum(const InterfaceState& s, const double* j) {
  double sum = 0.0;
  for (i64 k = 0; k < s.n; ++k) {
    if (s.substitutional[k] == 1) sum += j[k];
  }
  return sum;
}

}  // namespace

// Works on the gathered state without touching the records. It finds the compositions at the two
// sides of the interface, the effective mobilities and the two face fluxes, solves for the
// velocity, and converts the fluxes with it. The output pointers must refer to n reals each. On an
// error some outputs may already have been written.
void mrxinterflux_proper(const InterfaceState& s, const InterfaceNeighbour& lower,
                         const InterfaceNeighbour& upper, InterfaceFluxResult& out, i64& error) {
  const i64 n = s.n, nph = s.nph;
  // Both areas are divisors in the net fluxes at the end.
  if (lower.area == 0.0 || upper.area == 0.0) {
    say("Surface area is zero");
    error = 1;
    return;
  }
  std::vector<double> scratch(static_cast<size_t>(2 * n));
  // Fills out.h with the fractions on the lower side of the interface and out.i with those on the
  // upper side; the later steps all build on them.
  mrxinterflux_ufint(n, nph, error, s.substitutional, lower.present, upper.present, out.h, out.i,
                     scratch.data(), scratch.data() + n, s.fractions, s.phase_x);
  if (error != 0) return;
  // Under paraequilibrium the substitutional fractions do not jump across the interface, so both
  // sides take the mean: 0.30 and 0.34 become 0.32. Interstitial fractions keep their separate
  // values.
  if (s.paraequilibrium == 1) {
    for (i64 k = 0; k < n; ++k) {
      if (s.substitutional[k] == 1) out.h[k] = out.i[k] = (out.h[k] + out.i[k]) / 2.0;
    }
  }

  std::vector<double> w_lo(static_cast<size_t>(nph)), w_up(static_cast<size_t>(nph));
  // Each side gets its own weights, because the phases present differ while the phase mobilities
  // are common to both.
  if (!side_weights(s, lower.present, upper.present, w_lo.data()) ||
      !side_weights(s, upper.present, lower.present, w_up.data())) {
    say("ERROR. PHASE FRACTION ZERO AT PHASE INTERFACE");
    error = 1;
    return;
  }
  const size_t un = static_cast<size_t>(n);
  std::vector<double> m_lo(un), m_up(un), q_lo(un), q_up(un);
  mrxeffmob(s.function, s.parameter, s.included, nph, n, error, w_lo.data(), s.phase_mobility,
            m_lo.data());
  if (error == 0) {
    mrxeffmob(s.function, s.parameter, s.included, nph, n, error, w_up.data(), s.phase_mobility,
              m_up.data());
  }
  // The heat terms are averaged with the same weights as the mobilities. In an isothermal run the
  // two arrays stay zero.
  if (error == 0 && s.thermal == 1) {
    mrxeffmob(s.function, s.parameter, s.included, nph, n, error, w_lo.data(), s.phase_heat,
              q_lo.data());
    if (error == 0) {
      mrxeffmob(s.function, s.parameter, s.included, nph, n, error, w_up.data(), s.phase_heat,
                q_up.data());
    }
  }
  if (error != 0) {
    error = 1;
    return;
  }
  // Zero substitutional mobility on the interface side of both faces goes with the equalised
  // fractions above. This has to precede the flux calls, which take these arrays.
  if (s.paraequilibrium == 1) {
    for (i64 k = 0; k < n; ++k) {
      if (s.substitutional[k] == 1) m_lo[k] = m_up[k] = 0.0;
    }
  }

  // From the lower volume into the interface, and from the interface into
  // the upper volume; the first side is the one above the face.
  mrxnfluxes2(n, nph, s.ideal, lower.correction, lower.immobile, 0, s.keep_frame, 0,
              s.substitutional, lower.distance, lower.area, lower.t_face, s.epsilon, 0.0, s.mu,
              m_lo.data(), out.h, lower.mu, lower.mobility, lower.u, out.lower_flux, s.thermal, s.t,
              lower.t_mid, s.dmu_dt, lower.dmu_dt, q_lo.data(), lower.heat, nullptr, nullptr);
  // Here the upper volume is the side above the face, so its data come first and the interface's
  // m_up and out.i second. In the call for the lower face the interface comes first.
  mrxnfluxes2(n, nph, s.ideal, upper.correction, upper.immobile, 0, s.keep_frame, 0,
              s.substitutional, upper.distance, upper.area, upper.t_face, s.epsilon, 0.0, upper.mu,
              upper.mobility, upper.u, s.mu, m_up.data(), out.i, out.upper_flux, s.thermal,
              upper.t_mid, s.t, upper.dmu_dt, s.dmu_dt, upper.heat, q_up.data(), nullptr, nullptr);

  // The adjustment comes after the ordinary flux and before the velocity, so the velocity is
  // solved from the fluxes that apply at the boundary.
  if (lower.at_boundary) {
    mrxinterflux_modflux(n, lower.boundary_kind, error, true, lower.immobile, s.substitutional,
                         lower.active, lower.area, lower.distance, lower.boundary_distance,
                         lower.recorded, out.lower_flux, s.mu, lower.mu, m_lo.data(),
                         lower.mobility, out.h, lower.u, out.lower_copy);
    if (error != 0) return;
  }
  if (upper.at_boundary) {
    mrxinterflux_modflux(n, upper.boundary_kind, error, false, upper.immobile, s.substitutional,
                         upper.active, upper.area, upper.distance, upper.boundary_distance,
                         upper.recorded, out.upper_flux, s.mu, upper.mu, m_up.data(),
                         upper.mobility, out.i, upper.u, out.upper_copy);
    if (error != 0) return;
  }

  const double* sv = lower.u;
  const double* uv = upper.u;
  double v = 0.0;
  if (n == 2) {
    // With two elements, one balance is enough. Flags {1, 0} select index 1, the interstitial
    // element; {1, 1} and {0, 1} select index 0.
    const i64 e = s.substitutional[0] == 1 && s.substitutional[1] != 1 ? 1 : 0;
    mrxinterflux_velbin(v, out.lower_flux[e], out.upper_flux[e], sv[e], out.h[e], uv[e], out.i[e],
                        error);
    if (error != 0) return;
  } else {
    // Despite the function names, d is the dividend and num the divisor in the velocity below.
    const double d = mrxinterflux_velden(nph, n, lower.present, upper.present, out.lower_flux,
                                         out.upper_flux, s.weights);
    // The sign of d decides which compositions enter: the interface's lower side with the upper
    // volume when it is positive, otherwise the lower volume with the interface's upper side.
    const double num =
        d > 0.0 ? mrxinterflux_velnum(nph, n, lower.present, upper.present, out.h, uv, s.weights)
                : mrxinterflux_velnum(nph, n, lower.present, upper.present, sv, out.i, s.weights);
    // Tested before the division.
    if (num == 0.0) {
      say("ERROR. INTERFACIAL VELOCITY IS INFINITY");
      error = 1;
      return;
    }
    v = d / num;
  }
  // Both fluxes are converted in place with the finished velocity, so code above this point sees
  // them unconverted and the net values below see them converted. The sign of v picks the
  // composition carried along at each face.
  mrxinterflux_vol2int(n, out.lower_flux, v > 0.0 ? out.h : sv, v, lower.area);
  mrxinterflux_vol2int(n, out.upper_flux, v > 0.0 ? uv : out.i, v, upper.area);
  out.velocity = v;
  out.lower_net = substitutional_sum(s, out.lower_flux) / lower.area;
  out.upper_net = substitutional_sum(s, out.upper_flux) / upper.area;
}

}  // namespace vn

namespace vn {

namespace {

// Arrays of one side read from the records, kept alive for the call.
struct SideArrays {
  std::vector<double> mu, mobility, u, dmu, heat, recorded;
};

}  // namespace

// Collects one interface volume and its two neighbours from the records, runs mrxinterflux_proper
// on them, and writes the side compositions back. The flux arrays are filled directly by that
// call, so they may be partly written when error is set; lower_net and upper_net change on success
// alone.
void mrxinterflux(i64 settings, i64 cell, i64 interface, i64& error, Ws iw, Ws /*rova3*/,
                  Ws /*rez*/, Ws /*companion*/, double* lower_flux, double* upper_flux,
                  double* lower_copy, double* upper_copy, double& lower_net, double& upper_net,
                  double* /*work*/) {
  RecordView<HomRootRecord> root(iw, settings);
  RecordView<HomSystemRecord> system(iw, root[hroot::kSystemRecord]);
  RecordView<HomGridSettings> integration(iw, root[hroot::kGridSettings]);
  RecordView<HomFunctionRecord> function(iw, root[hroot::kFunctionRecord]);
  RecordView<HomVolumeRecord> rec(iw, interface);
  const i64 n = system[hsys::kElements];
  const i64 nph = system[hsys::kPairs];
  const i64 geometry = RecordView<HomCellRecord>(iw, cell)[hcell::kGeometry];
  const i64 grid = RecordView<HomCellGeometryRecord>(iw, geometry)[hcellgeom::kGrid];
  RecordView<HomCellGridRecord> g(iw, grid);

  const i64 lower_volume = rec[hvol::kPrevious];
  const i64 upper_volume = rec[hvol::kNext];
  // Both the distances and the side data need a real volume on each side.
  if (lower_volume <= 0 || upper_volume <= 0) {
    say("ERROR. INTERFACE RECORD WITHOUT A VOLUME ON EACH SIDE");
    error = 1;
    return;
  }
  RecordView<HomVolumeRecord> lo_vol(iw, lower_volume), up_vol(iw, upper_volume);
  const i64 lower_region = hom_grid_subregion(iw, grid, lo_vol[hvol::kRegion]);
  const i64 upper_region = hom_grid_subregion(iw, grid, up_vol[hvol::kRegion]);
  // The faces of the interface record: the one that names the lower volume
  // and the one that names the upper volume.
  i64 lower_face = 0, upper_face = 0;
  const i64 faces = rec[hvol::kFaces];
  // Empty slots are skipped. A face is assigned by the neighbour it names, whichever side of the
  // face that neighbour is on, so the order of the slots does not matter.
  for (i64 f = 0; f < rec[hvol::kSlots] && faces > 0; ++f) {
    const i64 face = iw[faces + f];
    if (face <= 0) continue;
    RecordView<HomFaceRecord> fv(iw, face);
    if (fv[hface::kLower] == lower_volume || fv[hface::kUpper] == lower_volume) {
      lower_face = face;
    } else if (fv[hface::kLower] == upper_volume || fv[hface::kUpper] == upper_volume) {
      upper_face = face;
    }
  }
  if (lower_region <= 0 || upper_region <= 0 || lower_face <= 0 || upper_face <= 0) {
    say("ERROR. INTERFACE RECORD WITHOUT REGIONS AND FACES ON BOTH SIDES");
    error = 1;
    return;
  }
  RecordView<HomSubregionRecord> lo_reg(iw, lower_region), up_reg(iw, upper_region);
  const double z_lo = hom_surface_position(iw, lower_face);
  const double z_up = hom_surface_position(iw, upper_face);
  const double theta = lo_reg[hsubregion::kUpperShare];
  // The interface lies inside its volume, at the share theta of the way between the two faces:
  // faces at 2 and 3 with theta = 0.4 give 2.4.
  const double z_i = z_lo + (z_up - z_lo) * theta;
  const double m_lo = lo_vol[hvol::kMidpoint];
  const double m_up = up_vol[hvol::kMidpoint];
  // The distances below are reciprocals of these differences, so a coincidence would divide by
  // zero. No message is written in this case.
  if (z_i == m_lo || z_i == m_up) {
    error = 1;
    return;
  }

  const bool thermal = root[hroot::kNonIsothermal] == 1;
  const double time = RecordView<HomCellSetRecord>(iw, root[hroot::kCellSet])[hcellset::kTime];
  i64 terr = 0;
  // An isothermal run evaluates the temperature once, at the interface, and uses it for the faces
  // and midpoints too.
  const double t_i = dctemp(time, z_i, terr, iw);
  const double t_mlo = thermal ? dctemp(time, m_lo, terr, iw) : t_i;
  const double t_zlo = thermal ? dctemp(time, z_lo, terr, iw) : t_i;
  const double t_zup = thermal ? dctemp(time, z_up, terr, iw) : t_i;
  const double t_mup = thermal ? dctemp(time, m_up, terr, iw) : t_i;

  // Length of the arrays that hold one value per element and phase.
  const i64 on = n * nph;
  const std::vector<double> mu_i = hom_load_reals(iw, rec[hvol::kPotentials], n);
  const std::vector<double> weights = hom_load_reals(iw, rec[hvol::kInterfaceData], on);
  const std::vector<double> phase_x = hom_load_reals(iw, rec[hvol::kInterfacePhaseX], on);
  const std::vector<double> fractions = hom_load_reals(iw, rec[hvol::kInterfaceFractions], nph);
  const std::vector<double> phase_mob = hom_load_reals(iw, rec[hvol::kInterfaceMobilities], on);
  std::vector<double> dmu_i, heat_i;
  if (thermal) {
    dmu_i = hom_load_reals(iw, rec[hvol::kPotentialSlopes], n);
    heat_i = hom_load_reals(iw, rec[hvol::kInterfaceHeats], on);
  }

  // The state holds bare pointers into the vectors above and into the workspace, so those vectors
  // must stay unchanged in size until the call is over.
  InterfaceState s;
  s.n = n;
  s.nph = nph;
  s.substitutional = iw.at(system[hsys::kSubstitutional]);
  s.mu = mu_i.data();
  s.weights = weights.data();
  s.phase_x = phase_x.data();
  s.fractions = fractions.data();
  s.phase_mobility = phase_mob.data();
  // The slope and heat vectors are empty in an isothermal run; the pointers are null and thermal
  // is 0.
  s.dmu_dt = thermal ? dmu_i.data() : nullptr;
  s.phase_heat = thermal ? heat_i.data() : nullptr;
  s.t = t_i;
  s.thermal = thermal ? 1 : 0;
  s.paraequilibrium = root[hroot::kParaequilibrium];
  s.function = function[hfunc::kFunction];
  s.parameter = function[hfunc::kMatrixPhase];
  s.included = function.words_from(hfunc::kMobilityFlags);
  s.ideal = integration[hgrid::kIdealFlux];
  s.epsilon = integration[hgrid::kIdealFraction];
  s.keep_frame = system[hsys::kLatticeFixed];

  // Declared outside the lambda because the returned neighbours point into these vectors.
  SideArrays lo_a, up_a;
  // Builds one neighbour from its volume, subregion and face. The same code serves both sides,
  // with the geometry passed in by the caller.
  auto side = [&](RecordView<HomVolumeRecord>& vol, RecordView<HomSubregionRecord>& reg,
                  SideArrays& a, i64 face, double distance, double t_face, double t_mid) {
    a.mu = hom_load_reals(iw, vol[hvol::kPotentials], n);
    a.mobility = hom_load_reals(iw, vol[hvol::kMobilities], n);
    a.u = hom_load_reals(iw, vol[hvol::kUFractions], n);
    InterfaceNeighbour nb;
    nb.mu = a.mu.data();
    nb.mobility = a.mobility.data();
    nb.u = a.u.data();
    if (thermal) {
      a.dmu = hom_load_reals(iw, vol[hvol::kPotentialSlopes], n);
      a.heat = hom_load_reals(iw, vol[hvol::kTransportHeats], n);
      nb.dmu_dt = a.dmu.data();
      nb.heat = a.heat.data();
    }
    nb.area = RecordView<HomFaceRecord>(iw, face)[hface::kFactorB];
    nb.distance = distance;
    nb.t_face = t_face;
    nb.t_mid = t_mid;
    nb.correction = reg[hsubregion::kPotentialCorrection];
    nb.immobile = iw.at(reg[hsubregion::kElementClasses]);
    nb.present = iw.at(reg[hsubregion::kPhasesPresent]);
    return nb;
  };
  // distance carries a reciprocal: an interface at 2.4 and a midpoint at 1.9 give 2.
  InterfaceNeighbour lower =
      side(lo_vol, lo_reg, lo_a, lower_face, 1.0 / std::fabs(z_i - m_lo), t_zlo, t_mlo);
  InterfaceNeighbour upper =
      side(up_vol, up_reg, up_a, upper_face, 1.0 / std::fabs(m_up - z_i), t_zup, t_mup);

  // A region with potential correction at a cell boundary takes its side
  // flux from that boundary's condition.
  if (lower.correction == 1 && g[hcellgrid::kFirstSubregion] == lower_region &&
      g[hcellgrid::kLowerBoundaryKind] != 5) {
    // The lower boundary lies at the cell's starting coordinate. boundary_distance is a reciprocal
    // as well, measured from the interface and not from the midpoint.
    const double z_c = RecordView<HomCellGeometryRecord>(iw, geometry)[hcellgeom::kCoordinate];
    lower.at_boundary = true;
    lower.boundary_kind = g[hcellgrid::kLowerBoundaryKind];
    lower.active = iw.at(g[hcellgrid::kLowerActivityFlags]);
    lo_a.recorded = hom_load_reals(iw, g[hcellgrid::kLowerBoundaryValues], n);
    lower.recorded = lo_a.recorded.data();
    lower.boundary_distance = 1.0 / std::fabs(z_i - z_c);
  }
  // The upper side qualifies when no subregion follows it, where the lower side is compared with
  // the first subregion.
  if (upper.correction == 1 && up_reg[hsubregion::kNext] == 0 &&
      g[hcellgrid::kUpperBoundaryKind] != 5) {
    // The upper end has no coordinate of its own at hand, so the chain of grid points is walked
    // and the last one's position kept.
    double z_end = 0.0;
    for (const i64 p : chain<HomGridPointRecord>(iw, g[hcellgrid::kFirstGridPoint])) {
      z_end = RecordView<HomGridPointRecord>(iw, p)[hgridpt::kCoordinate];
    }
    upper.at_boundary = true;
    upper.boundary_kind = g[hcellgrid::kUpperBoundaryKind];
    upper.active = iw.at(g[hcellgrid::kUpperActivityFlags]);
    up_a.recorded = hom_load_reals(iw, g[hcellgrid::kUpperBoundaryValues], n);
    upper.recorded = up_a.recorded.data();
    upper.boundary_distance = 1.0 / std::fabs(z_end - z_i);
  }

  // One block for both sides, lower first, so that it can be stored in a single copy below.
  // mrxgridupdate_hotfix2 reads the record in this same order.
  std::vector<double> hi(static_cast<size_t>(2 * n));
  InterfaceFluxResult out;
  out.lower_flux = lower_flux;
  out.upper_flux = upper_flux;
  out.h = hi.data();
  out.i = hi.data() + n;
  out.lower_copy = lower_copy;
  out.upper_copy = upper_copy;
  mrxinterflux_proper(s, lower, upper, out, error);
  if (error != 0) return;
  // The compositions are stored after a successful call, if the record has room assigned for them;
  // a failure leaves the earlier ones in place.
  if (rec[hvol::kInterfaceUFractions] > 0)
    storrn(2 * n, iw.at(rec[hvol::kInterfaceUFractions]), hi.data());
  lower_net = out.lower_net;
  upper_net = out.upper_net;
}

}  // namespace vn
