// Coefficients of the thermal conductivity of water.
//
// Source: IAPWS R15-11, "Release on the IAPWS Formulation 2011 for the
// Thermal Conductivity of Ordinary Water Substance" (International
// Association for the Properties of Water and Steam, 2011): Eqs. (7)-(9)
// for the reducing constants, Table 1 (L_k of the dilute-gas term),
// Table 2 (L_ij of the residual term) and Table 3 (the constants of the
// critical enhancement). Checked against the release's Tables 4 and 5.
#pragma once

#include <array>

namespace vn::iapws_conductivity {

inline constexpr double kTstar = 647.096;  // K
inline constexpr double kRhostar = 322.0;  // kg/m3
inline constexpr double kPstar = 22.064;  // MPa
inline constexpr double kLambdastar = 1.0e-3;  // W/(m K)
inline constexpr double kR = 0.46151805;  // kJ/(kg K)

// lambda0 = sqrt(T) / sum over k of L_k / T^k (reduced).
inline constexpr std::array<double, 5> kL0 = {2.443221e-3, 1.323095e-2, 6.770357e-3,
                                              -3.454586e-3, 4.096266e-4};

// lambda1 = exp(rho sum over i of (1/T - 1)^i sum over j of L_ij (rho -
// 1)^j).
inline constexpr std::array<std::array<double, 6>, 5> kL1 = {{
    {1.60397357, -0.646013523, 0.111443906, 0.102997357, -0.0504123634, 0.00609859258},
    {2.33771842, -2.78843778, 1.53616167, -0.463045512, 0.0832827019, -0.00719201245},
    {2.19650529, -4.54580785, 3.55777244, -1.40944978, 0.275418278, -0.0205938816},
    {-1.21051378, 1.60812989, -0.621178141, 0.0716373224, 0.0, 0.0},
    {-2.7203370, 4.57586331, -3.18369245, 1.1168348, -0.19268305, 0.012913842},
}};

// Critical enhancement (Table 3).
inline constexpr double kLambda = 177.8514;
inline constexpr double kQd = 1.0 / 0.40;  // 1/nm
inline constexpr double kNu = 0.630;
inline constexpr double kGamma = 1.239;
inline constexpr double kXi0 = 0.13;  // nm
inline constexpr double kGamma0 = 0.06;
inline constexpr double kTR = 1.5;

}  // namespace vn::iapws_conductivity
