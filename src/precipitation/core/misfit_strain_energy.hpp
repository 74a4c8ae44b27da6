// Elastic misfit strain energy of a precipitate in a matrix of cubic
// symmetry (elastic constants C11, C12, C44): a closed-form energy factor F
// for spheres and cuboids (energy per volume F C44 delta^2), and Eshelby's
// inclusion method for spheroids, whose inclusion tensor D is integrated
// from the Green's function of the matrix over the unit sphere with the
// 5810-point Lebedev rule. Tensors of four indices are arrays of 81 reals,
// (i, j, k, l) at position i + 3j + 9k + 27l (indices from 0); the misfit
// tensor is 3 x 3 by columns.
#pragma once

#include <array>

#include "support/types.hpp"

namespace vn {

using Tensor4 = std::array<double, 81>;
using Tensor2 = std::array<double, 9>;

// COMMON elastcon: the matrix's elastic constants (Pa).
struct ElastconBlock {
  double c11 = 0.0;
  double c12 = 0.0;
  double c44 = 0.0;
};
extern ElastconBlock elastcon;
// COMMON strain: the linear misfit and the misfit tensor.
struct StrainBlock {
  double delta = 0.0;  // linear misfit of the precipitate's lattice
  Tensor2 tensor{};    // misfit tensor by columns (e11, e21, e31, e12, ...)
};
extern StrainBlock strain;
// COMMON elastfac: the closed-form energy factors F of a sphere and a cube.
struct ElastfacBlock {
  double sphere = 0.0;
  double cube = 0.0;
};
extern ElastfacBlock elastfac;
// COMMON energy: the interfacial energy (J/m2) of the shape energy.
struct ShapeEnergyBlock {
  double interfacial_energy = 0.0;
};
extern ShapeEnergyBlock shape_energy;
// COMMON particle: the particle volume (m3) whose shape is sought.
struct ParticleBlock {
  double volume = 0.0;
};
extern ParticleBlock particle;
// COMMON indexij: the indices (from 1) of the component D(i, j, k, l) being
// integrated, read by the integrand.
struct IndexijBlock {
  i64 i = 0;
  i64 j = 0;
  i64 k = 0;
  i64 l = 0;
};
extern IndexijBlock indexij;

// --- The matrix's Green's function in direction n(theta, phi) ---
double unitvect(i64 component, double phi, double theta);
double calcdn(double phi, double theta);
// For i = j the two other indices; for i != j the third index in both.
void getindex(i64 i, i64 j, i64& first, i64& second);
double omega(i64 i, i64 j, double phi, double theta);
// beta(n)^3 of the spheroid in ellisoid.
double betacube(double phi, double theta);
// The integrand of the D component of indexij in direction (theta, phi),
// and the same times sin(theta) with theta from the angle block.
double dsurfel2(double theta, double phi);
double dsurfell(double phi);
// One component of D: by the 5810-point Lebedev rule; by a nested
// quadrature.
double caehelb4();
double caehelbd();

// --- D, S, the stress and the energy ---
bool ispivotl(i64 i, i64 j, i64 k, i64 l);
// The number 1 .. 12 of an independent component, 0 for any other.
i64 getsindx(i64 i, i64 j, i64 k, i64 l);
double cubelasc(i64 i, i64 j, i64 k, i64 l);
double deltafun(i64 i, i64 j);
void calsehd(i64 class_record, Ws w);
void getsehd(i64 class_record, Tensor4& d, Ws w);
void geteheld(Tensor4& d);
void calceshs(const Tensor4& d, Tensor4& s);
void calestr(const Tensor2& eps, const Tensor4& s, Tensor2& sigma);
double elaseng(const Tensor2& sigma, const Tensor2& eps);
// The misfit tensor of the strain block as a tensor.
Tensor2 misfit_tensor();

// --- Energy factors and the class's energy ---
// Loads C11, C12, C44 of the time record into elastcon.
void load_elastic_constants(i64 time_record, Ws w);
double elastsph();
double elastcub();
void calefac();
void steigstn(i64 state, Ws w);
void calcstrn(i64 state, Ws w);
// Run set-up: elastic constants, every class's D components, the factors.
void setshpf(i64 root, Ws w);
void setecon(i64 root, Ws w);
void setestn();
void setestn2();

// --- Superellipsoid (cuboid) energies for the exponent p ---
double celasfac(double p);
double celaseng(double v, double p, double delta);
double cintfeng(double v, double p, double sigma);
double callfeng(double v, double p, double delta, double sigma);
double geteta(double p);
double getpval(double eta);

}  // namespace vn
