// The diffusion step of every region of a time step: grid and boundary
// velocities of each region, its matrix phases integrated in equal
// sub-steps, the mean end fluxes stored in the element records.
#include "diffusion/classic/region_diffusion_step.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "database/database.hpp"
#include "diffusion/classic/classic_run_services.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/interface/interface_services.hpp"
#include "diffusion/classic/outer_boundary_conditions.hpp"
#include "diffusion/data/phase_definition.hpp"
#include "diffusion/classic/region_integrator.hpp"
#include "diffusion/interface/stoichiometric_phases.hpp"
#include "diffusion/classic/timestep_trial.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/iterators.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

CelregBlock celreg;
MditBlock mdit;
DcmflgBlock dcmflg;
VeltstBlock veltst;

namespace {

constexpr double kTiny = 1e-36;
constexpr i64 kDumpUnit = 46;
constexpr i64 kEarlyReturn = 99;
// Regions of this many points or fewer may fail their integration
// without a report.
constexpr i64 kQuietPoints = 5;

// Raises every value of the nc profiles of n points (component-major) to
// at least kTiny without changing any component's amount over the grid:
// what a raised point gains is taken from the nearest points above the
// floor, nearer ones first. A step that undershoots beside a sharp front
// or a dilute or pure end (the trapezoidal rule oscillates there) would
// otherwise add that component's matter at every such point. The amount
// is the trapezoid integral in z^(g+1), the measure of the engine's totals
// (planar for any other geometry).
void raise_to_floor(double* values, i64 nc, i64 n, const double* grid, i64 g) {
  const int power = g >= 1 && g <= 2 ? static_cast<int>(g) + 1 : 1;
  const auto measure = [&](i64 i) { return std::pow(grid[i], power); };
  const auto weight = [&](i64 i) {
    const double below = i > 0 ? measure(i) - measure(i - 1) : 0.0;
    const double above = i + 1 < n ? measure(i + 1) - measure(i) : 0.0;
    return 0.5 * (below + above);
  };
  for (i64 c = 0; c < nc; ++c) {
    double* v = values + c * n;
    for (i64 i = 0; i < n; ++i) {
      if (!(v[i] < kTiny)) continue;
      double owed = weight(i) * (kTiny - v[i]);
      v[i] = kTiny;
      // The nearest points first, the lower one of two at equal distance.
      for (i64 d = 1; d < n && owed > 0.0; ++d) {
        for (const i64 j : {i - d, i + d}) {
          if (j < 0 || j >= n || !(v[j] > kTiny) || owed <= 0.0) continue;
          const double w = weight(j);
          if (!(w > 0.0)) continue;
          const double taken = std::min(owed, w * (v[j] - kTiny));
          v[j] -= taken / w;
          owed -= taken;
        }
      }
    }
  }
}

// The copies for phases with charged constituents, kept between calls.
struct ChargedCopies {
  std::array<double, kChargedGridPoints> grid2{};
  std::array<double, kChargedProfileWords> rws2{};
  std::array<double, kStepFluxWords> flux2{};
  std::array<double, 2> shape{};
  std::array<double, 2> rout{};
};
ChargedCopies& copies() {
  static ChargedCopies c;
  return c;
}

void pdef_routine(i64 mode, i64& n, i64 inc, i64 ip, double reuse, const double* u,
                  const double* du, double* f, double* g, double* c, const double* scale, i64 cell,
                  i64 region, i64 count, Ws iwg, Ws iwp, Ws iwd) {
  pdef(mode, n, inc, ip, reuse, u, du, f, g, c, scale, cell, region, count, iwg, iwp, iwd);
}

// The report of a failed integration of a region of more than five points.
void report_failure(i64 fc, i64 cell_number, const std::string& region) {
  std::string text =
      "ERROR RETURN FROM ZUZAVO. REGION: " + std::string(trim_blanks(region)) + " CELL: ";
  std::string digits(24, ' ');
  i64 pos = 0;
  qintew(cell_number, digits, pos);
  text += trim_blanks(digits);
  st1err(1861, "DCMULD", text);
  reserr();
  logtofileandfirelogevent(output_unit(), " IFAIL = " + list_directed({fc}));
}

// The debug dump of a failed integration on unit 46, when it is open.
void dump_failure(i64 g, i64 n, i64 nc, double t0, double t1, i64 fc, i64 p, const double* gridw,
                  const double* block, Ws iw) {
  if (vokdbg.level <= 0 || !unit_is_open(kDumpUnit)) return;
  write_list(kDumpUnit, {" $ ", g, n, nc});
  write_list(kDumpUnit, {" $ ", t0, t1, fc});
  i64 k = 0;
  for (const i64 e : chain<DiffusionRecord>(iw, iw[p + phrec::kElements])) {
    if (iw[e + elrec::kRole] != 1) continue;
    write_list(kDumpUnit,
               {" $ ", ++k, loadr(e + elrec::kLeftU, iw), loadr(e + elrec::kRightU, iw)});
  }
  write_list(kDumpUnit, {" $ ", gridw[n - 1] - gridw[0]});
  for (i64 i = 1; i <= n; ++i) {
    std::vector<FmtArg> items{gridw[i - 1]};
    for (i64 c = 0; c < nc; ++c) items.emplace_back(block[c * n + i - 1]);
    unit_write_line(kDumpUnit, list_directed(items));
  }
  unit_write_line(kDumpUnit, " $ -----------------------");
}

// Words 7-10 of the element records of the elements that phase record p
// of the region of link r holds at fixed stoichiometry: such an element
// does not diffuse, and its fluxes at the region's two ends come from the
// kinetic coefficients at the end points and the saved potentials at the
// two interfaces. Only elements with a mobility of their own count.
// block holds the region's nc independent profiles of n points (not read
// when nc is 0); xl is the position of the region's lower end.
void fixed_stoichiometry(i64 p, i64 r, const double* block, i64 nc, i64 n, i64 g, i64 number,
                         double xl, Ws iw, Ws rez, Ws p3) {
  const i64 iph = iw[p + phrec::kPhase];
  const i64 header = lgwvok(rez);
  const i64 vac = header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
  const i64 d = iw[r + linkrec::kRegion];
  const double x1 = n > 0 ? loadr(iw[d + regrec::kGrid] + 1, iw) : 0.0;
  i64 e = 0;
  for (ffel(e, rez); e != kMissingInt; fnel(e, rez)) {
    if (e == vac || !ieliph(e, iph, rez) || !ielsip(e, iph, rez)) continue;
    if (!dcmfie(iph, e, iw, 0, rez)) continue;
    const i64 isp = ispeln(e, rez);
    if (error_pending()) {
      reserr();
      continue;
    }
    if (isp == kMissingInt) continue;
    double c1 = 0.0, c2 = 0.0;
    dcglb2(c1, e, block, nc, n, 1, 0, r, iw, p3, rez, vokstp());
    dcglb2(c2, e, block, nc, n, n, 0, r, iw, p3, rez, vokstp());
    if (error_pending()) return;
    double fl = 0.0, fr = 0.0;
    dcsf(e, r, c1, c2, g, fl, fr, iw);
    if (error_pending()) return;
    const double f = derdm(1, number, celreg.region, xl + x1, iw, rez);
    if (error_pending()) return;
    for (const i64 el : chain<DiffusionRecord>(iw, iw[p + phrec::kElements])) {
      if (iw[el + elrec::kElement] != e) continue;
      storr(el + elrec::kLowerFlux, iw, f * fl);
      storr(el + elrec::kLowerFixedFlux, iw, f * fl);
      storr(el + elrec::kUpperFlux, iw, f * fr);
      storr(el + elrec::kUpperFixedFlux, iw, f * fr);
    }
  }
}

}  // namespace

void dcmuld(double& t0, double& t1, i64 ts, i64 off, i64& ifail, Ws iw, Ws rez, double* u,
            double* gridw, double* flux, i64 lw, double* w, Ws p3, const double* x) {
  const double start = t0;
  const double end = t1;
  const double dt = end - start;
  const i64 main = iw[dws::kMainRecord];
  const i64 g = iw[dws::kGeometry];
  const bool f84 = iw[main + mainrec::kSecondMatrix] == 1;
  const bool f86 = iw[main + mainrec::kStiffnessMatrix] == 1;
  const double theta = loadr(main + mainrec::kImplicity, iw);
  const i64 nsub = iw[main + mainrec::kDeltaTimesteps];
  ChargedCopies& cc = copies();
  if (nsub < 1) {
    // Without a sub-step the mean fluxes would be undefined.
    st1err(1880, "DCMULD", "NUMBER OF SUB-STEPS BELOW 1");
    ifail = kEarlyReturn;
    return;
  }
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[ts + tsrec::kFirstCell])) {
    const i64 number = iw[cell + cellrec::kNumber];
    celreg.cell = number;
    i64 lprev = 0;
    for (const i64 r : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      t0 = start;
      t1 = end;
      const i64 d = iw[r + linkrec::kRegion];
      if (d == 0) continue;
      bool mixed = false;
      for (const i64 p : chain<DiffusionRecord>(iw, iw[d + regrec::kFirstPhase])) {
        if (iw[p + phrec::kType] != phrec::kMatrix) mixed = true;
      }
      iw[main + mainrec::kAssembledPhases] = iw[d + regrec::kFirstPhase];
      celreg.region = loadc(24, iw.at(d + regrec::kName));
      for (const i64 p : chain<DiffusionRecord>(iw, iw[d + regrec::kFirstPhase])) {
        if (iw[p + phrec::kType] != phrec::kMatrix) continue;
        const i64 iph = iw[p + phrec::kPhase];
        if (dcidn(iph, rez)) continue;
        i64 nc = 0;
        i64 b = 0;
        for (const i64 e : chain<DiffusionRecord>(iw, iw[p + phrec::kElements])) {
          for (const i64 word : {elrec::kLowerFlux, elrec::kUpperFlux, elrec::kLowerFixedFlux,
                                 elrec::kUpperFixedFlux}) {
            storr(e + word, iw, 0.0);
          }
          if (iw[e + elrec::kRole] != 1 || ielsip(iw[e + elrec::kElement], iph, rez)) continue;
          if (nc == 0) b = iw[e + elrec::kUnknowns];
          ++nc;
        }
        iw[main + mainrec::kCurrentPhase] = p;
        const i64 n = iw[d + regrec::kPoints];
        if (nc >= 1) {
          const bool charged = dccph(iph, rez);
          if (nc > kStepElements) {
            st1err(1880, "DCMULD", "MORE THAN 20 DIFFUSING ELEMENTS IN A PHASE");
            ifail = kEarlyReturn;
            return;
          }
          if (charged && (n > kChargedGridPoints || nc * n > kChargedProfileWords)) {
            st1err(1880, "DCMULD", "TOO MANY GRID POINTS FOR A PHASE WITH CHARGED CONSTITUENTS");
            ifail = kEarlyReturn;
            return;
          }
          // Grid and boundary velocities.
          const i64 grid = iw[d + regrec::kGrid];
          for (i64 i = 1; i <= n; ++i) {
            gridw[i - 1] = loadr(grid + i, iw);
            if (i <= kChargedGridPoints) cc.grid2[static_cast<std::size_t>(i - 1)] = gridw[i - 1];
          }
          const double xl = loadr(r + linkrec::kPosition, iw);
          const i64 ordinal = iw[r + linkrec::kBoundary];
          i64 typel = 0;
          if (ordinal == 1) {
            const i64 entry = idgalb(number, iw);
            const i64 lower = entry > 0 ? iw[entry + glist::kLower] : 0;
            typel = lower > 0 ? iw[lower + condrec::kType] : 0;
          }
          double vl = 0.0;
          double vr = 0.0;
          dgtvel(vl, vr, x, number, ordinal, iw, rez);
          if (lprev == 0 && ordinal == 1 && typel != kGasInterfaceCondition) vl = 0.0;
          if (charged) {
            const double s = vr - vl;
            const double x1 = gridw[0];
            const double xn = gridw[n - 1];
            const double w0 = xn - x1;
            for (i64 i = 0; i < n; ++i) {
              const double xi = gridw[i];
              cc.grid2[static_cast<std::size_t>(i)] =
                  s < 0.0 && -s * dt > xn ? xi * kTiny / w0 : xl + xi + xi * s * dt / w0;
            }
            std::copy(u + b + off - 1, u + b + off - 1 + nc * n, cc.rws2.begin());
          }
          for (i64 i = 0; i < n; ++i) gridw[i] = xl + gridw[i];
          for (i64 j = 1; j <= 2 * nc; ++j) {
            flux[kStepFluxSums + j - 1] = 0.0;
            cc.flux2[static_cast<std::size_t>(kStepFluxSums + j - 1)] = 0.0;
          }
          // Sub-steps.
          t1 = start;
          const double tau = dt / static_cast<double>(nsub);
          mdit.count = 0;
          double* block = u + b + off - 1;
          for (i64 k = 1; k <= nsub; ++k) {
            t0 = t1;
            t1 = t0 + tau;
            i64 fc = 0;
            i64 code = 0;
            if (sg1err(code)) reserr();
            i64 its = 0;
            if (!charged) {
              zuzavo(nc, g, cc.shape.data(), pdef_routine, bndy, t0, t1, block, nc, n, gridw,
                     theta, 1e-8, 1e-16, 1, montr, 2, cc.rout.data(), w, lw, -1, its, fc, flux,
                     cell, r, p, f84, f86, rez, iw, p3);
              mdit.count += its;
              if (error_pending()) {
                ifail = kEarlyReturn;
                return;
              }
              if (!mixed) raise_to_floor(block, nc, n, gridw, g);
            } else {
              zuzavo(nc, g, cc.shape.data(), pdef_routine, bndy, t0, t1, cc.rws2.data(), nc, n,
                     cc.grid2.data(), theta, 1e-8, 1e-16, 1, montr, 2, cc.rout.data(), w, lw, -1,
                     its, fc, cc.flux2.data(), cell, r, p, f84, f86, rez, iw, p3);
              mdit.count += its;
              if (error_pending()) {
                ifail = kEarlyReturn;
                return;
              }
              raise_to_floor(cc.rws2.data(), nc, n, cc.grid2.data(), g);
              std::copy(cc.rws2.begin(), cc.rws2.begin() + nc * n, block);
            }
            if (fc != 0) {
              if (fc == zuzavo_fail::kNoConvergence) dcmflg.flag = kSwitchSet;
              if (n > kQuietPoints) {
                report_failure(fc, number, celreg.region);
                dump_failure(g, n, nc, t0, t1, fc, p, gridw, block, iw);
                ifail = fc;
              }
            }
            for (i64 j = 1; j <= 2 * nc; ++j) {
              flux[kStepFluxSums + j - 1] += flux[j - 1];
              cc.flux2[static_cast<std::size_t>(kStepFluxSums + j - 1)] +=
                  cc.flux2[static_cast<std::size_t>(j - 1)];
            }
          }
          // Time average, into the element records.
          for (i64 j = 1; j <= 2 * nc; ++j) {
            flux[j - 1] = flux[kStepFluxSums + j - 1] / static_cast<double>(nsub);
            cc.flux2[static_cast<std::size_t>(j - 1)] =
                cc.flux2[static_cast<std::size_t>(kStepFluxSums + j - 1)] /
                static_cast<double>(nsub);
          }
          const double* f = charged ? cc.flux2.data() : flux;
          i64 k = 0;
          for (const i64 e : chain<DiffusionRecord>(iw, iw[p + phrec::kElements])) {
            if (iw[e + elrec::kRole] != 1 || ielsip(iw[e + elrec::kElement], iph, rez)) continue;
            storr(e + elrec::kLowerFlux, iw, f[k]);
            storr(e + elrec::kUpperFlux, iw, f[nc + k]);
            ++k;
          }
        }
        fixed_stoichiometry(p, r, nc >= 1 ? u + b + off - 1 : nullptr, nc, n, g, number,
                            loadr(r + linkrec::kPosition, iw), iw, rez, p3);
        if (error_pending()) {
          ifail = kEarlyReturn;
          return;
        }
        lprev = d;
      }
    }
  }
}

}  // namespace vn
