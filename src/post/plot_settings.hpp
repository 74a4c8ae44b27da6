// The plot-setting commands that the DIRI monitor and the diffusion
// post-processor share: axis name, axis type, scaling status, tick type,
// prefix scaling, plot options, fonts, the device of SET_PLOT_FORMAT, the
// plot file of one plot and the colours of SET_COLOR. Every question reads
// its answer from the rest of the command line (position rule of the
// questions) and prompts when the line is exhausted; errors are left set
// for the caller.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// "AXIS (X, Y OR Z) :": 1 X, 2 Y, 3 Z, 4 X2, 5 Y2; else 3005 "NO SUCH
// AXIS" (PSTGAX).
void pstgax(std::string& line, i64& pos, i64& axis);
// SET_AXIS_TYPE on the axis record at `axis`: 0 linear, 1 logarithmic, 2
// inverse; an unknown type keeps the old one with 1000 "NO SUCH AXIS TYPE"
// (PSTSAT).
void pstsat(std::string& line, i64& pos, i64 axis, Ws post);
// SET_SCALING_STATUS: the axis (1 to 3), status -1 automatic or 0 manual
// with the limits. A minimum not below the maximum is reported once and
// both are asked again; the second pair stands.
void pstsss(std::string& line, i64& pos, i64& axis, i64& status, double& min, double& max);
// SET_TIC_TYPE into the plot record.
void pststt(std::string& line, i64& pos, Ws post);
// SET_PREFIX_SCALING on the axis record that `records` (X, Y, Z, X, Y)
// gives for the axis asked.
void pstspx(std::string& line, i64& pos, const i64* records, Ws post);
// The plot options of SET_PLOT_OPTIONS into the plot record.
void pstspo(std::string& line, i64& pos, Ws post);
// The font dialogue: font number and character size; pstfn2 also sets the
// character height of the current device.
void pstfnt(std::string& line, i64& pos, i64& font, double& size);
void pstfn2(std::string& line, i64& pos, i64& font, double& size);
// The device choice of SET_PLOT_FORMAT: device, plot file (256
// characters), font and character size, in and out.
void pstspf(std::string& line, i64& pos, i64& device, std::string& plot_file, i64& font,
            double& size);
// The plot file of one plot: from the default plot file, device, font,
// size and hardware-text class to those of this plot (plot files of 256
// characters). An unknown pseudo-name device: 3003 " NO SUCH DEVICE"
// (LPOSTP).
void pstgpf(std::string& line, i64& pos, std::string& default_file, i64 device, i64 font,
            double size, i64 text_class, std::string& plot_file, i64& out_device,
            i64& out_font, double& out_size, i64& out_class);
// SET_COLOR for the post workspace (five questions, or three for the
// diffusion post-processor, header word 10 equal to 3 or 5) into zfarg.
// A device of fewer than two colours: 1234 "CURRENT PLOTDEVICE DOES NOT
// SUPPORT COLORS" (ZPAINT).
void zfarga(std::string& line, i64& pos, Ws post);
// SET_COLOR with the five questions of DIRI (the VERIDADE interpreter's).
void zpaint(std::string& line, i64& pos);
// The position minus 1 of a colour (or line-type) name in the table the
// current device uses; -1 for none, below -1 when ambiguous.
void zqcolr(std::string_view name, i64& index);

}  // namespace vn
