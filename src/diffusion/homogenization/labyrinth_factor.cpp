// The labyrinth factor of the homogenization model.
#include "diffusion/homogenization/labyrinth_factor.hpp"

#include <array>

#include "diffusion/data/time_functions.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "support/expressions.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// The expression's variables T, P, VOLFR and X.
std::array<double, 4> labyrinth_variables{};

void say(std::string_view text) {
  logtofileandfirelogevent(output_unit(), list_directed({text}));
}

// The first region record of the cell grid with this region number, 0 when
// there is none.
i64 region_record(Ws iw, i64 grid, i64 number) {
  for (const i64 e : chain<HomSubregionRecord>(iw, iw[grid + hcellgrid::kFirstSubregion.word])) {
    if (RecordView<HomSubregionRecord>(iw, e)[hsubregion::kNumber] == number) return e;
  }
  return 0;
}

double labyrinth_value(Ws iw, i64 e, const double* weights) {
  RecordView<HomSubregionRecord> region(iw, e);
  const i64 function = region[hsubregion::kLabyrinthFunction];
  const i64 phase = region[hsubregion::kLabyrinthPhase];
  if (function == 0 || phase == 0) return 1.0;
  // Only the volume fraction differs between the two regions of an interface, so it is set here
  // before each evaluation, while T, P and X stay as mrxlabyrinth_factor stored them. The array is
  // shared by the whole file, so two evaluations must not overlap in time.
  labyrinth_variables[2] = weights[phase - 1];
  return evalf(function, labyrinth_variables, iw);
}

bool evaluation_failed(i64 ierr) {
  i64 code = 0;
  return ierr != 0 || sg2err(code);
}

}  // namespace

void mrxlabyrinth_factor(i64 settings, i64 cell, i64 volume, double* result, const double* values,
                         const double* weights, Ws iw, i64& error) {
  RecordView<HomRootRecord> root(iw, settings);
  RecordView<HomSystemRecord> system(iw, root[hroot::kSystemRecord]);
  const i64 n = system[hsys::kElements];
  const i64 m = system[hsys::kPairs];
  const double time = RecordView<HomCellSetRecord>(iw, root[hroot::kCellSet])[hcellset::kTime];
  RecordView<HomVolumeRecord> vol(iw, volume);
  const double x = vol[hvol::kMidpoint];

  // Both evaluations are tested: a failing temperature must not be hidden
  // by the pressure evaluation clearing the error state.
  i64 ierr = 0;
  const double t = dctemp(time, x, ierr, iw);
  const bool t_failed = evaluation_failed(ierr);
  const double p = dcpres(time, ierr, iw);
  if (t_failed || evaluation_failed(ierr)) {
    reserr();
    error = 1;
    say("ERROR EVALUATING LABYRINTH FUNCTION");
    return;
  }
  labyrinth_variables = {t, p, 0.0, x};

  const i64 grid = iw[iw[cell + hcell::kGeometry.word] + hcellgeom::kGrid.word];
  const i64 region = vol[hvol::kRegion];
  i64 e1 = 0, e2 = 0;
  double f = 1.0;
  // A negative region number marks an interface volume, which has no region of its own. The lower
  // region is found through the previous volume, and the upper one is taken as the next record of
  // the chain, so the chain must list the regions in the order of their position.
  if (region < 0) {
    const i64 lower = vol[hvol::kPrevious];
    e1 = region_record(iw, grid, RecordView<HomVolumeRecord>(iw, lower)[hvol::kRegion]);
    e2 = e1 > 0 ? RecordView<HomSubregionRecord>(iw, e1)[hsubregion::kNext] : 0;
    if (e1 > 0 && e2 > 0) f = (labyrinth_value(iw, e1, weights) + labyrinth_value(iw, e2, weights)) * 0.5;
  } else {
    e1 = e2 = region_record(iw, grid, region);
    if (e1 > 0) f = labyrinth_value(iw, e1, weights);
  }
  if (e1 <= 0 || e2 <= 0) {
    error = 1;
    say("ERROR EVALUATING LABYRINTH FUNCTION: NO RECORD OF REGION " + std::to_string(region));
    return;
  }

  const i64 p1 = RecordView<HomSubregionRecord>(iw, e1)[hsubregion::kLabyrinthPhase];
  const i64 p2 = RecordView<HomSubregionRecord>(iw, e2)[hsubregion::kLabyrinthPhase];
  for (i64 k = 1; k <= n; ++k) {
    // One region without a matrix phase is enough to switch an interface to the sum over all
    // phases, and f is then not used.
    if (p1 == 0 || p2 == 0) {
      double sum = 0.0;
      for (i64 q = 1; q <= m; ++q) sum += weights[q - 1] * values[(q - 1) * n + k - 1];
      result[k - 1] = sum;
    } else {
      // In an ordinary volume p1 equals p2, so the factor 0.5 cancels the doubled value. At an
      // interface the mean value is multiplied by the mean expression, which is not the mean of
      // the two products: values 2 and 6 with f = 0.5 give 8 * 0.5 * 0.5 = 2.
      result[k - 1] = (values[(p1 - 1) * n + k - 1] + values[(p2 - 1) * n + k - 1]) * f * 0.5;
    }
  }
}

}  // namespace vn
