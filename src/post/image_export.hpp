// DUMP_DIAGRAM, SELECT_PLOT and the hand-over of a diagram to the graphical
// front end.
#pragma once

#include <array>
#include <string>
#include <string_view>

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

// The pieces of DUMP_DIAGRAM that the diffusion post-processor's
// DUMP_DIAGRAM shares.

// Ghostscript's image devices in upper case (blank-filled to 8
// characters), numbered as gsdumpimage numbers its kinds, and the file
// extension of each.
const std::array<std::string, 5>& image_devices_upper();
inline constexpr std::array<const char*, 5> kImageExtensions = {"png", "bmp", "pdf", "jpg", "tif"};
// The resolution words LOW, MEDIUM and HIGH, numbered as gsdumpimage takes
// them.
const std::array<std::string, 3>& image_resolutions();

// The format answer matched against the table of `count` upper-case names
// (abbreviations allowed): its number; 0 after "NOT A RECOGNIZED OUTPUT
// FORMAT!" or an error of the question. An ambiguous answer gives
// "AMBIGUOUS, WRITE ONE MORE LETTER!" and is asked again.
i64 ask_output_format(std::string& line, i64& pos, std::string_view prompt, std::string_view def,
                      const std::string* upper, i64 count);
// A resolution word (LOW, MEDIUM, HIGH) next on the line is consumed; any
// other word stays.
void take_resolution_word(const std::string& line, i64& pos);
// The front end's export request on the output unit: the begin tag, the
// file name, the rest of the command line ended by a NUL when there is
// one, the format name and the end tag.
void send_dump_request(std::string_view file, std::string_view extra, std::string_view format);
// Reads standard input until the front end's "VN_KELDO_READY"; the end of
// input gives up the wait with 1040 "END OF INPUT" (GPAR).
void await_ready();
// Selects the front-end device and hands the plot over (its begin-plot
// operation, which sends the workspaces and waits for the reply).
void hand_over_to_front_end();
// The plot record's device, font, size and plot file and the PostScript
// text switches, put back when the object goes.
struct KeptPlotSettings {
  Ws post;
  i64 p = 0;
  i64 device = 0, font = 0, class1 = 0, class3 = 0;
  double size = 0.0;
  std::string file;
  explicit KeptPlotSettings(Ws w);
  ~KeptPlotSettings();
  KeptPlotSettings(const KeptPlotSettings&) = delete;
  KeptPlotSettings& operator=(const KeptPlotSettings&) = delete;
};
// The settings a dump plots with: colour PostScript in landscape, font 9
// of size 0.35833, PostScript text.
void use_postscript_for_dump(Ws post);

}  // namespace vn
