// DUMP_DIAGRAM, SELECT_PLOT and the hand-over of a diagram to the graphical
// front end.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// DUMP_DIAGRAM: on the console the diagram plotted as PostScript into a
// private temporary file (removed afterwards) and converted by Ghostscript
// into the format asked (png, bmp, pdf, jpeg, tiff); the plot settings of
// before come back on every path. With the front end (plot device 22)
// the export request goes out over its line protocol and the command waits
// for "VN_KELDO_READY".
void dump_diagram(std::string& line, i64& pos, Ws post, Ws rova3, Ws rez, Ws store);
// SELECT_PLOT: with the front end, "VN_KELDO_SELECT_PLOT N" for a new plot
// or with the number given; on the console nothing.
void select_plot(std::string& line, i64& pos, Ws post);
// PLOT_DIAGRAM with the front end: the first stored equilibrium loaded as
// the current one, then the plot handed over by the plotting library.
void front_end_plot(Ws post, Ws rova3, Ws rez, Ws store);

}  // namespace vn
