// Setting up, running, saving and reading a diffusion simulation through
// the host interface. Most routines compose one command line of the
// diffusion module and hand it to its one-line command entry; the others
// write straight into the diffusion workspace (explicit grids, site-fraction
// profiles, geometry, simulation time and conditions), and cfd_f_2_y turns
// composition fractions into a phase's site fractions by scratch
// equilibria.
#pragma once

#include <string_view>

#include "api/text_list.hpp"
#include "support/types.hpp"

namespace vn {

// Command lines. Names pasted into them must each be one item (no ";",
// "!", ",", blank, double quote or leading "@": error 1235 and nothing is
// sent); expressions, answers and file names may hold no ";" or "!" and
// may not begin with "@".
i64 cfder(std::string_view region, std::string_view attach_to, i64 position);
i64 cfdeg(std::string_view region, double width, i64 type, i64 points, double first_factor,
          double second_factor);
i64 cfdep(std::string_view region, i64 status, i64 type, std::string_view phase);
i64 cfdegc(std::string_view variable, i64 ranges, const double* limits, TextList expressions);
i64 cfdebc(i64 boundary, i64 type, i64 count, TextList texts);
i64 cfdsr();
i64 cfdmon(i64 initialise, std::string_view line);
// Save and read the workspace: the completed name's folder becomes the
// working folder for the command and the previous one is made current
// again afterwards; 123 for a blank name.
i64 cfdsw(std::string_view file);
i64 cfdrw(std::string_view file);

// Direct entries into the diffusion workspace.
i64 cfdege(i64 geometry);
i64 cfdsst(double end_time, i64 control, double largest, double smallest, double initial);
i64 cfdssc(i64 print_control, double flux_correction, i64 delta_steps, i64 check_interface,
           i64 unknowns, i64 no_switching, std::string_view save_option, double implicity,
           double max_change, i64 forced_start, i64 stiffness, i64 dependent_residual);
i64 cfd_enter_grid(i64 cell, std::string_view region, i64 points, const double* coordinates);
// A pearlite region (first phase record lamellar) takes no values: its
// lamella records are set up for its grid and the rest is not read.
i64 cfd_enter_compositions(i64 cell, std::string_view region, std::string_view phase,
                           std::string_view element, i64 fractions, i64 points,
                           const double* values);
i64 cfdec(std::string_view region, std::string_view phase, std::string_view substitutional,
          std::string_view interstitial, i64 points, i64 fractions, const double* values);
// Component names separated by commas or blanks; m values per grid point.
i64 cfd_f_2_y(i64 type, std::string_view phase, i64 components, const double* values,
              std::string_view names, i64 points, double* fractions);

}  // namespace vn
