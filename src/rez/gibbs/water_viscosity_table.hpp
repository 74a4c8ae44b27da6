// Coefficients of the viscosity of water.
//
// Source: IAPWS R12-08, "Release on the IAPWS Formulation 2008 for the
// Viscosity of Ordinary Water Substance" (International Association for
// the Properties of Water and Steam, 2008): Eqs. (2)-(6) for the reducing
// constants, Table 1 (H_i of the dilute-gas term), Table 2 (H_ij of the
// residual term) and Table 3 (the constants of the critical enhancement).
// Checked against the release's Tables 4 and 5.
#pragma once

#include <array>

namespace vn::iapws_viscosity {

inline constexpr double kTstar = 647.096;  // K
inline constexpr double kRhostar = 322.0;  // kg/m3
inline constexpr double kPstar = 22.064;  // MPa
inline constexpr double kMustar = 1.0e-6;  // Pa s

// mu0 = 100 sqrt(T) / sum over i of H_i / T^i (reduced).
inline constexpr std::array<double, 4> kH0 = {1.67752, 2.20462, 0.6366564, -0.241605};

// mu1 = exp(rho sum over i, j of H_ij (1/T - 1)^i (rho - 1)^j).
inline constexpr std::array<std::array<double, 7>, 6> kH1 = {{
    {5.20094e-1, 2.22531e-1, -2.81378e-1, 1.61913e-1, -3.25372e-2, 0.0, 0.0},
    {8.50895e-2, 9.99115e-1, -9.06851e-1, 2.57399e-1, 0.0, 0.0, 0.0},
    {-1.08374, 1.88797, -7.72479e-1, 0.0, 0.0, 0.0, 0.0},
    {-2.89555e-1, 1.26613, -4.89837e-1, 0.0, 6.98452e-2, 0.0, -4.35673e-3},
    {0.0, 0.0, -2.57040e-1, 0.0, 0.0, 8.72102e-3, 0.0},
    {0.0, 1.20573e-1, 0.0, 0.0, 0.0, 0.0, -5.93264e-4},
}};

// Critical enhancement mu2 = exp(x_mu Y) (Table 3).
inline constexpr double kXmu = 0.068;
inline constexpr double kQc = 1.0 / 1.9;  // 1/nm
inline constexpr double kQd = 1.0 / 1.1;  // 1/nm
inline constexpr double kNu = 0.630;
inline constexpr double kGamma = 1.239;
inline constexpr double kXi0 = 0.13;  // nm
inline constexpr double kGamma0 = 0.06;
inline constexpr double kTR = 1.5;
// Correlation length (nm) below which Y takes its series form, Eq. (15).
inline constexpr double kXiSeries = 0.3817016416;

}  // namespace vn::iapws_viscosity
