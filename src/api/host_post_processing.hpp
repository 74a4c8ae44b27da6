// The post-processors through the host: command lines for DIRI and the
// diffusion post-processor, the diagram axes, the tie-line status and a
// quick plot of an experimental file; the plot settings DIRI keeps in its
// work area; the plot devices; and the diagram as in-memory data or as an
// EXP file through the diagram export. Also the empty routines kept for
// hosts that call them (C linkage, in host_post_processing.cpp).
#pragma once

#include <string>
#include <string_view>

#include "api/text_list.hpp"
#include "support/types.hpp"

namespace vn {

// One command line for post-processor 1 (DIRI) or 2 (the diffusion
// post-processor); any other number runs nothing. A ROVA-3 command of the
// line that fails gives its code (routine "CFP3C", "ERROR RETURNED FROM
// ROVA-3"). Result: the pending error's code or 0.
i64 cfpostc(i64 post, std::string_view command);
// SET-DIAGRAM-AXIS for axis 1 X, 2 Y or 3 Z. A blank variable: 1999
// "ILLEGAL VARIABLE"; one that is not one item: 1235; nothing sent.
i64 cfpsda(i64 post, i64 axis, std::string_view variable);
// SET-TIELINE-STATUS in DIRI. Always 0.
i64 cfpsts(i64 setting);
// QUICK-EXP-PLOT of an experimental data file in DIRI, run from inside the
// file's folder (the working folder is back where it was afterwards): the
// file, the number and `count` further numbers. Always 0; failures stay
// in the error state.
i64 cfpqep(std::string_view file, i64 number, i64 count, const i64* numbers);
// The axis type (0 when not set; 1999 "NO SUCH AXIS" pending for an axis
// other than 1 to 3, type 0).
i64 cfpgat(i64 axis, i64& type);
// The axis text, NUL-terminated, and whether the user set it (1).
i64 cfpgtx(i64 axis, i64& status, std::string& text);
// The scaling status (0 manual) and the manual limits (-1e-36 otherwise).
i64 cfpgss(i64 axis, i64& status, double& minimum, double& maximum);
// The tie-line setting.
i64 cfpgts(i64& setting);
// Word 85 of the curve-label record (0 when there is none).
i64 cfglco(i64& value);
// The diagram type: 1 (format 0 or no settings) or 2 (format 3).
i64 cfpgdt(i64& type);
// The diagram title, NUL-terminated.
i64 cfgtit(std::string& title);
// Word 69 of the plot settings.
i64 cfpgrs(i64& value);
// The names of the plot devices, one an entry, and their count.
i64 cfpgpd(i64& count, TextList names);
// The diagram as in-memory data: kind 1 the ROVA-3 results, 2 the
// diffusion results. The addresses stay valid until the next build.
i64 cfgpds(i64 kind, i64& plot_data, i64& labels, i64& calc_information, i64& plot_settings);
// The in-memory plot: its drawing primitives and the plot settings.
i64 cfgeds(i64& exp_data, i64& plot_settings);
// The diagram as an EXP file (default extension "exp").
i64 cfnmef(std::string_view file);

}  // namespace vn
