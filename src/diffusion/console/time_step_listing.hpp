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
// With `write_lines` each listed entry and time step gets its line on the
// output unit.
StoreFileWalk walk_store_file(Ws iw, i64 stop_at, std::vector<double>* times,
                              bool write_lines = false);

// The number of stored time steps and the time of each (count out, times
// out: room for every time step of the file).
void dlstt2(i64& count, double* times, Ws iw);

// The times of the stored time steps in listing order, read from scratch
// copies: the diffusion workspace is not touched. A failed read leaves its
// error set and the times found before it.
void stored_times(std::vector<double>& times);

// LIST_TIMESTEPS: the banner, every stored entry and time step, then the
// line naming the time step now current unless main-record word 98 is set.
void dlstts(Ws iw);
// The listing without the closing line (SELECT_TIMESTEP's "#?").
void dlstt1(Ws iw);

}  // namespace vn
