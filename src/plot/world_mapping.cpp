#include "plot/world_mapping.hpp"

#include <cmath>

namespace vn {

PltsizBlock pltsiz;
PltprmBlock pltprm;
PltcomBlock pltcom;
PltclpBlock pltclp;

namespace {

// Axis units of a world value: its decade on a logarithmic axis (a value at
// or below zero lies at decade -100), its reciprocal on a reciprocal axis,
// which wins when both switches are on.
double axis_units(double value, i64 logarithmic, i64 reciprocal) {
  double u = value;
  if (logarithmic & 1) u = value > 0.0 ? std::log10(value) : -100.0;
  if (reciprocal & 1) u = 1.0 / value;
  return u;
}

// The world value of a position in axis units: the inverse of axis_units.
double world_value(double u, i64 logarithmic, i64 reciprocal) {
  if (reciprocal & 1) return 1.0 / u;
  if (logarithmic & 1) return std::pow(10.0, u);
  return u;
}

double as_real(i64 flag) { return (flag & 1) ? 1.0 : 0.0; }
i64 as_flag(double word) { return word != 0.0 ? kTrue : kFalse; }

}  // namespace

void dscle(double x, double y, double& px, double& py) {
  const double xu = axis_units(x, pltcom.x_log, pltcom.x_reciprocal);
  const double yu = axis_units(y, pltcom.y_log, pltcom.y_reciprocal);
  double plot_x = pltsiz.left + (xu - pltcom.x0) * pltsiz.width / pltcom.x_range;
  double h = (yu - pltcom.y0) * pltsiz.height / pltcom.y_range;
  if (pltcom.triangular & 1) {
    plot_x += 0.5 * h;
    h *= 0.8660254;
  }
  px = plot_x;
  py = pltsiz.bottom + h;
}

void virt2world(double px, double py, double& wx, double& wy) {
  double h = py - pltsiz.bottom;
  double dx = px - pltsiz.left;
  if (pltcom.triangular & 1) {
    h /= 0.8660254;
    dx -= 0.5 * h;
  }
  const double xu = pltcom.x0 + dx * pltcom.x_range / pltsiz.width;
  const double yu = pltcom.y0 + h * pltcom.y_range / pltsiz.height;
  wx = world_value(xu, pltcom.x_log, pltcom.x_reciprocal);
  wy = world_value(yu, pltcom.y_log, pltcom.y_reciprocal);
}

double cszmap() { return pltprm.character_size; }

void savmap(double* record) {
  record[0] = pltclp.x_first;
  record[1] = pltclp.x_second;
  record[2] = pltclp.y_first;
  record[3] = pltclp.y_second;
  record[4] = pltcom.x0;
  record[5] = pltcom.x_range;
  record[6] = pltcom.y0;
  record[7] = pltcom.y_range;
  record[8] = as_real(pltcom.x_log);
  record[9] = as_real(pltcom.y_log);
  record[10] = pltsiz.left;
  record[11] = pltsiz.bottom;
  record[12] = pltsiz.width;
  record[13] = pltsiz.height;
  record[14] = as_real(pltcom.x_reciprocal);
  record[15] = as_real(pltcom.y_reciprocal);
}

void rstmap(const double* record) {
  pltclp.x_first = record[0];
  pltclp.x_second = record[1];
  pltclp.y_first = record[2];
  pltclp.y_second = record[3];
  pltcom.x0 = record[4];
  pltcom.x_range = record[5];
  pltcom.y0 = record[6];
  pltcom.y_range = record[7];
  pltcom.x_log = as_flag(record[8]);
  pltcom.y_log = as_flag(record[9]);
  pltsiz.left = record[10];
  pltsiz.bottom = record[11];
  pltsiz.width = record[12];
  pltsiz.height = record[13];
  pltcom.x_reciprocal = as_flag(record[14]);
  pltcom.y_reciprocal = as_flag(record[15]);
}

}  // namespace vn
