// The time steps kept in the diffusion store file (type 27, workspace list
// 3): every used entry is read into the diffusion workspace in turn and
// its chain of time steps walked, the numbering carried on from entry to
// entry; the workspace ends holding the last entry read, its time step
// last visited current.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn {

struct StoreFileWalk {
  bool opened = false;  // false: the open error is pending
  bool stopped = false;  // the walk reached the time step asked for
  i64 time_steps = 0;
};

// Walks the store file named in vokfil; with stop_at above 0 it stops at
// that time step, which stays current. The times of the time steps visited
// go to times when given. A failed read ends the walk with its error set.
// The store unit is closed at the end.
StoreFileWalk walk_store_file(Ws iw, i64 stop_at, std::vector<double>* times);

// The number of stored time steps and the time of each (count out, times
// out: room for every time step of the file).
void dlstt2(i64& count, double* times, Ws iw);

// LIST_TIMESTEPS: lists the stored time steps.
void dlstts(Ws iw);

}  // namespace vn
