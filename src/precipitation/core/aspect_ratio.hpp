// The aspect ratio of least interfacial plus elastic energy for the size
// classes of needle, plate and cuboid classes: a Brent search per volume
// for spheroids (on a table of volumes over the class's size range, the
// size classes interpolated in it), a closed form for cuboids, and the
// growth shape factor of a size class.
#pragma once

#include "support/types.hpp"

namespace vn {

// --- Energies and the search ---
double tengwasp(double alpha);
double totaleng();
double calintfe(double v, i64 code, double alpha, double sigma);
void getellsz(double v, double upper, double lower, double& alpha);
// The last step of getellsz: a result within 0.005 of 1 or of 50 (the ends
// of the usual search) is taken as that end.
double snap_aspect_ratio(double alpha);
double calaspel(double v, i64 code, double upper, double lower);
void findpmn2(double v, double delta, double sigma, double& eta, double& energy);

// --- One size class ---
double calcpmax(i64 size_class, Ws w);
double claspell(i64 size_class, i64 code, Ws w);
double claspelr(i64 size_class, i64 code, Ws w);
double claspcub(i64 size_class, Ws w);
void calptasp(i64 root, i64 size_class, Ws w);
void estimasp(i64 size_class, Ws w);
// The shape factor (at least 1) of a size class at its radius (selector 0)
// or its upper boundary (selector 1); 1 for spherical particles.
double calcshpf(i64 size_class, i64 selector, Ws w);

// --- A class ---
void updtaspa(i64 root, i64 state, Ws w);
i64 calcnint(double asp1, double aspn);
bool needlinr(double a, double b);
void prepintn(i64 root, i64 state, double& asp1, double& aspn, double& v1, double& vn, i64& n,
              Ws w);
void prepspln(i64 root, i64 state, i64 class_record, i64 code, double asp1, double aspn,
              double v1, double& vn, i64 n, double* yvalint, double* xvalint, Ws w);
void linearin(i64 state, const double* xvalint, const double* yvalint, i64 n, double vref, Ws w);
void splineint(i64 state, const double* xvalint, const double* yvalint, i64 n, double vref,
               Ws w);
// Refreshes the class's tabulated shape data when its aspect ratio
// changed.
void upintasp(i64 root, i64 state, Ws w);

// --- Without callers ---
bool usesvasp(i64 root, Ws w);
bool savespln(double alpha, i64& position);
i64 lsplnpos(double x, const double* table, i64 count);
void gblock();

}  // namespace vn
