// The plot page of DIRI: PLOT_DIAGRAM and SET_PLOT_FORMAT, the page with
// its drawing layers, its axes and the axis limits in use.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// The on/off switches of the drawing layers; a host may set them.
inline constexpr i64 kDrawingLayers = 6;
struct PlayerBlock {
  std::array<i64, kDrawingLayers> layer_on{1, 1, 1, 1, 1, 1};  // per layer 0 to 5: 1 on
};
extern PlayerBlock player;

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

// The frame of a page in plot centimetres: the origin, the axis lengths,
// the tick length and the character size; and the unit the page goes to.
struct PageFrame {
  i64 unit = 0;
  double x_origin = 0.0, x_length = 0.0, y_origin = 0.0, y_length = 0.0, tic = 0.0,
         char_size = 0.0;
};
// Opens the page that a post-processor's plot record describes on output
// unit `unit` and file `file`: the device, the plot start, the global
// size, the font (font 1 when the record's cannot be had), the axis colour
// and the frame (axis lengths 0 fill the page; the Y length grows by an
// outward tick), fitted to the page. An output that cannot be opened:
// 3009 " ERROR IN OPENING PLOT FILE" from `caller`, false, nothing drawn.
bool open_plot_page(Ws post, i64 unit, std::string_view file, std::string_view caller,
                    PageFrame& frame);
// Ends the page that open_plot_page began and closes its file.
void close_plot_page(const PageFrame& frame);
// The exponents the axis routine writes in front of the X and Y axis
// numbers: -999 for an automatic prefix, the record's exponent for a
// fixed one, 0 for none.
void axis_prefix_exponents(Ws post, double exponents[2]);
// The PostScript comments (and the white-stroke procedures when
// `white_chars`) around the EXP file drawn on a page, in PostScript text
// mode only.
void begin_exp_file_on_page(bool white_chars);
void end_exp_file_on_page(bool white_chars);

}  // namespace vn
