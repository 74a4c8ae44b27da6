// DUMP_DIAGRAM of the diffusion post-processor: the diagram as an image or
// PDF file made by Ghostscript from a temporary PostScript page, or, with
// the graphical front end, an export request to the front end.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// The whole command. On the console: format, resolution and output file
// from the line, the page plotted as colour PostScript into a private
// temporary file, converted and removed; the plot record's device, font,
// size and plot file and the PostScript switches come back on every path.
// With the front end (plot device 22): format, an optional resolution word
// and the output file, then the request over the front end's line
// protocol, waiting for "VN_KELDO_READY".
void dump_diffusion_diagram(std::string& line, i64& pos, Ws post, Ws diffusion, Ws rez,
                            Ws rova3, Ws scratch, i64& valid);

// The plotting path on the front end: the store file's unit closed, the
// workspaces handed to the front end, which draws the diagram.
void hand_diagram_to_front_end();

// True when the plot record's device is the front end's and the engine
// runs under it.
bool diagram_on_front_end(Ws post);

}  // namespace vn
