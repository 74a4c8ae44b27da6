// Writes two PostScript pages through the plotting library. The first, on
// the device core alone: a box round the plotting area, its diagonals, a
// filled triangle, one short line in each line type, and texts: stroke text
// with escape codes, and in the device's own fonts a fraction, a sum, a
// root, an accent and a rotated part. The second, on the colour device
// through the pen: dashed lines in numbered, named and red-green-blue
// colours, lines clipped by a rectangle and by a polygon. The third and
// fourth hold one diagram (axes, a marked curve, a filled and a hatched
// polygon, contours), in stroke text and in PostScript text; the same
// diagram goes to the HP7475 plotter as HP-GL and to the LaserJet as
// HP-GL/2 with the printer's own fonts.
// Usage: vn_plot_page [plot file] [colour plot file] [diagram file]
// [diagram text file] [HP-GL file] [LaserJet file] (defaults
// "plot_page.ps", "colour_page.ps", "diagram_page.ps",
// "diagram_text_page.ps", "diagram_page.hpgl" and "diagram_page.pcl";
// "SCREEN" writes to the standard output).
#include <cstdio>
#include <string>

#include "diagram_page.hpp"
#include "plot/plot.hpp"

namespace {

// Sends a move or a draw of the pen to the point in plot centimetres.
void pen(vn::i64 operation, double x, double y) {
  double device_x = 0, device_y = 0;
  vn::gsrst(x, y, device_x, device_y);
  double a1[1] = {device_x}, a2[1] = {device_y};
  vn::gsdrvr(operation, a1, a2);
}

void line_type(vn::i64 type) {
  double a1[1] = {static_cast<double>(type)}, a2[2] = {0.0, 1.0};
  vn::gsdrvr(8, a1, a2);
}

bool open_page(vn::i64 device, const std::string& file) {
  vn::i64 unit = 0, status = 0;
  vn::seldef(device, file, unit, status);
  if (status != 0)
    std::fprintf(stderr, "vn_plot_page: cannot plot to %s (status %lld)\n", file.c_str(),
                 static_cast<long long>(status));
  return status == 0;
}

// One horizontal line from x0 to x1 at height y through the pen.
void pen_line(double x0, double x1, double y) {
  vn::gsmove(x0, y);
  vn::gsdraw(x1, y);
}

// The colour page: each row of lines in its own colour and line type.
void colour_page() {
  vn::bgnplt();
  vn::i64 status = 0;
  // Colour numbers 1 to 7 of the device, solid.
  for (vn::i64 colour = 1; colour <= 7; ++colour) {
    vn::gscolr(colour, status);
    pen_line(1, 8, 20 - 0.5 * static_cast<double>(colour));
  }
  // Named colours, each in the next dashed line type.
  const char* names[] = {"navy", "ForestGreen", "dark orange", "DarkOrange", "Purple"};
  vn::i64 type = 2;
  double y = 15.5;
  for (const char* name : names) {
    const vn::i64 packed = vn::iqrgb(name);  // "dark orange" is no name: black
    vn::gscolr(packed == 0 ? 1 : -packed, status);
    vn::gsltyp(type);
    pen_line(1, 8, y);
    type = type % 4 + 2;
    y -= 0.5;
  }
  vn::gsltyp(1);
  // Red-green-blue colours in a fan of lines clipped to a rectangle.
  double saved[4];
  vn::gssclp(2, 7, 6, 11, saved);
  for (int k = 0; k <= 10; ++k) {
    vn::gscolr(-vn::makrgb(25 * k, 0, 250 - 25 * k), status);
    vn::gsmove(0.5, 8.5);
    vn::gsdraw(9, 4 + k);
  }
  vn::gsrclp(saved);
  // A polygon clip: a diamond cuts a grid of dashed lines.
  const double xs[4] = {13, 16, 13, 10}, ys[4] = {5, 8, 11, 8};
  vn::setclp(2, 4, xs, ys);
  vn::gscolr(-vn::makrgb(0, 128, 128), status);
  vn::gsltyp(3);
  for (int k = 0; k <= 12; ++k) pen_line(9, 17, 5 + 0.5 * k);
  vn::gsltyp(1);
  vn::setclp(2, 0, xs, ys);
  vn::gscolr(1, status);
  vn::endplt();
}

// Writes the text at the plot point.
void text_at(double x, double y, std::string text) {
  vn::gsmove(x, y);
  vn::gswexp(text);
}

void text_page() {
  vn::pltprm.character_size = 0.5;
  vn::postps.text_mode = 0;
  vn::gssetc(0.5, 0.0);
  text_at(2, 11.2, "Stroke text: H^D3,2^U3,O and x^U5,2^D5,");
  text_at(2, 10.3, "Greek letters: !a !b !g");
  text_at(2, 9.3, "Sizes ^S7smaller^S0 and ^A10angled");
  vn::postps.text_mode = 1;
  vn::i64 status = 0;
  vn::gsfont(25, status);
  vn::gssetc(0.5, 0.0);
  text_at(2, 7.5, "Fraction ^KV1#10# and x^UP2#");
  text_at(2, 6, "Sum ^SUi=1#n#x^DOi#");
  text_at(2, 4.5, "Root ^SQa^UP2#+b^UP2#$ and accent ^CCeA");
  text_at(2, 3, "Rotated ^RO30part^RO0 done");
  vn::postps.text_mode = 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string file = argc > 1 ? argv[1] : "plot_page.ps";
  const std::string colour_file = argc > 2 ? argv[2] : "colour_page.ps";
  const std::string diagram_file = argc > 3 ? argv[3] : "diagram_page.ps";
  const std::string diagram_text_file = argc > 4 ? argv[4] : "diagram_text_page.ps";
  const std::string hpgl_file = argc > 5 ? argv[5] : "diagram_page.hpgl";
  const std::string laserjet_file = argc > 6 ? argv[6] : "diagram_page.pcl";
  vn::inicxy();
  if (!open_page(5, file)) return 1;
  vn::bgnplt();
  vn::gsetdp(0, 1, 1, 1, 1);
  const double w = 16.0, h = 20.0;

  line_type(1);
  pen(3, 0, 0);
  pen(4, w, 0);
  pen(4, w, h);
  pen(4, 0, h);
  pen(4, 0, 0);
  pen(4, w, h);
  pen(3, 0, h);
  pen(4, w, 0);

  double x[3], y[3];
  const double corners[3][2] = {{6, 2}, {10, 2}, {8, 5}};
  for (int k = 0; k < 3; ++k) vn::gsrst(corners[k][0], corners[k][1], x[k], y[k]);
  vn::gsdrvr(1024 + 3, x, y);

  for (vn::i64 type = 0; type <= 8; ++type) {
    line_type(type);
    pen(3, 2, 12 + type);
    pen(4, 14, 12 + type);
  }
  line_type(1);
  text_page();
  vn::endplt();
  vn::rlsdev();
  std::printf("vn_plot_page: wrote %s\n", file.c_str());

  if (!open_page(16, colour_file)) return 1;
  colour_page();
  vn::rlsdev();
  std::printf("vn_plot_page: wrote %s\n", colour_file.c_str());

  // Device, file and text mode of each diagram page.
  struct DiagramPage {
    vn::i64 device;
    std::string file;
    vn::i64 text_mode;
  };
  const DiagramPage pages[] = {
      {5, diagram_file, 0}, {5, diagram_text_file, 1}, {7, hpgl_file, 0}, {15, laserjet_file, 2}};
  for (const auto& [device, name, text_mode] : pages) {
    if (!open_page(device, name)) return 1;
    vn::bgnplt();
    vn_example::draw_diagram(text_mode);
    vn::endplt();
    vn::rlsdev();
    std::printf("vn_plot_page: wrote %s\n", name.c_str());
  }
  return 0;
}
