// Flux evaluation of a homogenization time step.
#include "diffusion/homogenization/flux_evaluation.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "diffusion/data/time_functions.hpp"
#include "diffusion/homogenization/boundary_flux.hpp"
#include "diffusion/homogenization/face_flux.hpp"
#include "diffusion/homogenization/interface_flux.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

using Vec = std::vector<double>;

// Computes the fluxes of a trial state from records in iw and writes them back to the arrays that
// the face records point to. mrxcalc_all_fluxes runs four passes, and the last one adds to values
// that the first has stored, so their order matters. For the exchange between cells, mrxcellflux
// gathers each cell's outermost volume and mrxcellflux_1 combines them in pairs. Volume data is
// copied into VolumeArrays, whose buffers are handed to the flux formula as raw pointers. Callees
// signal failure through error, which the driver replaces by a homflux code. mrxsourceflux stands
// apart and works on plain arrays.
void say(std::string_view text) { logtofileandfirelogevent(output_unit(), list_directed({text})); }

void report(i64 code) { logtofileandfirelogevent(output_unit(), list_directed({"Error ", code})); }

void store(Ws iw, i64 at, const double* values, i64 count) {
  // A pointer word of 0 or less means there is no array; the values are then dropped without an
  // error.
  if (at > 0) storrn(count, iw.at(at), values);
}

// The arrays of a volume that the flux formulas read.
struct VolumeArrays {
  // dmu and heat are filled only in thermal runs, and phase only when phase words are asked for. A
  // read with these switched off leaves the old contents in place, so an object that is reused
  // must not go from a thermal read to a non-thermal one.
  Vec mu, mobility, u, dmu, heat, phase;
  void read(Ws iw, i64 volume, i64 n, bool thermal, i64 phase_words) {
    RecordView<HomVolumeRecord> v(iw, volume);
    mu = hom_load_reals(iw, v[hvol::kPotentials], n);
    mobility = hom_load_reals(iw, v[hvol::kMobilities], n);
    u = hom_load_reals(iw, v[hvol::kUFractions], n);
    if (thermal) {
      dmu = hom_load_reals(iw, v[hvol::kPotentialSlopes], n);
      heat = hom_load_reals(iw, v[hvol::kTransportHeats], n);
    }
    if (phase_words > 0) phase = hom_load_reals(iw, v[hvol::kPhaseData], phase_words);
  }
  // Turns an array that was not loaded into null; the flux formula reads slopes and heats only
  // when its thermal argument is 1.
  const double* thermal_or_null(const Vec& v) const { return v.empty() ? nullptr : v.data(); }
};

}  // namespace

void mrxsourceflux(bool sign, i64 n, i64 kind, const i64* classes, const i64* flags, double factor,
                   double theta, double* residual, const double* old_values,
                   const double* new_values) {
  if (kind == hombc::kClosed) return;
  const double s = sign ? 1.0 : -1.0;
  for (i64 k = 0; k < n; ++k) {
    if (classes[k] != 2) continue;
    if (kind == hombc::kMixedZeroFluxAndActivity && flags[k] != 1) continue;
    // With sign false, factor 3, theta 0.5, old 2 and new 4 the residual changes by -3 (1 + 2) =
    // -9.
    residual[k] += s * factor * ((1.0 - theta) * old_values[k] + theta * new_values[k]);
  }
}

void mrxcellflux_1(i64 n, i64 nph, const std::vector<HomCellBoundary>& cells,
                   const i64* substitutional, i64 ideal, double epsilon, i64 keep_frame,
                   i64 thermal, double* net) {
  const auto count = static_cast<i64>(cells.size());
  std::fill(net, net + n * count, 0.0);
  double total = 0.0;
  for (const HomCellBoundary& c : cells) total += c.area * c.weight;
  Vec share(cells.size(), 0.0), j(static_cast<std::size_t>(n));
  for (std::size_t c = 0; c < cells.size(); ++c) {
    // The shares sum to 1. If the total is 0 they all stay 0, and so do the net fluxes.
    share[c] = total != 0.0 ? cells[c].area * cells[c].weight / total : 0.0;
  }
  std::vector<i64> immobile(static_cast<std::size_t>(n));
  for (i64 i = 0; i < count; ++i) {
    // Starting at i + 1 visits each pair once; the one flux is then booked for both cells.
    for (i64 k2 = i + 1; k2 < count; ++k2) {
      const HomCellBoundary& ci = cells[static_cast<std::size_t>(i)];
      const HomCellBoundary& cj = cells[static_cast<std::size_t>(k2)];
      // The two midpoint-to-face distances are laid end to end as one diffusion path, and a is its
      // inverse.
      const double a = 1.0 / (std::fabs(ci.distance) + std::fabs(cj.distance));
      // Any non-zero correction in either cell becomes 1 here, so the pair gets the potential
      // shift as well as the immobile rules. An element that is immobile in one of the cells is
      // immobile for the pair.
      const i64 correction = ci.correction == 0 && cj.correction == 0 ? 0 : 1;
      for (i64 k = 0; k < n; ++k) {
        const auto at = static_cast<std::size_t>(k);
        immobile[at] = (ci.immobile[at] != 0 || cj.immobile[at] != 0) ? 1 : 0;
      }
      // Cell k2 takes the first, upper place, so a positive flux leaves cell i, which matches the
      // sign on that cell's upper outer face. b is 1 because the contact areas are applied below,
      // and phase weighting is 0, which allows the null phase data. The face temperature is that
      // of cell i.
      mrxnfluxes2(n, nph, ideal, correction, immobile.data(), 0, keep_frame, 0, substitutional, a,
                  1.0, ci.t_outer, epsilon, 0.0, cj.mu, cj.mobility, cj.u, ci.mu, ci.mobility, ci.u,
                  j.data(), thermal, cj.t_mid, ci.t_mid, cj.dmu_dt, ci.dmu_dt, cj.heat, ci.heat,
                  nullptr, nullptr);
      for (i64 k = 0; k < n; ++k) {
        const double flux = j[static_cast<std::size_t>(k)];
        // The crossed shares conserve each element once the cell weights are applied. With areas 1
        // and 1, weights 1 and 3 and a flux of 4, the shares are 0.25 and 0.75 and the net values
        // +3 and -1; weighted, 3 x 1 - 1 x 3 = 0.
        net[i * n + k] += ci.area * share[static_cast<std::size_t>(k2)] * flux;
        net[k2 * n + k] -= share[static_cast<std::size_t>(i)] * cj.area * flux;
      }
    }
  }
}

void mrxcellflux(i64 settings, Ws iw, double time, double t, double* net, i64& error) {
  RecordView<HomRootRecord> root(iw, settings);
  RecordView<HomSystemRecord> system(iw, root[hroot::kSystemRecord]);
  RecordView<HomGridSettings> integration(iw, root[hroot::kGridSettings]);
  const i64 n = system[hsys::kElements];
  const bool thermal = root[hroot::kNonIsothermal] == 1;
  std::vector<HomCellBoundary> cells;
  std::vector<VolumeArrays> arrays;
  const i64 first = RecordView<HomCellSetRecord>(iw, root[hroot::kCellSet])[hcellset::kFirstCell];
  std::vector<i64> list;
  for (const i64 c : chain<HomCellRecord>(iw, first)) list.push_back(c);
  // Sized once before the loop: each HomCellBoundary keeps pointers into these buffers, and they
  // must stay valid until mrxcellflux_1 has run.
  arrays.resize(list.size());
  for (std::size_t ci = 0; ci < list.size(); ++ci) {
    const i64 cell = list[ci];
    const i64 grid = hom_cell_grid(iw, cell);
    RecordView<HomCellGridRecord> g(iw, grid);
    HomCellBoundary b;
    // The last region's potential correction and immobile elements.
    i64 last_region = 0;
    for (const i64 e : chain<HomSubregionRecord>(iw, g[hcellgrid::kFirstSubregion]))
      last_region = e;
    b.immobile.assign(static_cast<std::size_t>(n), 0);
    if (last_region > 0) {
      RecordView<HomSubregionRecord> r(iw, last_region);
      b.correction = r[hsubregion::kPotentialCorrection];
      // Flags are loaded only for a correction of exactly 1; with other values they stay 0.
      if (b.correction == 1 && r[hsubregion::kElementClasses] > 0) {
        for (i64 k = 0; k < n; ++k)
          b.immobile[static_cast<std::size_t>(k)] = iw[r[hsubregion::kElementClasses] + k];
      }
    }
    i64 last = 0;
    for (const i64 v : chain<HomVolumeRecord>(iw, g[hcellgrid::kFirstVolume])) last = v;
    // A cell without volumes ends the call, with the same message as a failed temperature.
    if (last <= 0) {
      error = 1;
      say("ERROR EVALUATING CELL BOUNDARY TEMP");
      return;
    }
    RecordView<HomVolumeRecord> vol(iw, last);
    // Starting at minus infinity lets the first real face win. The face with the highest position
    // then supplies both the outer coordinate and the contact area, so the two belong together.
    double outer = -std::numeric_limits<double>::infinity();
    for (i64 f = 0; f < vol[hvol::kSlots] && vol[hvol::kFaces] > 0; ++f) {
      const i64 face = iw[vol[hvol::kFaces] + f];
      if (face <= 0) continue;
      const double z = hom_surface_position(iw, face);
      if (z > outer) {
        outer = z;
        b.area = RecordView<HomFaceRecord>(iw, face)[hface::kFactorB];
      }
    }
    const double mid = vol[hvol::kMidpoint];
    b.distance = outer - mid;
    b.weight = RecordView<HomCellRecord>(iw, cell)[hcell::kWeight];
    if (thermal) {
      i64 ierr = 0;
      b.t_mid = dctemp(time, mid, ierr, iw);
      b.t_outer = dctemp(time, outer, ierr, iw);
      i64 code = 0;
      // One check covers both evaluations: a failure may show in ierr or as a pending error, and
      // the pending state is cleared before returning.
      if (ierr != 0 || sg2err(code)) {
        reserr();
        error = 1;
        say("ERROR EVALUATING CELL BOUNDARY TEMP");
        return;
      }
    } else {
      b.t_outer = t;
      b.t_mid = t;
    }
    arrays[ci].read(iw, last, n, thermal, 0);
    b.mu = arrays[ci].mu.data();
    b.mobility = arrays[ci].mobility.data();
    b.u = arrays[ci].u.data();
    b.dmu_dt = arrays[ci].thermal_or_null(arrays[ci].dmu);
    b.heat = arrays[ci].thermal_or_null(arrays[ci].heat);
    cells.push_back(std::move(b));
  }
  mrxcellflux_1(n, system[hsys::kPairs], cells, iw.at(system[hsys::kSubstitutional]),
                integration[hgrid::kIdealFlux], integration[hgrid::kIdealFraction],
                system[hsys::kLatticeFixed], thermal ? 1 : 0, net);
}

void mrxcalc_all_fluxes(bool selector, i64 settings, i64 time_step, Ws iw, Ws rova3, Ws rez,
                        Ws companion, double* work, i64& error, double& t) {
  RecordView<HomRootRecord> root(iw, settings);
  RecordView<HomSystemRecord> system(iw, root[hroot::kSystemRecord]);
  RecordView<HomGridSettings> integration(iw, root[hroot::kGridSettings]);
  const i64 n = system[hsys::kElements];
  const i64 nph = system[hsys::kPairs];
  const bool thermal = root[hroot::kNonIsothermal] == 1;
  const double time = RecordView<HomCellSetRecord>(iw, root[hroot::kCellSet])[hcellset::kTime];
  const i64 first = RecordView<HomCellSetRecord>(iw, root[hroot::kCellSet])[hcellset::kFirstCell];
  const i64* substitutional = iw.at(system[hsys::kSubstitutional]);
  // The selector is resolved once here, so each pass writes its fluxes to the same state.
  const IntWord<HomFaceRecord> flux_word = selector ? hface::kFluxStart : hface::kFluxNew;
  const IntWord<HomFaceRecord> work_word =
      selector ? hface::kBoundaryWorkStart : hface::kBoundaryWorkNew;
  // Replaces the callee's error value by the code of the failing pass. error is not cleared on
  // entry, so the caller must pass 0, or the first outer face already returns with 407.
  auto fail = [&](i64 code) {
    error = code;
    report(code);
  };

  // The position in this list is also the cell's block in work. mrxcellflux walks the same chain,
  // so the blocks match when the exchange is added.
  std::vector<i64> cells;
  for (const i64 c : chain<HomCellRecord>(iw, first)) cells.push_back(c);

  Vec j(static_cast<std::size_t>(n));
  VolumeArrays va, vb;
  // Outer boundaries.
  for (const i64 cell : cells) {
    const i64 grid = hom_cell_grid(iw, cell);
    for (const i64 face :
         chain<HomFaceRecord>(iw, RecordView<HomCellGridRecord>(iw, grid)[hcellgrid::kFirstFace])) {
      RecordView<HomFaceRecord> fv(iw, face);
      // An outer face has a negative word on at least one side; the positive side, if there is
      // one, is the volume inside.
      if (fv[hface::kUpper] >= 0 && fv[hface::kLower] >= 0) continue;
      const i64 volume = fv[hface::kUpper] > 0 ? fv[hface::kUpper] : fv[hface::kLower];
      // Cleared for each face, so a face with no volume inside stores zero fluxes and not those of
      // the face before.
      std::fill(j.begin(), j.end(), 0.0);
      if (volume > 0) {
        va.read(iw, volume, n, false, 0);
        Vec face_work = hom_load_reals(iw, fv[work_word], n);
        mrxboundflux2(false, cell, volume, error, time_step, face, settings, rez, iw, rova3,
                      companion, time, fv[hface::kFactorA], fv[hface::kFactorB], face_work.data(),
                      va.u.data(), j.data(), va.mu.data(), va.mobility.data(), work);
      }
      if (error != 0) return fail(homflux::kFaceFailed);
      store(iw, fv[flux_word], j.data(), n);
    }
  }

  // Phase interfaces.
  if (system[hsys::kMovingInterfaces] == 1) {
    Vec lo(static_cast<std::size_t>(n)), up(static_cast<std::size_t>(n));
    Vec copy_lo(static_cast<std::size_t>(n)), copy_up(static_cast<std::size_t>(n));
    for (const i64 cell : cells) {
      const i64 grid = hom_cell_grid(iw, cell);
      RecordView<HomCellGridRecord> g(iw, grid);
      for (const i64 volume : chain<HomVolumeRecord>(iw, g[hcellgrid::kFirstVolume])) {
        RecordView<HomVolumeRecord> rec(iw, volume);
        // A negative region marks the volume that stands for a phase interface; others are left to
        // the internal pass.
        if (rec[hvol::kRegion] >= 0) continue;
        i64 lower_face = 0, upper_face = 0;
        for (i64 f = 0; f < rec[hvol::kSlots] && rec[hvol::kFaces] > 0; ++f) {
          const i64 face = iw[rec[hvol::kFaces] + f];
          if (face <= 0) continue;
          RecordView<HomFaceRecord> fv(iw, face);
          // The interface's two faces are told apart by their other neighbour: the one naming the
          // previous volume is the lower, the one naming the next is the upper. Both must be
          // found, or the pass fails.
          const auto names = [&](i64 v) {
            return fv[hface::kUpper] == v || fv[hface::kLower] == v;
          };
          if (names(rec[hvol::kPrevious])) lower_face = face;
          if (names(rec[hvol::kNext])) upper_face = face;
        }
        // NaN marks the exchange copies as not supplied. Only element 0 is tested afterwards, so a
        // copy that mrxinterflux leaves alone does not overwrite the grid's stored array.
        const double unset = std::numeric_limits<double>::quiet_NaN();
        std::fill(copy_lo.begin(), copy_lo.end(), unset);
        std::fill(copy_up.begin(), copy_up.end(), unset);
        double net_lo = 0.0, net_up = 0.0;
        if (lower_face > 0 && upper_face > 0) {
          mrxinterflux(settings, cell, volume, error, iw, rova3, rez, companion, lo.data(),
                       up.data(), copy_lo.data(), copy_up.data(), net_lo, net_up, work);
        } else {
          error = 1;
        }
        if (error != 0) return fail(homflux::kInterfaceFailed);
        RecordView<HomFaceRecord> lf(iw, lower_face), uf(iw, upper_face);
        store(iw, lf[flux_word], lo.data(), n);
        store(iw, uf[flux_word], up.data(), n);
        if (!std::isnan(copy_lo[0])) {
          store(iw, selector ? g[hcellgrid::kLowerExchangeStart] : g[hcellgrid::kLowerExchangeNew],
                copy_lo.data(), n);
        }
        if (!std::isnan(copy_up[0])) {
          store(iw, selector ? g[hcellgrid::kUpperExchangeStart] : g[hcellgrid::kUpperExchangeNew],
                copy_up.data(), n);
        }
        if (lf[work_word] > 0) storr(lf[work_word], iw, net_lo);
        if (uf[work_word] > 0) storr(uf[work_word], iw, net_up);
      }
    }
  }

  // Internal faces.
  const i64 weighting = integration[hgrid::kAmendMobilities];
  const bool phase_data = hldevmodecommon.on == kTrue && weighting == 1;
  // Must agree with the indexing in face_flux.cpp: for n = 3 and nph = 2 this is 5 + 6 = 11 words,
  // and the highest index read there is 10.
  const i64 phase_words = phase_data ? 2 * nph + 1 + n * nph : 0;
  for (const i64 cell : cells) {
    const i64 grid = hom_cell_grid(iw, cell);
    for (const i64 face :
         chain<HomFaceRecord>(iw, RecordView<HomCellGridRecord>(iw, grid)[hcellgrid::kFirstFace])) {
      RecordView<HomFaceRecord> fv(iw, face);
      i64 ierr = 0;
      // t belongs to the caller. In a thermal run it is overwritten for each face, even one
      // skipped below, and returns with the temperature of the last face visited.
      if (thermal) t = dctemp(time, hom_surface_position(iw, face), ierr, iw);
      const i64 upper = fv[hface::kUpper], lower = fv[hface::kLower];
      if (upper <= 0 || lower <= 0) continue;
      const i64 r_up = RecordView<HomVolumeRecord>(iw, upper)[hvol::kRegion];
      const i64 r_lo = RecordView<HomVolumeRecord>(iw, lower)[hvol::kRegion];
      // Outer faces and faces beside an interface were handled by the earlier passes; computing
      // them here would overwrite their fluxes.
      if (r_up <= 0 || r_lo <= 0) continue;
      // The upper volume's region supplies the correction and the element classes for the face.
      const i64 region = hom_grid_subregion(iw, grid, r_up);
      if (region <= 0) {
        say("ERROR. NO REGION RECORD FOR A FACE");
        return fail(homflux::kFaceFailed);
      }
      RecordView<HomSubregionRecord> reg(iw, region);
      // The upper volume must be the first side, or the flux changes sign.
      va.read(iw, upper, n, thermal, phase_words);
      vb.read(iw, lower, n, thermal, phase_words);
      double t_up = t, t_lo = t;
      if (thermal) {
        t_up = dctemp(time, RecordView<HomVolumeRecord>(iw, upper)[hvol::kMidpoint], ierr, iw);
        t_lo = dctemp(time, RecordView<HomVolumeRecord>(iw, lower)[hvol::kMidpoint], ierr, iw);
      }
      // The region's element classes serve as the immobile flags, with any non-zero class counting
      // as immobile.
      mrxnfluxes2(n, nph, integration[hgrid::kIdealFlux], reg[hsubregion::kPotentialCorrection],
                  iw.at(reg[hsubregion::kElementClasses]), 0, system[hsys::kLatticeFixed],
                  weighting, substitutional, fv[hface::kFactorA], fv[hface::kFactorB], t,
                  integration[hgrid::kIdealFraction], 0.0, va.mu.data(), va.mobility.data(),
                  va.u.data(), vb.mu.data(), vb.mobility.data(), vb.u.data(), j.data(),
                  thermal ? 1 : 0, t_up, t_lo, va.thermal_or_null(va.dmu),
                  vb.thermal_or_null(vb.dmu), va.thermal_or_null(va.heat),
                  vb.thermal_or_null(vb.heat), phase_data ? va.phase.data() : nullptr,
                  phase_data ? vb.phase.data() : nullptr);
      if (error != 0) return fail(homflux::kFaceFailed);
      store(iw, fv[flux_word], j.data(), n);
    }
  }

  // Exchange between cells, added at each cell's upper outer face.
  if (cells.size() > 1) {
    mrxcellflux(settings, iw, time, t, work, error);
    if (error != 0) return fail(homflux::kCellsFailed);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      i64 last = 0;
      for (const i64 face :
           chain<HomFaceRecord>(iw, RecordView<HomCellGridRecord>(
                                        iw, hom_cell_grid(iw, cells[c]))[hcellgrid::kFirstFace]))
        last = face;
      if (last <= 0) continue;
      const i64 at = RecordView<HomFaceRecord>(iw, last)[flux_word];
      if (at <= 0) continue;
      // This adds to the stored flux instead of replacing it. It relies on the boundary pass
      // having rewritten the last face in the same call; without that, repeated evaluations would
      // accumulate.
      for (i64 k = 0; k < n; ++k)
        storr(at + k, iw, loadr(at + k, iw) + work[static_cast<i64>(c) * n + k]);
    }
  }
}

}  // namespace vn
