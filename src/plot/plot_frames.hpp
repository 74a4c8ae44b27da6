// The frame of a diagram on the page and the text sizes of its axes: fixed
// by origin and lengths (mapfix) or fitted inside a box with room for the
// labels and titles (mapprm and its front ends). All write pltsiz and pltprm
// and leave the character size at cs and the angle at 0.
#pragma once

#include "plot/device_model.hpp"

namespace vn {

// Digit widths reserved for the labels of the y axis: 6.
i64 ilabsz();
// The frame inside the box xmin..xmax by ymin..ymax (cm); with right, room
// is also kept for a labelled y axis on the right.
void mapprm(double xmin, double xmax, double ymin, double ymax, double cs, double tick, bool right);
// mapprm with a character size derived from the box.
void pltbox(double xmin, double xmax, double ymin, double ymax);
void pltbx2(double xmin, double xmax, double ymin, double ymax);
// pltbox on the whole device less a 0.15 cm border.
void fulmap();
// The box in per cent of the device size; cs 0 asks for a derived size.
void mapsiz(double x1, double x2, double y1, double y2, double cs);
void mapsz2(double x1, double x2, double y1, double y2, double cs);
// The box in plain per cent of the device size, cs, tick and right as given.
void mapset(double x1, double x2, double y1, double y2, double cs, double tick, bool right);
// The frame by origin and lengths; xorg and yorg are raised to the margins
// the labels and titles need.
void mapfix(double& xorg, double xlen, double& yorg, double ylen, double cs, double tick);

}  // namespace vn
