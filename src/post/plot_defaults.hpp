// The defaults of every plot setting (REINITIATE_PLOT_SETTINGS), the
// default device, plot file and font, and the character size that suits
// the device.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Gives every setting of the plot, axis, text and curve-label records whose
// locations header words 12 to 16 and 18 hold its default, releases the
// corner texts and the experimental-data file list, and resets the colour,
// tie-line, suspended-phase, hardware-text and triangle-clipping blocks.
// Labels and arrows survive. A device or font that cannot be had leaves
// the error set (the records then keep what was stored before).
void lpinit(Ws post);

// The default device choice: `device` in the device wanted, out the device
// chosen (the plot environment's default device; device 1 when that has
// no name or no driver); `plot_file` "SCREEN" or the file of the pseudo
// name that the device's name matches; `device_name` its upper-case name;
// `font` in the font wanted, out the font chosen (9 for PostScript, 21 for
// HP-LaserJet III, 1 for window, front-end and EMF devices); `char_size`
// the character size; `font_name` its name. Sets postps.text_mode. The texts
// are 40 characters. When device 1 cannot be activated the error "NO
// GRAPHICS DEVICE AVAILABLE" is set, when font 1 cannot be selected "NO
// FONTS AVAILABLE" (both 1234, PSTCDP); the engine goes on.
void pstcdp(i64& device, std::string& plot_file, std::string& device_name, i64& font,
            double& char_size, std::string& font_name);

// Stores the two switches of triangular-diagram clipping: triangular
// diagram, and clip along the third axis.
void updtri(bool triangular, bool clip_third_axis);

// The character size in cm for a wanted size and an upper limit, on the
// selected device's character grid.
double finecs(double wanted, double largest);

// The hardware-text class of an upper-case device name, a later test
// overriding an earlier one (POSTSCRIPT 1, HP-LASERJET III 2, MS-WINDOWS 3,
// KELDO 3, EMF 4; 0 for stroke fonts), with the font that goes with it.
void default_hardware_text(std::string_view device_name, i64& mode, i64& font);

// A name that the plotting library wrote (ended by a NUL or blanks) as a
// plain text.
std::string library_name(const std::string& field);

}  // namespace vn
