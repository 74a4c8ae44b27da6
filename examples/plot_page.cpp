// Writes one PostScript page through the plotting library's device core: a
// box round the plotting area, its diagonals, a filled triangle and one
// short line in each line type. Usage: vn_plot_page [plot file] (default
// "plot_page.ps"; "SCREEN" writes to the standard output).
#include <cstdio>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
  const std::string file = argc > 1 ? argv[1] : "plot_page.ps";
  vn::inicxy();
  vn::i64 unit = 0, status = 0;
  vn::seldef(5, file, unit, status);
  if (status != 0) {
    std::fprintf(stderr, "vn_plot_page: cannot plot to %s (status %lld)\n", file.c_str(),
                 static_cast<long long>(status));
    return 1;
  }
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

  vn::endplt();
  vn::rlsdev();
  std::printf("vn_plot_page: wrote %s\n", file.c_str());
  return 0;
}
