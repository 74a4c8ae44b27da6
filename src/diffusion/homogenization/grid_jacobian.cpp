// Finite-difference Jacobians of a cell's grid system and of the coupled
// system of several cells.
#include "diffusion/homogenization/grid_jacobian.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "diffusion/data/time_functions.hpp"
#include "diffusion/homogenization/amount_limits.hpp"
#include "diffusion/homogenization/boundary_flux.hpp"
#include "diffusion/homogenization/face_flux.hpp"
#include "diffusion/homogenization/flux_evaluation.hpp"
#include "diffusion/homogenization/grid_point_cache.hpp"
#include "diffusion/homogenization/grid_point_properties.hpp"
#include "diffusion/homogenization/interface_flux.hpp"
#include "diffusion/homogenization/jacobian_columns.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

using Vec = std::vector<double>;

void say(std::string_view text) { logtofileandfirelogevent(output_unit(), list_directed({text})); }

// The words of a volume that a column overwrites, kept to be put back; of
// an interface record also its interface data.
struct SavedVolume {
  // Arrays that save skips, such as the thermal pair in an isothermal run or the interface data of
  // an ordinary volume, stay empty. That is why restore needs no flag for them: an empty vector
  // holds no words to put back.
  Vec x, mu, mobility, slopes, heats;
  Vec interface_data, phase_x, fractions, phase_mobility, phase_heats;
  void save(Ws iw, i64 volume, i64 n, i64 nph, bool thermal) {
    RecordView<HomVolumeRecord> v(iw, volume);
    x = hom_load_reals(iw, v[hvol::kMoleFractions], n);
    mu = hom_load_reals(iw, v[hvol::kPotentials], n);
    mobility = hom_load_reals(iw, v[hvol::kMobilities], n);
    if (thermal) {
      slopes = hom_load_reals(iw, v[hvol::kPotentialSlopes], n);
      heats = hom_load_reals(iw, v[hvol::kTransportHeats], n);
    }
    if (v[hvol::kRegion] < 0) {
      // The length grows with the square of the element count: three elements and two phases make
      // 2 * (3 * 3 + 1) = 20 reals here, against 3 * 2 = 6 for each n * nph array below.
      interface_data = hom_load_reals(iw, v[hvol::kInterfaceData], nph * (n * n + 1));
      phase_x = hom_load_reals(iw, v[hvol::kInterfacePhaseX], n * nph);
      fractions = hom_load_reals(iw, v[hvol::kInterfaceFractions], nph);
      phase_mobility = hom_load_reals(iw, v[hvol::kInterfaceMobilities], n * nph);
      if (thermal) phase_heats = hom_load_reals(iw, v[hvol::kInterfaceHeats], n * nph);
    }
  }
  // Must run before another volume is perturbed, because the fluxes of later columns read this
  // volume's stored potentials, mobilities and fractions as those of a neighbour. The copies are
  // not used up, so one save serves the restores of all nel columns.
  void restore(Ws iw, i64 volume, i64 n, const i64* substitutional) const {
    RecordView<HomVolumeRecord> v(iw, volume);
    hom_store_reals(iw, v[hvol::kMoleFractions], x);
    hom_store_reals(iw, v[hvol::kPotentials], mu);
    hom_store_reals(iw, v[hvol::kMobilities], mobility);
    hom_store_reals(iw, v[hvol::kPotentialSlopes], slopes);
    hom_store_reals(iw, v[hvol::kTransportHeats], heats);
    hom_store_reals(iw, v[hvol::kInterfaceData], interface_data);
    hom_store_reals(iw, v[hvol::kInterfacePhaseX], phase_x);
    hom_store_reals(iw, v[hvol::kInterfaceFractions], fractions);
    hom_store_reals(iw, v[hvol::kInterfaceMobilities], phase_mobility);
    hom_store_reals(iw, v[hvol::kInterfaceHeats], phase_heats);
    // u-fractions of the restored mole fractions (the same ratios as of
    // the amounts they came from).
    Vec u(static_cast<std::size_t>(n));
    mrxnn2u(1, n, x.data(), u.data(), substitutional);
    hom_store_reals(iw, v[hvol::kUFractions], u);
  }
};

// What one evaluation needs of the run's records.
struct JacobianContext {
  Ws iw, rova3, scratch, rez;
  i64 settings = 0, cell = 0, grid = 0, n = 0, nph = 0, boundary = 0;
  double dt = 0.0, damping = 0.0, growth = 0.0, time = 0.0;
  double theta = 0.0, tolerance = 0.0, perturbation = 0.0;
  bool cache = false, thermal = false;
  // This pointer and the two u-fraction bounds below refer to words inside iw. The context does
  // not own them, and they hold only as long as the workspace stays where it is.
  const i64* substitutional = nullptr;
  i64 skip_ratio = 0;
  double ratio_limit = 0.0;
  const double* u_lo = nullptr;
  const double* u_hi = nullptr;
  Vec work;  // property and boundary-flux work
};

// The callers treat the two failures differently: kUncorrectable from the directional rule is
// tried again with the other rule, while kNotFinite ends the evaluation at once.
enum class Perturbed { kOk, kNotFinite, kUncorrectable };

// The perturbed change dn_out of element k of `volume`, corrected; error is
// set when the perturbation is not finite or the correction fails.
Perturbed perturb(JacobianContext& c, i64 volume, i64 k, bool directional, Vec& dn_out, i64& error) {
  // The records are only read here; the result goes to dn_out and the failure code to error. A
  // caller can therefore ask again with the other rule without undoing anything.
  RecordView<HomVolumeRecord> v(c.iw, volume);
  const Vec dn = hom_load_reals(c.iw, v[hvol::kIterate], c.n);
  const Vec gain = hom_load_reals(c.iw, v[hvol::kFluxSum], c.n);
  const Vec moles = hom_load_reals(c.iw, v[hvol::kMoles], c.n);
  const double total = v[hvol::kTotalMoles] * c.tolerance;
  dn_out.assign(static_cast<std::size_t>(c.n), 0.0);
  i64 err = 0;
  mrxnjakob3_2(c.n, k, dn_out.data(), dn.data(), gain.data(), moles.data(), total, c.perturbation,
               directional, err);
  if (err != 0) {
    error = err;
    return Perturbed::kNotFinite;
  }
  // The correction treats a single volume and works on dn_out in place, so the change of element k
  // that comes back can differ from the raw perturbation. Callers therefore divide by the
  // difference they find in dn_out, not by a nominal step. u and corrected are outputs that nobody
  // reads.
  Vec u(static_cast<std::size_t>(c.n)), corrected(1);
  mrxncorrdn(c.n, 1, err, c.skip_ratio, c.substitutional, c.ratio_limit, c.damping, c.growth,
             moles.data(), dn.data(), dn_out.data(), u.data(), corrected.data(), c.u_lo, c.u_hi);
  if (err != 0) {
    error = err;
    return Perturbed::kUncorrectable;
  }
  return Perturbed::kOk;
}

// Writes the mole fractions (and u-fractions) of N + dn into the volume.
void set_state(JacobianContext& c, i64 volume, const Vec& dn, bool with_u) {
  RecordView<HomVolumeRecord> v(c.iw, volume);
  // Starts from the stored amounts, not from the fractions now in the volume, so a second call for
  // a retried perturbation replaces the first one instead of adding to it.
  Vec amounts = hom_load_reals(c.iw, v[hvol::kMoles], c.n);
  for (std::size_t i = 0; i < amounts.size(); ++i) amounts[i] += dn[i];
  Vec x(amounts.size()), u(amounts.size());
  mrxnn2x(1, c.n, amounts.data(), x.data());
  hom_store_reals(c.iw, v[hvol::kMoleFractions], x);
  if (with_u) {
    mrxnn2u(1, c.n, amounts.data(), u.data(), c.substitutional);
    hom_store_reals(c.iw, v[hvol::kUFractions], u);
  }
}

// Evaluates the volume from the state stored in it, so set_state has to come first. Only the error
// code is passed on; the status is dropped. With the cache switches on, the same call serves the
// gathering and the replay passes of mrxnjakob3.
i64 properties(JacobianContext& c, i64 volume) {
  i64 error = 0, status = 0;
  mrxismurmob(error, status, c.work.data(), c.settings, c.cell, volume, c.rova3, c.scratch, c.rez,
              c.iw);
  return error;
}

// The flux through the internal face between two volumes of a region, from
// their stored states.
i64 face_flux(JacobianContext& c, i64 face, Vec& j) {
  RecordView<HomRootRecord> root(c.iw, c.settings);
  RecordView<HomSystemRecord> system(c.iw, root[hroot::kSystemRecord]);
  RecordView<HomGridSettings> integration(c.iw, root[hroot::kGridSettings]);
  RecordView<HomFaceRecord> fv(c.iw, face);
  const i64 upper = fv[hface::kUpper], lower = fv[hface::kLower];
  RecordView<HomVolumeRecord> a(c.iw, upper), b(c.iw, lower);
  // The region is taken from the upper volume alone, which is enough because both sides of an
  // internal face lie in one region. Faces next to an interface record must go through
  // interface_fluxes instead.
  const i64 region = hom_grid_subregion(c.iw, c.grid, a[hvol::kRegion]);
  if (region <= 0) return 1;
  RecordView<HomSubregionRecord> reg(c.iw, region);
  const i64 n = c.n;
  const Vec mu1 = hom_load_reals(c.iw, a[hvol::kPotentials], n),
            m1 = hom_load_reals(c.iw, a[hvol::kMobilities], n),
            u1 = hom_load_reals(c.iw, a[hvol::kUFractions], n);
  const Vec mu2 = hom_load_reals(c.iw, b[hvol::kPotentials], n),
            m2 = hom_load_reals(c.iw, b[hvol::kMobilities], n),
            u2 = hom_load_reals(c.iw, b[hvol::kUFractions], n);
  Vec s1, s2, q1, q2, d1, d2;
  // In an isothermal run the face and both volumes share the system temperature. Otherwise the
  // face takes the temperature at its own position and each volume that at its midpoint, all at
  // the step's time.
  double t = system[hsys::kTemperature], t1 = t, t2 = t;
  if (c.thermal) {
    i64 ierr = 0;
    t = dctemp(c.time, hom_surface_position(c.iw, face), ierr, c.iw);
    t1 = dctemp(c.time, a[hvol::kMidpoint], ierr, c.iw);
    t2 = dctemp(c.time, b[hvol::kMidpoint], ierr, c.iw);
    if (ierr != 0) return 1;
    s1 = hom_load_reals(c.iw, a[hvol::kPotentialSlopes], n);
    s2 = hom_load_reals(c.iw, b[hvol::kPotentialSlopes], n);
    q1 = hom_load_reals(c.iw, a[hvol::kTransportHeats], n);
    q2 = hom_load_reals(c.iw, b[hvol::kTransportHeats], n);
  }
  const i64 weighting = integration[hgrid::kAmendMobilities];
  const bool phase_data = hldevmodecommon.on == kTrue && weighting == 1;
  if (phase_data) {
    // Two reals per phase, one more, and n per phase: three elements and two phases give 2 * 2 + 1
    // + 3 * 2 = 11 reals per volume.
    const i64 words = 2 * c.nph + 1 + n * c.nph;
    d1 = hom_load_reals(c.iw, a[hvol::kPhaseData], words);
    d2 = hom_load_reals(c.iw, b[hvol::kPhaseData], words);
  }
  // data() of an empty vector need not be null, so arrays that were not loaded are turned into an
  // explicit null pointer.
  const auto or_null = [](const Vec& v) { return v.empty() ? nullptr : v.data(); };
  j.assign(static_cast<std::size_t>(n), 0.0);
  mrxnfluxes2(n, c.nph, integration[hgrid::kIdealFlux], reg[hsubregion::kPotentialCorrection],
              c.iw.at(reg[hsubregion::kElementClasses]), 0, system[hsys::kLatticeFixed], weighting,
              c.substitutional, fv[hface::kFactorA], fv[hface::kFactorB], t,
              integration[hgrid::kIdealFraction], 0.0, mu1.data(), m1.data(), u1.data(),
              mu2.data(), m2.data(), u2.data(), j.data(), c.thermal ? 1 : 0, t1, t2, or_null(s1),
              or_null(s2), or_null(q1), or_null(q2), or_null(d1), or_null(d2));
  return 0;
}

// The amount moved through `face` over the step with the new flux j, minus
// the base amount: the change of the upper volume's gain (the lower
// volume's changes by the opposite).
Vec amount_change(JacobianContext& c, i64 face, const Vec& j) {
  RecordView<HomFaceRecord> fv(c.iw, face);
  const Vec old_flux = hom_load_reals(c.iw, fv[hface::kFluxStart], c.n);
  const Vec base = hom_load_reals(c.iw, fv[hface::kBaseAmount], c.n);
  Vec moved(static_cast<std::size_t>(c.n));
  // The base amount was formed by this same function from the same start flux, theta and dt, with
  // the stored new flux in place of j. A flux equal to the stored one therefore gives a change of
  // zero. The base amounts must be in place before the first column is evaluated.
  mrxnjakob3_3(c.n, moved.data(), c.theta, c.dt, old_flux.data(), j.data());
  for (std::size_t i = 0; i < moved.size(); ++i) moved[i] -= base[i];
  return moved;
}

// The fluxes through the two faces of interface record `interface` in the
// current states, and the boundary copies of its sides (NaN when the
// evaluation gave none).
struct InterfaceFluxes {
  // The face numbers are kept with the fluxes because the caller needs both: the flux gives the
  // amount, and the face record tells which volumes gain and lose it.
  i64 lower_face = 0, upper_face = 0;
  Vec lower, upper, lower_copy, upper_copy;
};

// Finds the two faces by matching their end volumes with the record's previous and next volumes,
// so the order of the slots does not matter. Returns 1 if either face is missing. The evaluation
// uses the states stored at the time of the call, so a perturbed volume must have its properties
// updated first.
i64 interface_fluxes(JacobianContext& c, i64 interface, InterfaceFluxes& f) {
  RecordView<HomVolumeRecord> rec(c.iw, interface);
  f.lower_face = f.upper_face = 0;
  for (i64 s = 0; s < rec[hvol::kSlots]; ++s) {
    const i64 face = c.iw[rec[hvol::kFaces] + s];
    RecordView<HomFaceRecord> fv(c.iw, face);
    const auto names = [&](i64 v) { return fv[hface::kUpper] == v || fv[hface::kLower] == v; };
    if (names(rec[hvol::kPrevious])) f.lower_face = face;
    if (names(rec[hvol::kNext])) f.upper_face = face;
  }
  if (f.lower_face <= 0 || f.upper_face <= 0) return 1;
  const auto n = static_cast<std::size_t>(c.n);
  // NaN marks a copy that the evaluation did not fill. source_changes looks for it in the first
  // element and then leaves that side out, where a zero would pass for a real boundary value.
  const double unset = std::numeric_limits<double>::quiet_NaN();
  f.lower.assign(n, 0.0);
  f.upper.assign(n, 0.0);
  f.lower_copy.assign(n, unset);
  f.upper_copy.assign(n, unset);
  // The call demands these two net values, but the Jacobian has no use for them.
  double net_lower = 0.0, net_upper = 0.0;
  i64 error = 0;
  mrxinterflux(c.settings, c.cell, interface, error, c.iw, c.rova3, c.rez, c.scratch,
               f.lower.data(), f.upper.data(), f.lower_copy.data(), f.upper_copy.data(),
               net_lower, net_upper, c.work.data());
  return error;
}

// The changes of the volumes' gains in a perturbed state, accumulated from 0.
class GainChanges {
 public:
  explicit GainChanges(i64 n) : n_(n) {}
  // A volume not met before gets an entry of zeros, so asking for an unaffected volume still
  // yields nel values to write. A new entry can move the vector's storage: do not keep a returned
  // reference across a call for another volume.
  Vec& of(i64 volume) {
    for (auto& [v, d] : changes_)
      if (v == volume) return d;
    changes_.emplace_back(volume, Vec(static_cast<std::size_t>(n_), 0.0));
    return changes_.back().second;
  }
  // The face's change of amount d moves into its upper volume and out of
  // its lower one.
  void through(Ws iw, i64 face, const Vec& d) {
    RecordView<HomFaceRecord> fv(iw, face);
    for (i64 i = 0; i < n_; ++i) {
      const auto at = static_cast<std::size_t>(i);
      // Sides that are not positive are no volumes and are skipped. If an interface record is the
      // upper side of one face with change 0.05 and the lower side of another with 0.02, its gain
      // changes by 0.05 - 0.02 = 0.03.
      if (fv[hface::kUpper] > 0) of(fv[hface::kUpper])[at] += d[at];
      if (fv[hface::kLower] > 0) of(fv[hface::kLower])[at] -= d[at];
    }
  }

 private:
  i64 n_;
  std::vector<std::pair<i64, Vec>> changes_;
};

// The change of the boundary source terms of the cell when the interface
// between volumes lower and upper gave new boundary copies: the lower
// boundary's term enters the gain of `lower`, the upper one's that of
// `upper`; only where the copy of that side is new (own true).
void source_changes(JacobianContext& c, i64 lower, i64 upper, const InterfaceFluxes& f,
                    bool lower_own, bool upper_own, GainChanges& changes) {
  RecordView<HomCellGridRecord> g(c.iw, c.grid);
  const i64 q =
      hom_grid_subregion(c.iw, c.grid, RecordView<HomVolumeRecord>(c.iw, lower)[hvol::kRegion]);
  if (q <= 0) return;
  // q is the subregion below the interface and r the one above it. Zero here means there is none
  // above.
  const i64 r = RecordView<HomSubregionRecord>(c.iw, q)[hsubregion::kNext];
  const Vec zero(static_cast<std::size_t>(c.n), 0.0);
  const auto term = [&](i64 region, bool lower_side, const Vec& copy, i64 volume) {
    RecordView<HomSubregionRecord> reg(c.iw, region);
    const i64 kind = g[lower_side ? hcellgrid::kLowerBoundaryKind : hcellgrid::kUpperBoundaryKind];
    // A side contributes only if its subregion uses the potential correction and its boundary is
    // not closed.
    if (reg[hsubregion::kPotentialCorrection] != 1 || kind == hombc::kClosed) return;
    if (copy.empty() || std::isnan(copy[0])) return;
    const Vec stored = hom_load_reals(
        c.iw, g[lower_side ? hcellgrid::kLowerExchangeNew : hcellgrid::kUpperExchangeNew], c.n);
    Vec difference(static_cast<std::size_t>(c.n)), delta(static_cast<std::size_t>(c.n), 0.0);
    // Passing the difference as the new exchange and zeros as the old one makes delta the change
    // of the source term alone. The part from the start of the step is the same in both states and
    // must not enter the column.
    for (std::size_t i = 0; i < difference.size(); ++i) difference[i] = copy[i] - stored[i];
    mrxsourceflux(lower_side, c.n, kind, c.iw.at(reg[hsubregion::kElementClasses]),
                  c.iw.at(g[lower_side ? hcellgrid::kLowerActivityFlags
                                       : hcellgrid::kUpperActivityFlags]),
                  c.dt, c.theta, delta.data(), zero.data(), difference.data());
    Vec& gain = changes.of(volume);
    for (std::size_t i = 0; i < delta.size(); ++i) gain[i] += delta[i];
  };
  // A new copy matters only where the subregion reaches the end of the cell: q must be the first
  // subregion for the lower boundary, and r the last one, with no successor, for the upper.
  // Between inner subregions neither term is added.
  if (lower_own && q == g[hcellgrid::kFirstSubregion]) term(q, true, f.lower_copy, lower);
  if (upper_own && r > 0 && RecordView<HomSubregionRecord>(c.iw, r)[hsubregion::kNext] == 0)
    term(r, false, f.upper_copy, upper);
}

// Gathers the run's settings once per cell, so that the helpers above need only the context and a
// volume or face number. The settings are copied, so a later change of their words in iw does not
// reach a context already built.
JacobianContext context(i64 nel, i64 nph, i64 settings, i64 cell, i64 boundary, Ws rova3,
                        Ws scratch, Ws rez, Ws iw, double dt, double damping, double growth,
                        double time) {
  JacobianContext c;
  c.iw = iw;
  c.rova3 = rova3;
  c.scratch = scratch;
  c.rez = rez;
  c.settings = settings;
  c.cell = cell;
  c.n = nel;
  c.nph = nph;
  c.boundary = boundary;
  c.dt = dt;
  c.damping = damping;
  c.growth = growth;
  c.time = time;
  RecordView<HomRootRecord> root(iw, settings);
  RecordView<HomSystemRecord> system(iw, root[hroot::kSystemRecord]);
  RecordView<HomGridSettings> integration(iw, root[hroot::kGridSettings]);
  c.theta = integration[hgrid::kTheta];
  c.tolerance = integration[hgrid::kRelativeTolerance];
  c.perturbation = integration[hgrid::kPerturbation];
  c.cache = integration[hgrid::kCacheInUse] == 1;
  c.thermal = root[hroot::kNonIsothermal] == 1;
  c.substitutional = iw.at(system[hsys::kSubstitutional]);
  c.skip_ratio = system[hsys::kSkipRatioLimit];
  c.ratio_limit = system[hsys::kRatioLimit];
  c.u_lo = reinterpret_cast<const double*>(iw.at(system[hsys::kLowerUBounds]));
  c.u_hi = reinterpret_cast<const double*>(iw.at(system[hsys::kUpperUBounds]));
  // Room for both the property and the boundary-flux work: three elements and two phases give 11 *
  // 3 * 2 + 16 + 64 = 146 reals. The maximum keeps the first term from vanishing when there are no
  // phases.
  c.work.assign(static_cast<std::size_t>((nel + 8) * nel * std::max<i64>(nph, 1) + 8 * nph + 64),
                0.0);
  c.grid = hom_cell_grid(iw, cell);
  return c;
}

}  // namespace

// Builds the matrix column by column: perturb one element of one volume, update its properties,
// and turn the changed fluxes into changed gains of the volumes concerned. With the cache in use,
// a first pass collects all perturbed states and computes them together, and the column loop then
// replays them. Entries are derivatives of gain minus change, scaled by N_k / N_i.
void mrxnjakob3(i64 nel, i64 nph, i64 settings, i64 cell, i64& error, i64 boundary,
                const i64* fill, Ws rova3, Ws scratch, Ws rez, Ws iw, double dt, double damping,
                double growth, double time, double* values) {
  error = 0;
  JacobianContext c = context(nel, nph, settings, cell, boundary, rova3, scratch, rez, iw, dt,
                              damping, growth, time);
  RecordView<HomRootRecord> root(iw, settings);
  RecordView<HomGridSettings> integration(iw, root[hroot::kGridSettings]);
  RecordView<HomCellGridRecord> g(iw, c.grid);

  // Both passes index this list, so a gathered rule and its column are matched by the same vi and
  // k.
  std::vector<i64> volumes;
  for (const i64 v : chain<HomVolumeRecord>(iw, g[hcellgrid::kFirstVolume])) volumes.push_back(v);
  // Every error return after the cache switches come into play goes through here, so that a later
  // property evaluation does not still gather or replay. Without the cache the words are left
  // alone.
  const auto clear_switches = [&] {
    if (!c.cache) return;
    integration[hgrid::kCacheFilling] = 0;
    integration[hgrid::kCacheValid] = 0;
  };

  // Which rule each variable's gathered state came from, so that the
  // column loop replays exactly the states that were gathered.
  std::vector<char> gathered_directional(volumes.size() * static_cast<std::size_t>(nel), 1);
  Vec dn;
  if (c.cache) {
    mrxreset_gather_variable_data();
    // From here until the switch is cleared, property evaluations collect their states; the joint
    // computation after the loop supplies the data.
    integration[hgrid::kCacheFilling] = 1;
    for (std::size_t vi = 0; vi < volumes.size(); ++vi) {
      const i64 v = volumes[vi];
      const Vec x =
          hom_load_reals(iw, RecordView<HomVolumeRecord>(iw, v)[hvol::kMoleFractions], nel);
      for (i64 k = 0; k < nel; ++k) {
        i64 err = 0;
        bool directional = true;
        Perturbed p = perturb(c, v, k, true, dn, err);
        // The pass chooses the rule just as the column loop does for an uncorrectable
        // perturbation, and records the choice. A different choice would make the replay ask for a
        // state that was not gathered.
        if (p == Perturbed::kUncorrectable) {
          directional = false;
          err = 0;
          p = perturb(c, v, k, false, dn, err);
        }
        if (p != Perturbed::kOk) {
          hom_store_reals(iw, RecordView<HomVolumeRecord>(iw, v)[hvol::kMoleFractions], x);
          clear_switches();
          error = err;
          return;
        }
        gathered_directional[vi * static_cast<std::size_t>(nel) + static_cast<std::size_t>(k)] =
            directional ? 1 : 0;
        // Without u-fractions the call writes just the mole fractions, so they are all that has to
        // be put back before the next element.
        set_state(c, v, dn, false);
        err = properties(c, v);
        hom_store_reals(iw, RecordView<HomVolumeRecord>(iw, v)[hvol::kMoleFractions], x);
        if (err != 0) {
          clear_switches();
          error = err;
          return;
        }
      }
    }
    const i64 mode_word = root[hroot::kUseInterpolation];
    // Maps the stored word to the mode of the cache computation: 0 becomes 1, -1 stays -1, and any
    // other value becomes 0.
    const i64 mode = mode_word == 0 ? 1 : (mode_word == -1 ? -1 : 0);
    i64 err = 0;
    mrxcompute_cache_data(mode, rez, rova3, err);
    if (err != 0) {
      clear_switches();
      error = err;
      return;
    }
    integration[hgrid::kCacheFilling] = 0;
  }

  // Base amounts of every face.
  for (const i64 face : chain<HomFaceRecord>(iw, g[hcellgrid::kFirstFace])) {
    RecordView<HomFaceRecord> fv(iw, face);
    const Vec old_flux = hom_load_reals(iw, fv[hface::kFluxStart], nel);
    const Vec new_flux = hom_load_reals(iw, fv[hface::kFluxNew], nel);
    Vec base(static_cast<std::size_t>(nel));
    // Uses the unperturbed new fluxes of the step, and so must come before any column overwrites a
    // volume's state.
    mrxnjakob3_3(nel, base.data(), c.theta, dt, old_flux.data(), new_flux.data());
    hom_store_reals(iw, fv[hface::kBaseAmount], base);
  }

  i64 position = 0;
  // fill holds one-based places in values, used strictly in the order of the calls. The order for
  // each column is therefore fixed: the neighbours' blocks by slot, then the volume's own block.
  // mrxnjakob_cells reads the entries back in that order, so a change here needs the same change
  // there.
  const auto put = [&](double value) { values[fill[position++] - 1] = value; };
  Vec j(static_cast<std::size_t>(nel));
  for (std::size_t vi = 0; vi < volumes.size(); ++vi) {
    const i64 v = volumes[vi];
    RecordView<HomVolumeRecord> vol(iw, v);
    SavedVolume saved;
    saved.save(iw, v, nel, nph, c.thermal);
    const Vec dn0 = hom_load_reals(iw, vol[hvol::kIterate], nel);
    const Vec moles = hom_load_reals(iw, vol[hvol::kMoles], nel);
    const i64 slots = vol[hvol::kSlots];
    const bool interface_record = vol[hvol::kRegion] < 0;
    InterfaceFluxes own_interface;
    for (i64 k = 0; k < nel; ++k) {
      const bool gathered = gathered_directional[vi * static_cast<std::size_t>(nel) +
                                                 static_cast<std::size_t>(k)] != 0;
      // Replay is on for the rule whose state the pre-pass gathered; a
      // fallback that the pre-pass did not gather is evaluated directly.
      bool directional = gathered;
      bool replay = c.cache;
      // Tries the directional rule first unless the gathering pass has already fallen back from
      // it. No entry is written inside this loop, so a retry cannot shift the position in fill.
      for (;;) {
        i64 err = 0;
        const Perturbed p = perturb(c, v, k, directional, dn, err);
        if (p != Perturbed::kOk) {
          if (directional && p == Perturbed::kUncorrectable) {
            directional = false;
            replay = false;
            continue;
          }
          clear_switches();
          error = err;
          return;
        }
        set_state(c, v, dn, true);
        // The switch is on for this single call, because interface and boundary fluxes evaluated
        // later in the column belong to states that are not being replayed here.
        if (replay) integration[hgrid::kCacheValid] = 1;
        err = properties(c, v);
        if (replay) integration[hgrid::kCacheValid] = 0;
        // An interface record's own fluxes in its perturbed state fail as
        // its properties do, without the messages.
        bool interface_failed = false;
        if (err == 0 && interface_record) {
          // Evaluated inside the loop so that a failure can still lead to the other perturbation
          // rule. The fluxes are kept for the entries below.
          err = interface_fluxes(c, v, own_interface);
          interface_failed = err != 0;
        }
        if (err == 0) break;
        // Failed properties or interface fluxes also get one try with the other rule. It runs
        // without replay, as its state was not gathered, and a second failure ends the evaluation.
        if (directional) {
          directional = false;
          replay = false;
          continue;
        }
        if (!interface_failed) {
          say("ERROR GETTING THERMODYNAMIC DATA");
          say("WHILE EVALUATING JACOBIAN");
        }
        clear_switches();
        error = err;
        return;
      }
      // The denominator is the old minus the new change, so the scale is negative for an increase.
      // With 2.0 moles and the change going from 0.1 to 0.3, it is 2.0 / (0.1 - 0.3) = -10.
      const double scale = moles[static_cast<std::size_t>(k)] /
                           (dn0[static_cast<std::size_t>(k)] - dn[static_cast<std::size_t>(k)]);
      // The entries of a neighbour (or of the volume beyond an interface
      // record) from its gain change.
      const auto put_gain = [&](i64 w, const Vec& change) {
        const Vec wmoles =
            hom_load_reals(iw, RecordView<HomVolumeRecord>(iw, w)[hvol::kMoles], nel);
        for (i64 i = 0; i < nel; ++i) {
          const auto at = static_cast<std::size_t>(i);
          put(-scale * change[at] / wmoles[at]);
        }
      };
      // Change of V's own gain, and the entries of each neighbour.
      Vec own(static_cast<std::size_t>(nel), 0.0);
      if (interface_record) {
        // Both faces of V follow its interface fluxes.
        GainChanges changes(nel);
        changes.through(iw, own_interface.lower_face,
                        amount_change(c, own_interface.lower_face, own_interface.lower));
        changes.through(iw, own_interface.upper_face,
                        amount_change(c, own_interface.upper_face, own_interface.upper));
        // The perturbed record lies between both volumes, so both boundary copies are new and both
        // sides are passed as own.
        source_changes(c, vol[hvol::kPrevious], vol[hvol::kNext], own_interface, true, true,
                       changes);
        for (i64 s = 0; s < slots; ++s) {
          const i64 q = iw[vol[hvol::kNeighbours] + s];
          if (q > 0) put_gain(q, changes.of(q));
        }
        // Taken after both faces have been added, so it holds the net effect on the interface
        // record itself.
        own = changes.of(v);
      }
      for (i64 s = 0; s < slots && !interface_record; ++s) {
        const i64 q = iw[vol[hvol::kNeighbours] + s];
        const i64 face = iw[vol[hvol::kFaces] + s];
        RecordView<HomFaceRecord> fv(iw, face);
        const bool v_is_upper = fv[hface::kUpper] == v;
        if (q < 0 || fv[hface::kUpper] < 0 || fv[hface::kLower] < 0) {
          // A slot with a negative neighbour adds nothing if its face has no negative side.
          // Boundary slots write no entries of their own; their effect goes into the volume's own
          // block.
          if (fv[hface::kUpper] >= 0 && fv[hface::kLower] >= 0) continue;
          const Vec face_work = hom_load_reals(iw, fv[hface::kBoundaryWorkNew], nel);
          // The evaluation works on a copy, so the stored boundary work stays that of the
          // unperturbed state for the following columns.
          Vec fw = face_work;
          fw.resize(static_cast<std::size_t>(std::max<i64>(nel, 1)));
          const Vec mu = hom_load_reals(iw, vol[hvol::kPotentials], nel);
          const Vec mob = hom_load_reals(iw, vol[hvol::kMobilities], nel);
          const Vec u = hom_load_reals(iw, vol[hvol::kUFractions], nel);
          // j is shared by all slots and columns, and would otherwise still hold the flux of an
          // earlier face.
          std::fill(j.begin(), j.end(), 0.0);
          i64 err = 0;
          mrxboundflux2(true, cell, v, err, boundary, face, settings, rez, iw, rova3, scratch, time,
                        fv[hface::kFactorA], fv[hface::kFactorB], fw.data(), u.data(), j.data(),
                        mu.data(), mob.data(), c.work.data());
          if (err != 0) {
            clear_switches();
            error = err;
            return;
          }
          const Vec d = amount_change(c, face, j);
          // Flux out of the boundary enters the volume above it.
          const double sign = fv[hface::kLower] < 0 ? 1.0 : -1.0;
          for (i64 i = 0; i < nel; ++i) own[static_cast<std::size_t>(i)] += sign * d[static_cast<std::size_t>(i)];
          continue;
        }
        if (RecordView<HomVolumeRecord>(iw, q)[hvol::kRegion] < 0) {
          // q's interface with V perturbed: its two faces change, and with
          // them the gains of q and of the volume beyond it.
          InterfaceFluxes f;
          if (const i64 err = interface_fluxes(c, q, f); err != 0) {
            clear_switches();
            error = err;
            return;
          }
          GainChanges changes(nel);
          changes.through(iw, f.lower_face, amount_change(c, f.lower_face, f.lower));
          changes.through(iw, f.upper_face, amount_change(c, f.upper_face, f.upper));
          RecordView<HomVolumeRecord> qv(iw, q);
          const i64 lower = qv[hvol::kPrevious], upper = qv[hvol::kNext];
          // Only the side on which V lies has a new boundary copy, so the other side's source term
          // is left as it was.
          source_changes(c, lower, upper, f, v == lower, v == upper, changes);
          // Two blocks are written for this one slot, first q's and then that of the volume beyond
          // it, which is coupled to V through the interface although they share no face.
          put_gain(q, changes.of(q));
          put_gain(v == lower ? upper : lower, changes.of(v == lower ? upper : lower));
          const Vec& mine = changes.of(v);
          for (std::size_t i = 0; i < own.size(); ++i) own[i] += mine[i];
          continue;
        }
        if (face_flux(c, face, j) != 0) {
          say("ERROR. NO REGION RECORD FOR A FACE");
          clear_switches();
          error = 1;
          return;
        }
        const Vec d = amount_change(c, face, j);
        const double sign_v = v_is_upper ? 1.0 : -1.0;
        const Vec qmoles =
            hom_load_reals(iw, RecordView<HomVolumeRecord>(iw, q)[hvol::kMoles], nel);
        for (i64 i = 0; i < nel; ++i) {
          const auto at = static_cast<std::size_t>(i);
          own[at] += sign_v * d[at];
          // G - G' of q is minus its gain change, which is -sign_v d.
          put(scale * (sign_v * d[at]) / qmoles[at]);
        }
      }
      for (i64 i = 0; i < nel; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // The diagonal loses 1 because the residual is the gain minus the change itself, and the
        // change was the quantity perturbed. With scale -10, an own gain change of 0.04 and 2.0
        // moles, the diagonal entry is 0.2 - 1 = -0.8.
        put(-scale * own[at] / moles[at] - (i == k ? 1.0 : 0.0));
      }
      saved.restore(iw, v, nel, c.substitutional);
    }
  }
}

// Assembles the coupled matrix from the cells' own Jacobians, which must already stand in each
// grid's values, and adds the coupling by exchange fluxes. Cells exchange through their last
// volumes, so only those are perturbed again. net holds the unperturbed exchange fluxes, nel per
// cell in the order of the cell chain.
void mrxnjakob_cells(i64 nel, i64 nph, i64 settings, i64& error, Ws rova3, Ws scratch, Ws rez,
                     Ws iw, double dt, double damping, double growth, double time,
                     const double* net) {
  error = 0;
  RecordView<HomRootRecord> root(iw, settings);
  RecordView<HomCellSetRecord> set(iw, root[hroot::kCellSet]);
  const double temperature =
      RecordView<HomSystemRecord>(iw, root[hroot::kSystemRecord])[hsys::kTemperature];
  const i64 nnz = set[hcellset::kCoupledNonZeros];
  const i64* coupled_fill = iw.at(set[hcellset::kCoupledFillMap]);
  auto* coupled = reinterpret_cast<double*>(iw.at(set[hcellset::kCoupledValues]));
  std::fill(coupled, coupled + nnz, 0.0);

  std::vector<i64> cells, last_volumes, outer_faces;
  for (const i64 cell : chain<HomCellRecord>(iw, set[hcellset::kFirstCell])) {
    cells.push_back(cell);
    i64 last = 0;
    // Walks the whole chain to find its end; for a cell without volumes the number stays 0.
    for (const i64 v : chain<HomVolumeRecord>(
             iw,
             RecordView<HomCellGridRecord>(iw, hom_cell_grid(iw, cell))[hcellgrid::kFirstVolume]))
      last = v;
    last_volumes.push_back(last);
    i64 outer = 0;
    if (last > 0) {
      RecordView<HomVolumeRecord> vol(iw, last);
      for (i64 s = 0; s < vol[hvol::kSlots]; ++s) {
        const i64 face = iw[vol[hvol::kFaces] + s];
        if (face > 0 && RecordView<HomFaceRecord>(iw, face)[hface::kNext] == 0) outer = face;
      }
    }
    outer_faces.push_back(outer);
  }
  const auto ncells = static_cast<i64>(cells.size());
  Vec perturbed_net(static_cast<std::size_t>(nel * std::max<i64>(ncells, 1)));
  // Counts from 1 and runs on through all cells, while grid_pos starts again at 1 for each cell
  // because every grid has its own fill map.
  i64 coupled_pos = 1;
  Vec dn;
  for (std::size_t ci = 0; ci < cells.size(); ++ci) {
    JacobianContext c = context(nel, nph, settings, cells[ci], 0, rova3, scratch, rez, iw, dt,
                                damping, growth, time);
    RecordView<HomCellGridRecord> g(iw, c.grid);
    const i64* grid_fill = iw.at(g[hcellgrid::kFillMap]);
    const auto* grid_values = reinterpret_cast<const double*>(iw.at(g[hcellgrid::kValues]));
    i64 grid_pos = 1;
    // Moves count entries across and advances both positions together. The counts must match what
    // mrxnjakob3 wrote for the same column, or everything after them lands in the wrong place.
    const auto copy = [&](i64 count) {
      for (i64 e = 0; e < count; ++e)
        mrxnjakob_cells_1(coupled, coupled_fill, coupled_pos++, grid_values, grid_fill, grid_pos++);
    };
    for (const i64 v : chain<HomVolumeRecord>(iw, g[hcellgrid::kFirstVolume])) {
      RecordView<HomVolumeRecord> vol(iw, v);
      const bool last = v == last_volumes[ci];
      const bool interface_record = vol[hvol::kRegion] < 0;
      SavedVolume saved;
      if (last) saved.save(iw, v, nel, nph, c.thermal);
      const Vec dn0 = hom_load_reals(iw, vol[hvol::kIterate], nel);
      const Vec moles = hom_load_reals(iw, vol[hvol::kMoles], nel);
      for (i64 k = 0; k < nel; ++k) {
        double scale = 0.0;
        if (last) {
          i64 err = 0;
          // Uses the non-directional rule throughout, with no second try. The step may differ from
          // the one behind the grid's own entries, because the coupling terms are divided by the
          // step made here.
          if (perturb(c, v, k, false, dn, err) != Perturbed::kOk) {
            error = err;
            return;
          }
          scale = moles[static_cast<std::size_t>(k)] /
                  (dn0[static_cast<std::size_t>(k)] - dn[static_cast<std::size_t>(k)]);
          set_state(c, v, dn, true);
          err = properties(c, v);
          if (err != 0) {
            say("ERROR GETTING THERMODYNAMIC DATA");
            say("WHILE EVALUATING CELL-JACOBIAN");
            error = err;
            return;
          }
        }
        // The grid entries of the column other than the own block.
        for (i64 s = 0; s < vol[hvol::kSlots]; ++s) {
          const i64 q = iw[vol[hvol::kNeighbours] + s];
          if (interface_record) {
            copy(nel);
          } else if (q > 0) {
            // Mirrors the two blocks written for an interface neighbour: with three elements, 6
            // entries instead of 3.
            copy(RecordView<HomVolumeRecord>(iw, q)[hvol::kRegion] < 0 ? 2 * nel : nel);
          }
        }
        // No other volume touches the exchange between cells, so its column ends with its own
        // block and needs no perturbation.
        if (!last) {
          copy(nel);
          continue;
        }
        i64 err = 0;
        // Fills the exchange fluxes of all cells with this one volume perturbed, so its state and
        // properties must be stored before the call.
        mrxcellflux(settings, iw, time, temperature, perturbed_net.data(), err);
        if (err != 0) {
          say("ERROR EVALUATING FLUXES BETWEEN CELLS");
          error = err;
          return;
        }
        // The scaled change of cell j's last volume's gain through its
        // outer face, which loses the net exchange flux.
        const auto coupling = [&](std::size_t j, i64 i) {
          const i64 w = last_volumes[j];
          const double n_wi = loadr(RecordView<HomVolumeRecord>(iw, w)[hvol::kMoles] + i, iw);
          const auto at = static_cast<std::size_t>(static_cast<i64>(j) * nel + i);
          return scale * c.theta * dt * (perturbed_net[at] - net[at]) / n_wi;
        };
        // The blocks of the other cells stand between the neighbours' blocks and the own block.
        // They have no counterpart in the grid matrix, so only coupled_pos advances.
        for (std::size_t j = 0; j < cells.size(); ++j) {
          if (j == ci) continue;
          for (i64 i = 0; i < nel; ++i)
            coupled[coupled_fill[coupled_pos++ - 1] - 1] = coupling(j, i);
        }
        // Each own entry receives the grid's value and then the coupling term in the same place,
        // so coupled_pos moves on only after the second step.
        for (i64 i = 0; i < nel; ++i) {
          mrxnjakob_cells_1(coupled, coupled_fill, coupled_pos, grid_values, grid_fill, grid_pos++);
          coupled[coupled_fill[coupled_pos++ - 1] - 1] += coupling(ci, i);
        }
        // The exchange fluxes of later columns depend on the last volumes of all cells, so this
        // one must be back in its base state first.
        saved.restore(iw, v, nel, c.substitutional);
      }
    }
  }
}

}  // namespace vn
