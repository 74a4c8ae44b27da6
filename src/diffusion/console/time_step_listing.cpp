#include "diffusion/console/time_step_listing.hpp"

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/workspace_save.hpp"
#include "plot/outside_services.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/save_files.hpp"

namespace vn {

namespace {

constexpr i64 kStoreList = 3;
// More entries than any store file holds: the walk's bound.
constexpr i64 kMostEntries = 1'000'000;

}  // namespace

StoreFileWalk walk_store_file(Ws iw, i64 stop_at, std::vector<double>* times) {
  StoreFileWalk walk;
  const i64 unit = vokfil.unit;
  unit_close(unit);
  fsopen(unit, trim_blanks(vokfil.store_file), kStoreFileType);
  if (error_pending()) {
    unit_close(unit);
    return walk;
  }
  walk.opened = true;
  vokfil.read_position = 0;
  i64 entries = 0;
  for (i64 guard = 0; guard < kMostEntries && !walk.stopped; ++guard) {
    i64 entry = 0;
    i64 flag = 0;
    i64 mode = vokfil.read_position;
    fsread(unit, kStoreList, mode, entry, flag, iw[2], iw);
    if (error_pending()) break;
    vokfil.read_position = mode;
    if (mode == -1) {
      if (entries == 1) {
        // A single entry is read once more, so the workspace holds it as
        // stored.
        mode = 0;
        fsread(unit, kStoreList, mode, entry, flag, iw[2], iw);
        vokfil.read_position = mode;
      }
      break;
    }
    ++entries;
    if (flag != 0) continue;
    const i64 main = iw[dws::kMainRecord];
    i64 chain_guard = iw[2];
    for (i64 ts = iw[dws::kFirstTimeStep]; ts > 0 && chain_guard > 0; ts = iw[ts + 1], --chain_guard) {
      ++walk.time_steps;
      if (times != nullptr) times->push_back(loadr(ts + tsrec::kTime, iw));
      if (main > 0) iw[main + mainrec::kCurrentTimeStep] = ts;
      if (walk.time_steps == stop_at) {
        walk.stopped = true;
        break;
      }
    }
  }
  unit_close(unit);
  return walk;
}

void dlstt2(i64& count, double* times, Ws iw) {
  count = 0;
  std::vector<double> found;
  walk_store_file(iw, 0, &found);
  count = static_cast<i64>(found.size());
  for (std::size_t k = 0; k < found.size(); ++k) times[k] = found[k];
}

}  // namespace vn
