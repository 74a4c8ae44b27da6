#include "diffusion/data/second_matrix_phase.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/database.hpp"
#include "database/component_queries.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/data/simulation_equilibria.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/equilibrium/condition_by_name.hpp"

namespace vn {

namespace {

// A negative averaged fraction enters the conditions as this.
constexpr double kLowestFraction = 1e-9;

// Room for the site fractions of any phase, and for the compact
// u-fractions of one (one per species at most).
std::size_t fraction_room() { return static_cast<std::size_t>(kMaxPhaseConstituents); }
std::size_t u_room(Ws rez) {
  return static_cast<std::size_t>(std::max<i64>(rez[rezh::kSpeciesCount] + 1, kConversionElements));
}

// The largest element number among the element records of the region's
// phases (0 when there are none).
i64 largest_element(i64 d, Ws iw) {
  i64 top = 0;
  for (const i64 p : chain<DiffusionRecord>(iw, iw[d + regrec::kFirstPhase])) {
    for (const i64 e : chain<DiffusionRecord>(iw, iw[p + phrec::kElements])) {
      top = std::max(top, iw[e + elrec::kElement]);
    }
  }
  return top;
}

// The value of the compact u-fraction vector that belongs to element
// record e (its running number among the independent elements); records
// without a place in it give nothing.
bool u_of(i64 e, const std::vector<double>& u, Ws iw, double& value) {
  const i64 r = iw[e + elrec::kRunning];
  if (iw[e + elrec::kRole] != 1 || r < 1 || r > static_cast<i64>(u.size())) return false;
  value = u[static_cast<std::size_t>(r - 1)];
  return true;
}

}  // namespace

void dcrwsf(i64 /*n*/, double* u, Ws iw, Ws p3, Ws rez) {
  const i64 m = iw[dws::kMainRecord];
  const i64 ts = iw[m + mainrec::kCurrentTimeStep];
  if (ts <= 0) {
    st2err(1234, "DCRWSF", " NO TIMESTEP");
    return;
  }
  std::vector<double> y(fraction_room(), 0.0);
  std::vector<double> uf(u_room(rez), 0.0);
  std::vector<double> average;
  // The matrix phase's dependent element: kept from point to point and
  // from region to region until a matrix phase names another.
  i64 dependent = kMissingInt;
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[ts + tsrec::kFirstCell])) {
    for (const i64 r : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      const i64 d = iw[r + linkrec::kRegion];
      if (d <= 0) continue;
      const i64 matrix = iw[d + regrec::kFirstPhase];
      if (matrix <= 0) continue;
      average.assign(static_cast<std::size_t>(largest_element(d, iw) + 1), 0.0);
      const i64 points = iw[d + regrec::kPoints];
      for (i64 i = 1; i <= points; ++i) {
        std::fill(average.begin(), average.end(), 0.0);
        for (const i64 p : chain<DiffusionRecord>(iw, matrix)) {
          iw[m + mainrec::kCurrentPhase] = p;
          dlyfw(d, p, i, y.data(), iw);
          std::fill(uf.begin(), uf.end(), 0.0);
          spy2iu(y.data(), uf.data(), p, iw, p3, rez);
          const double phi = dgvfop(iw[p + phrec::kPhase], iw[p + phrec::kSet], i, matrix, iw);
          for (const i64 e : chain<DiffusionRecord>(iw, iw[p + phrec::kElements])) {
            const i64 el = iw[e + elrec::kElement];
            if (el < 0) continue;
            double value = 0.0;
            if (p == matrix) {
              if (iw[e + elrec::kRole] == 1) {
                if (u_of(e, uf, iw, value)) average[static_cast<std::size_t>(el)] += value * phi;
              } else if (iw[e + elrec::kZeroVolume] == 1) {
                dependent = el;
              }
            } else if (el != dependent && el != 0 && u_of(e, uf, iw, value)) {
              average[static_cast<std::size_t>(el)] += value * phi;
            }
          }
        }
        for (const i64 e : chain<DiffusionRecord>(iw, iw[matrix + phrec::kElements])) {
          const i64 start = iw[e + elrec::kUnknowns];
          const i64 el = iw[e + elrec::kElement];
          if (iw[e + elrec::kRole] != 1 || start <= 0 || el < 0) continue;
          u[start + i - 2] = average[static_cast<std::size_t>(el)];
        }
      }
    }
  }
}

namespace {

// One call of dcrwsb: the workspaces and the region's texts.
struct Split {
  Ws iw, p3, rez, scr;
  i64 m = 0;
  std::string sum;  // "N(A)+N(B)+...", the non-zero-volume components
};

// A pending error ends the call, reported and left pending.
bool failed() {
  if (!error_pending()) return false;
  i64 code = 0;
  sg1err(code);
  return true;
}

bool command(const std::string& text, const Split& c) {
  run_rova3_line(text, c.p3, c.scr, c.rez);
  return !failed();
}

// The sum of the amounts of the diffusion components that are not
// zero-volume elements; empty with the error set when a name fails.
std::string sum_of_amounts(Ws rez) {
  std::string sum;
  for (i64 iel = dffc(rez); iel != kMissingInt; iel = dfnc(iel, rez)) {
    if (dczvcm(iel, rez)) continue;
    const std::string name = rez_element_name(iel, rez);
    if (error_pending() || !one_command_item(name, "DCRWSB")) return {};
    sum += "N(" + name + ")+";
  }
  if (!sum.empty()) sum.pop_back();
  return sum;
}

// The stored values of point i - 1 copied to point i: the site fractions
// of every phase and the volume fractions of the dispersed and second
// matrix phases.
bool copy_previous(i64 d, i64 i, std::vector<double>& y, const Split& c) {
  const Ws iw = c.iw;
  for (const i64 p : chain<DiffusionRecord>(iw, iw[d + regrec::kFirstPhase])) {
    dlyfw(d, p, i - 1, y.data(), iw);
    if (failed()) return false;
    dsyfw(d, p, i, y.data(), iw);
    if (failed()) return false;
    const i64 type = iw[p + phrec::kType];
    const i64 a = iw[p + phrec::kVolumeFractions];
    if ((type == phrec::kSpheroid || type == phrec::kSecondMatrix) && a > 0) {
      const Ws points = point_values(iw, a);
      if (i <= points.size()) points[i] = points[i - 1];
    }
  }
  return true;
}

// The volume fraction of phase record p in the current equilibrium: its
// amount of the elements that are not zero-volume.
bool amount_of_phase(i64 p, double& phi, const Split& c) {
  const Ws iw = c.iw;
  std::string phase(24, ' ');
  gsphb(phase, iw[p + phrec::kPhase], c.rez);
  if (failed()) return false;
  const std::string prefix =
      concat({"N(", trim_blanks(phase), "#", std::to_string(iw[p + phrec::kSet]), ","});
  phi = 0.0;
  for (const i64 e : chain<DiffusionRecord>(iw, iw[p + phrec::kElements])) {
    const i64 el = iw[e + elrec::kElement];
    // An element absent from the phase has no amount in it, nor has the
    // vacancy.
    if (iw[e + elrec::kRole] < 0 || el <= 0 || dczvcm(el, c.rez)) continue;
    const std::string name = rez_element_name(el, c.rez);
    if (failed()) return false;
    double value = 0.0;
    qgval(prefix + name + ")", value, c.p3, c.rez);
    if (failed()) return false;
    phi += value;
  }
  return true;
}

// The equilibrium at grid point i under the conditions already set, and
// its site and volume fractions stored there.
bool equilibrate(i64 d, i64 i, std::vector<double>& y, const Split& c) {
  const Ws iw = c.iw;
  const i64 matrix = iw[d + regrec::kFirstPhase];
  if (!command(concat({rova3_command::kSetCondition, " ", c.sum, "=1;!"}), c)) return false;
  if (vokdbg.level != 0) {
    write_list(output_unit(), {"LIST THE CONDITIONS IN GRID-POINT #:", i});
    if (!command("LI-COND;!", c)) return false;
  }
  if (i == 1 && iw[dws::kFirstTimeStep] != iw[c.m + mainrec::kPreviousTimeStep]) {
    dssvif(i, iw, c.p3, c.rez);
    if (failed()) return false;
  }
  if (!run_rova3_line(concat({rova3_command::kComputeEquilibrium, " -  ;!"}), c.p3, c.scr, c.rez)) {
    dfixeq(d, matrix, i, "DCRWSB", iw, c.p3, c.rez, c.scr);
    if (error_pending()) return false;
  }
  std::vector<i64> counts(static_cast<std::size_t>(kMaxSublattices), 0);
  std::vector<i64> species(fraction_room(), 0);
  std::vector<double> sites(static_cast<std::size_t>(kMaxSublattices), 0.0);
  double sums[3] = {};
  for (const i64 p : chain<DiffusionRecord>(iw, matrix)) {
    i64 set = iw[p + phrec::kSet];
    i64 nsub = 0;
    gsphs(iw[p + phrec::kPhase], set, nsub, counts.data(), species.data(), y.data(), sites.data(),
          sums, c.rez);
    if (failed()) return false;
    dsyfw(d, p, i, y.data(), iw);
    if (failed()) return false;
  }
  for (const i64 p : chain<DiffusionRecord>(iw, matrix)) {
    const i64 type = iw[p + phrec::kType];
    if (type != phrec::kSpheroid && type != phrec::kSecondMatrix) continue;
    double phi = 0.0;
    if (!amount_of_phase(p, phi, c)) return false;
    dsvfop(iw[p + phrec::kPhase], iw[p + phrec::kSet], i, matrix, phi, iw);
    if (failed()) return false;
  }
  return true;
}

// Every grid point of region d (ordinal `ordinal` of cell `cell`).
void split_region(i64 d, i64 cell, i64 ordinal, double* u, Split& c) {
  const Ws iw = c.iw;
  const i64 number = 1000 * cell + 100 + ordinal;
  qseleq(number, c.p3);
  if (failed()) return;
  if (vokdbg.level > 0) write_list(output_unit(), {" SELECTED EQUILIBRIUM :", number});
  c.sum = sum_of_amounts(c.rez);
  if (failed()) return;
  const i64 matrix = iw[d + regrec::kFirstPhase];
  // The independent elements of the matrix phase: their names and blocks.
  std::vector<std::string> names;
  std::vector<i64> starts;
  for (const i64 e : chain<DiffusionRecord>(iw, iw[matrix + phrec::kElements])) {
    if (iw[e + elrec::kRole] != 1) continue;
    std::string name(24, ' ');
    dcmb(name, iw[e + elrec::kElement], c.rez);
    if (failed()) return;
    names.emplace_back(trim_blanks(name));
    starts.push_back(iw[e + elrec::kUnknowns]);
  }
  const double absolute = loadr(c.m + mainrec::kMaxAbsoluteError, iw) / 1000.0;
  const double relative = loadr(c.m + mainrec::kMaxRelativeError, iw) / 1000.0;
  std::vector<double> now(names.size(), 0.0), last(names.size(), 0.0);
  std::vector<double> y(fraction_room(), 0.0);
  const i64 points = iw[d + regrec::kPoints];
  for (i64 i = 1; i <= points; ++i) {
    bool moved = i == 1;
    for (std::size_t j = 0; j < names.size(); ++j) {
      if (starts[j] <= 0) {
        st1err(1234, "DCRWSB", " NO COMPOSITION BLOCK");
        return;
      }
      double& v = u[starts[j] + i - 2];
      if (v < 0.0) v = kLowestFraction;
      dscond("N(" + names[j] + ")", v, c.p3, c.rez);
      if (failed()) return;
      now[j] = v;
      const double change = std::fabs(now[j] - last[j]);
      if (change > absolute || change > relative * std::fabs(now[j])) moved = true;
    }
    if (!moved) {
      if (!copy_previous(d, i, y, c)) return;
      continue;
    }
    last = now;
    if (!equilibrate(d, i, y, c)) return;
  }
  std::string none = c.sum + "=NONE;!";
  if (!command(concat({rova3_command::kSetCondition, " ", none}), c)) return;
  for (const i64 p : chain<DiffusionRecord>(iw, matrix)) {
    if (iw[p + phrec::kType] != phrec::kMatrix) continue;
    for (const i64 e : chain<DiffusionRecord>(iw, iw[p + phrec::kElements])) {
      if (iw[e + elrec::kRole] != 1) continue;
      const std::string name = rez_element_name(iw[e + elrec::kElement], c.rez);
      if (failed()) return;
      if (!command(concat({rova3_command::kSetCondition, " N(", name, ")=NONE;!"}), c)) return;
    }
  }
}

}  // namespace

void dcrwsb(i64 d, i64& n, double* u, Ws iw, Ws p3, Ws rez, Ws scr) {
  const i64 m = iw[dws::kMainRecord];
  const i64 ts = iw[m + mainrec::kCurrentTimeStep];
  if (ts <= 0) {
    st2err(1234, "DCRWSB", " NO TIMESTEP");
    return;
  }
  Split c{iw, p3, rez, scr, m, {}};
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[ts + tsrec::kFirstCell])) {
    for (const i64 r : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      if (iw[r + linkrec::kRegion] != d || d <= 0) continue;
      n = iw[d + regrec::kPoints];
      if (iw[m + mainrec::kSecondMatrix] == 1 && iw[d + regrec::kFirstPhase] > 0) {
        split_region(d, iw[cell + cellrec::kNumber], iw[r + linkrec::kBoundary], u, c);
        if (error_pending()) return;
      }
    }
  }
}

}  // namespace vn
