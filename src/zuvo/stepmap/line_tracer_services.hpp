// Services that the line tracers and their recovery paths share: the
// count of a line's points in the log, the result store appended to the
// store file, and the watched phase's site fractions.
#pragma once

#include <string_view>

#include "support/types.hpp"
#include "zuvo/stepmap/line_tracer_state.hpp"

namespace vn {

// Logs the prefix, the count and " equilibria" as one list-directed line.
void log_calculated(std::string_view prefix, i64 noeq);
// The lines a tracer writes when it appends its result store to the store
// file: the text logged before the file name and the end mark on the
// point-dump unit.
struct StoreFileLines {
  std::string_view saved;
  std::string_view dump_end;
};
inline constexpr StoreFileLines kLineTracerStoreFileLines{"*** BUFFER SAVED ON FILE: ", " CODE FINIS NO MORE"};
// Appends the result store to the store file as one entry, logs the file
// name when asked and writes the end mark on the point-dump unit. False
// with the error set.
bool append_store_to_file(Ws store, Ws w, Ws g, bool log,
                          const StoreFileLines& lines = kLineTracerStoreFileLines);
// The lines traced so far appended to the store file, and the result store
// emptied for the lines to come. False with the error set.
bool move_lines_to_store_file(Ws store, Ws w, Ws g);
// Gives the watched phase the site fractions kept for it.
void impose_watched(LineTracerState& s, Ws w, Ws g);

}  // namespace vn
