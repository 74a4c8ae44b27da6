// The plot page of DIRI: PLOT_DIAGRAM and SET_PLOT_FORMAT, the page with
// its drawing layers, its axes and the axis limits in use.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// The on/off switches of drawing layers 0 to 5 (1 on); a host may set them.
extern WordBlock<6> player;

// True when layer n is on; true for any n outside 0 to 5.
bool islayerchecked(i64 n);

// PLOT_DIAGRAM for post-processor kind 1 (DIRI): asks for the plot file of
// this one plot, brings the curves up to date (curves_ready 0) from the
// store buffer `store`, draws the page and puts the plot file, device,
// font, size and hardware-text mode of before back.
void lp3pd(std::string& line, i64& pos, i64& curves_ready, i64 kind, Ws rova3, Ws rez, Ws store,
           Ws post, i64 capacity, double* x, double* y, double* z);
// SET_PLOT_FORMAT: the device dialogue on the plot record's device, font,
// plot file and character size.
void lp3spf(std::string& line, i64& pos, Ws post);
// The page on the plot record's device and file (texts: four work texts
// of 256 characters). An output that cannot be opened: 3009 " ERROR IN
// OPENING PLOT FILE" (LPLOT), nothing drawn.
void lplot(i64 kind, Ws post, i64 capacity, double* x, double* y, double* z, Ws rova3, Ws rez,
           Ws store, std::string* texts);
// The axes for the limits: the titles, the Z line and the option word
// (out) handed to the axis routine, which also sets the world mapping.
void lpaxis(double xmin, double xmax, double ymin, double ymax, i64& option, Ws post);
// The part of the axis routine's option word that the plot page and the
// EXP drawing layer share: raster, diagram type, axis types and true
// manual scaling.
i64 axis_kind_option(Ws post);
// A line handed to the device's output as it stands, ended by a NUL
// (PostScript comments and procedures of the page).
void pass_to_device(std::string_view line);
// Selects the colour of a SET_COLOR role, colour 1 when it cannot be set.
void select_role_colour(i64 colour);
// The limits in use: manual, or those of the last collecting walk.
void lscale(double& xmin, double& xmax, double& ymin, double& ymax, Ws post);

}  // namespace vn
