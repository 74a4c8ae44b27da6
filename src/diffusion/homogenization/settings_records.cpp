// Finding or creating the homogenization model's lasting records and
// writing the defaults of its settings.
#include "diffusion/homogenization/settings_records.hpp"

#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"

namespace vn {

// Resolves the homogenization model's linked records into a set of addresses, building them on
// first use. The mrxini that returns a HomSkeleton does the work: a nonzero header link leads to
// read_skeleton, a zero one to create_skeleton, and the defaults follow only on request. The other
// mrxini spreads the same result over reference parameters. The links are kept in the workspace
// itself, so a later call finds the same records again.
HldevmodecommonBlock hldevmodecommon;

namespace {

// Takes a zero record of n words for the link word `into` of `owner`.
template <class Kind>
i64 take_into(Ws iw, const RecordView<Kind>& owner, IntWord<Kind> into, i64 n) {
  i64 at = 0;
  dtake(at, n, iw);
  // The link is written even when dtake gave 0; the caller's test for an address above 0 is what
  // stops the chain.
  owner[into] = at;
  return at;
}

// Takes the whole skeleton, in the order (and so at the addresses) a saved
// workspace of this model has it. In a host's process a full workspace
// makes dtake return 0 with the error state set: the skeleton then stops
// at that record and is reported incomplete.
bool create_skeleton(Ws iw, HomSkeleton& s) {
  dtake(s.root, hroot::kWords, iw);
  if (s.root <= 0) return false;
  iw[dws::kHomogenization] = s.root;
  const RecordView<HomRootRecord> root(iw, s.root);
  // The && chain runs strictly left to right, which fixes the order of the takes and ensures that
  // cell_set, cell and cell_geometry are nonzero before a view is built on them.
  return (s.function = take_into(iw, root, hroot::kFunctionRecord, hfunc::kWords)) > 0 &&
         (s.system = take_into(iw, root, hroot::kSystemRecord, hsys::kWords)) > 0 &&
         (s.interpolation = take_into(iw, root, hroot::kInterpolationSettings, hinterp::kWords)) >
             0 &&
         (s.grid = take_into(iw, root, hroot::kGridSettings, hgrid::kWords)) > 0 &&
         (s.utilities = take_into(iw, root, hroot::kUtilitiesSettings, hutil::kWords)) > 0 &&
         (s.two_word = take_into(iw, root, hroot::kTwoWordRecord, kHomTwoWordRecordWords)) > 0 &&
         (s.cell_set = take_into(iw, root, hroot::kCellSet, hcellset::kWords)) > 0 &&
         (s.cell = take_into(iw, RecordView<HomCellSetRecord>(iw, s.cell_set), hcellset::kFirstCell,
                             hcell::kWords)) > 0 &&
         (s.cell_geometry = take_into(iw, RecordView<HomCellRecord>(iw, s.cell), hcell::kGeometry,
                                      hcellgeom::kWords)) > 0 &&
         (s.cell_grid = take_into(iw, RecordView<HomCellGeometryRecord>(iw, s.cell_geometry),
                                  hcellgeom::kGrid, hcellgrid::kWords)) > 0;
}

// Follows the links without testing them, so `at` must be the root of a fully built skeleton.
HomSkeleton read_skeleton(Ws iw, i64 at) {
  HomSkeleton s;
  s.root = at;
  const RecordView<HomRootRecord> root(iw, at);
  s.cell_set = root[hroot::kCellSet];
  s.function = root[hroot::kFunctionRecord];
  s.system = root[hroot::kSystemRecord];
  s.interpolation = root[hroot::kInterpolationSettings];
  s.grid = root[hroot::kGridSettings];
  s.utilities = root[hroot::kUtilitiesSettings];
  s.two_word = root[hroot::kTwoWordRecord];
  // Each of these three lines builds its view on an address read before it, so their order
  // matters.
  s.cell = RecordView<HomCellSetRecord>(iw, s.cell_set)[hcellset::kFirstCell];
  s.cell_geometry = RecordView<HomCellRecord>(iw, s.cell)[hcell::kGeometry];
  s.cell_grid = RecordView<HomCellGeometryRecord>(iw, s.cell_geometry)[hcellgeom::kGrid];
  return s;
}

// Words not assigned here keep their contents: on new records they stay 0, on records in use a
// reset leaves choices such as geometry and coarsening as they were.
void write_defaults(Ws iw, const HomSkeleton& s) {
  const RecordView<HomRootRecord> root(iw, s.root);
  root[hroot::kLogLevel] = 1;
  root[hroot::kSwitchModel] = 1;
  root[hroot::kUseInterpolation] = 1;

  const RecordView<HomGridSettings> grid(iw, s.grid);
  grid[hgrid::kIdealFlux] = 0;
  grid[hgrid::kIdealFraction] = 0.01;
  grid[hgrid::kCriticalSteps] = 20;
  grid[hgrid::kGeometricCoefficient] = 0.98;
  grid[hgrid::kInterfaceWidth] = -1.0;
  grid[hgrid::kGridFineness] = 1.0;
  grid[hgrid::kInterfaceWidthFraction] = 0.005;
  grid[hgrid::kMaxSpacing] = 4.0;

  const RecordView<HomInterpolationSettings> interpolation(iw, s.interpolation);
  interpolation[hinterp::kSteps] = 10000;
  interpolation[hinterp::kDiscretization] = 1;
  // A run's set-up divides this word by its branch count and the release multiplies it back: with
  // 4 branches 0.1 becomes 0.025, then 0.1 again. A reset between the two would end at 0.4.
  interpolation[hinterp::kMemoryFraction] = 0.1;

  const RecordView<HomSystemRecord> system(iw, s.system);
  system[hsys::kGlobalMinimization] = 0;
  system[hsys::kPhaseSetCheck] = 1;

  const RecordView<HomUtilitiesSettings> utilities(iw, s.utilities);
  utilities[hutil::kMinimumSaveInterval] = 1;
  // Being below 1.0 this is a fraction of the simulated span: 1000 s for a span of 1000000 s.
  utilities[hutil::kSaveInterval] = 0.001;
}

}  // namespace

HomSkeleton mrxini(bool reset, Ws iw) {
  const i64 at = iw[dws::kHomogenization];
  HomSkeleton s;
  if (at != 0) {
    s = read_skeleton(iw, at);
  } else if (!create_skeleton(iw, s)) {
    // Neither defaults nor function number are written, as their records may not exist. Addresses
    // not reached stay 0; cell_grid is taken last, so it is 0 whenever creation stopped early.
    return s;
  }
  if (reset) write_defaults(iw, s);
  const RecordView<HomFunctionRecord> function(iw, s.function);
  // Stands outside the reset, so a loaded workspace is covered too, while a function already
  // chosen, say 3, survives even a reset.
  if (function[hfunc::kFunction] == 0) function[hfunc::kFunction] = hfunc::kDefaultFunction;
  return s;
}

void mrxini(bool reset, Ws iw, i64& root, i64& cell_set, i64& cell, i64& cell_geometry,
            i64& cell_grid, i64& function, i64& system, i64& interpolation, i64& grid,
            i64& utilities, i64& two_word) {
  // After an incomplete creation the outputs not reached are set to 0, replacing what the caller
  // had in them.
  const HomSkeleton s = mrxini(reset, iw);
  root = s.root;
  cell_set = s.cell_set;
  cell = s.cell;
  cell_geometry = s.cell_geometry;
  cell_grid = s.cell_grid;
  function = s.function;
  system = s.system;
  interpolation = s.interpolation;
  grid = s.grid;
  utilities = s.utilities;
  two_word = s.two_word;
}

}  // namespace vn
