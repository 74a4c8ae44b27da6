// PLOT_DIAGRAM of the diffusion post-processor: one page on the chosen
// plot device with the axes, the collected curves, experimental data from
// an EXP file and the appendix (header, logo, plot condition, cell).
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// The whole command: checks the axes, plot condition and independent
// variable, takes device and plot file from the line, collects the curves
// when `valid` is 0 and draws the page; the plot record's device, font,
// size and plot file and the PostScript text mode are put back afterwards.
// Missing axis: 3010 "BOTH X- AND Y-AXIS HAVE TO BE DEFINED"; no
// independent variable 3009 "INDEPENDENT VARIABLE NOT SET"; no plot
// condition 3011 "PLOT CONDITION NOT SET" (VOKPST).
void vokppd(std::string& line, i64& pos, Ws post, Ws diffusion, Ws rez, Ws rova3, Ws scratch,
            i64& valid);
// PLOT_DIAGRAM (and DIFFERENTIATE_VALUES and INTEGRATE_VALUES on the front
// end): the page of vokppd, or on the front end's device the hand-over of
// the workspaces, while the post-processor's state word says a plot is
// made; then the Kirkendall planes found, one line each.
void plot_diagram(std::string& line, i64& pos, Ws post, Ws diffusion, Ws rez, Ws rova3,
                  Ws scratch, i64& valid);
// One page on the plot record's device and plot file. A plot file that
// cannot be opened: 3009 " ERROR IN OPENING PLOT FILE" (PSTPLT).
void pstplt(Ws post, Ws diffusion, Ws rez, Ws rova3, Ws scratch, i64& valid);
// The axis limits: those of the axis records while both axes are scaled
// alike, else computed anew from the points inside the current ranges.
void pstscl(double& xmin, double& xmax, double& ymin, double& ymax, Ws post);
// The axes and their texts; the option word handed to the axis routine.
void pstadt(double xmin, double xmax, double ymin, double ymax, i64& option, Ws post);

}  // namespace vn
