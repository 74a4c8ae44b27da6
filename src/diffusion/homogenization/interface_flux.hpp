// Fluxes across a phase interface and its velocity: the u-fractions on
// both sides, the flux from the lower volume into the interface and from
// the interface into the upper volume, the velocity from the flux balance
// and both fluxes corrected for the motion. Per-phase arrays are column by
// phase: element k of phase p at (p - 1) n + k.
#pragma once

#include "support/types.hpp"

namespace vn {

// One volume next to the interface: potentials, mobilities, u-fractions
// and, in thermal-gradient runs, the temperature derivatives of the
// potentials and the heats of transport.
struct InterfaceNeighbour {
  const double* mu = nullptr;
  const double* mobility = nullptr;
  const double* u = nullptr;
  const double* dmu_dt = nullptr;
  const double* heat = nullptr;
  double area = 0.0;       // area of the face between it and the interface
  double distance = 0.0;   // 1 / |z_i - midpoint|
  double t_face = 0.0;     // temperature at that face
  double t_mid = 0.0;      // temperature at the midpoint
  i64 correction = 0;      // region's potential-correction flag
  const i64* immobile = nullptr;  // region's element classes
  const i64* present = nullptr;   // region's phase-present flags
  // The region touches a cell boundary: its side flux follows the boundary
  // condition (kind, activity flags, recorded values, distance factor).
  bool at_boundary = false;
  i64 boundary_kind = 0;
  const i64* active = nullptr;
  const double* recorded = nullptr;
  double boundary_distance = 0.0;
};

// The interface record's own data.
struct InterfaceState {
  i64 n = 0;
  i64 nph = 0;
  const i64* substitutional = nullptr;
  const double* mu = nullptr;         // potentials at the interface
  const double* weights = nullptr;    // velocity weights W (nph rows of n)
  const double* phase_x = nullptr;    // phase compositions (nph rows of n)
  const double* fractions = nullptr;  // phase fractions (nph)
  const double* phase_mobility = nullptr;  // nph rows of n
  const double* dmu_dt = nullptr;          // thermal runs: n
  const double* phase_heat = nullptr;      // thermal runs: nph rows of n
  double t = 0.0;                          // temperature at the interface
  i64 thermal = 0;
  i64 paraequilibrium = 0;
  i64 function = 0;  // homogenization function and its parameter
  i64 parameter = 0;
  const i64* included = nullptr;
  i64 ideal = 0;
  double epsilon = 0.0;
  i64 keep_frame = 0;
};

struct InterfaceFluxResult {
  double* lower_flux = nullptr;  // n reals each
  double* upper_flux = nullptr;
  double* h = nullptr;  // interface u-fractions, lower and upper side
  double* i = nullptr;
  double* lower_copy = nullptr;  // boundary copies (sides at a cell boundary)
  double* upper_copy = nullptr;
  double velocity = 0.0;
  double lower_net = 0.0;  // net substitutional flux per unit area
  double upper_net = 0.0;
};

// error 1 with the failure's message on the output unit: "Surface area is
// zero", the interface u-fraction and weight failures, the homogenization
// function's, "INTERFACE VELOCITY IS INFINITY" (two elements) and "ERROR.
// INTERFACIAL VELOCITY IS INFINITY".
void mrxinterflux_proper(const InterfaceState& s, const InterfaceNeighbour& lower,
                         const InterfaceNeighbour& upper, InterfaceFluxResult& out, i64& error);

// The fluxes of interface record `interface` of a cell, read from its
// records: the two volumes beside it, their regions, its two faces, the
// interface position between them, the temperatures at the current time
// and, for a region with potential correction at a cell boundary, that
// boundary's condition. Writes the interface u-fractions (its word 26),
// and gives the lower-side and upper-side fluxes, the boundary copies and
// the net substitutional flux per unit area of each side (n reals each).
// error 1 when the interface sits on a volume midpoint, when its records
// are incomplete or when the flux balance fails (with its message).
void mrxinterflux(i64 settings, i64 cell, i64 interface, i64& error, Ws iw, Ws rova3, Ws rez,
                  Ws companion, double* lower_flux, double* upper_flux, double* lower_copy,
                  double* upper_copy, double& lower_net, double& upper_net, double* work);

}  // namespace vn
