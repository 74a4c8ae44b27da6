// Coefficients of the static dielectric constant of water.
//
// Source: IAPWS R8-97, "Release on the Static Dielectric Constant of
// Ordinary Water Substance for Temperatures from 238 K to 873 K and
// Pressures up to 1000 MPa" (International Association for the Properties
// of Water and Steam, 1997): Table 1 (the physical constants of Eqs. (1)-(3))
// and Table 2 (the coefficients of the Harris-Alexander g-factor, Eq. (4)).
// Checked against the release's Table 4.
#pragma once

#include <array>

namespace vn::iapws_dielectric {

inline constexpr double kTc = 647.096;  // K
inline constexpr double kRhoc = 322.0;  // kg/m3
inline constexpr double kMolarMass = 0.018015268;  // kg/mol
inline constexpr double kDipole = 6.138e-30;  // C m
inline constexpr double kPolarizability = 1.636e-40;  // C2/(J m2)
inline constexpr double kAvogadro = 6.0221367e23;  // 1/mol
inline constexpr double kBoltzmann = 1.380658e-23;  // J/K
// 1/(4e-7 pi c^2), c = 299792458 m/s.
inline constexpr double kPermittivity = 8.854187817620389e-12;  // C2/(J m)

// g = 1 + sum over k = 1..11 of N_k delta^i_k (T_c/T)^j_k
//       + N_12 delta (T/228 K - 1)^(-1.2).
struct GTerm {
  double n, i, j;
};
inline constexpr std::array<GTerm, 11> kTerms = {{
    {0.978224486826, 1, 0.25},
    {-0.957771379375, 1, 1.0},
    {0.237511794148, 1, 2.5},
    {0.714692244396, 2, 1.5},
    {-0.298217036956, 3, 1.5},
    {-0.108863472196, 3, 2.5},
    {0.949327488264e-1, 4, 2.0},
    {-0.980469816509e-2, 5, 2.0},
    {0.165167634970e-4, 6, 5.0},
    {0.937359795772e-4, 7, 0.5},
    {-0.123179218720e-9, 10, 10.0},
}};
inline constexpr double kN12 = 0.196096504426e-2;
inline constexpr double kT12 = 228.0;  // K
inline constexpr double kQ = 1.2;

}  // namespace vn::iapws_dielectric
