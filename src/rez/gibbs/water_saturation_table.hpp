// Auxiliary equations of the saturation curve of water, used as start
// values for the phase equilibrium of the IAPWS-95 equation.
//
// Source: IAPWS SR1-86(1992), "Revised Supplementary Release on Saturation
// Properties of Ordinary Water Substance" (International Association for
// the Properties of Water and Steam, 1992): Eq. (1) for the vapour
// pressure, Eq. (2) for the saturated liquid density and Eq. (3) for the
// saturated vapour density, with theta = 1 - T/T_c.
#pragma once

#include <array>

namespace vn::iapws_saturation {

// ln(p/p_c) = (T_c/T) sum of a[i] theta^e[i].
inline constexpr std::array<double, 6> kPressureA = {
    -7.85951783, 1.84408259, -11.7866497, 22.6807411, -15.9618719, 1.80122502};
inline constexpr std::array<double, 6> kPressureE = {1.0, 1.5, 3.0, 3.5, 4.0, 7.5};

// rho'/rho_c = 1 + sum of b[i] theta^e[i].
inline constexpr std::array<double, 6> kLiquidB = {
    1.99274064, 1.09965342, -0.510839303, -1.75493479, -45.5170352, -6.74694450e5};
inline constexpr std::array<double, 6> kLiquidE = {
    1.0 / 3.0, 2.0 / 3.0, 5.0 / 3.0, 16.0 / 3.0, 43.0 / 3.0, 110.0 / 3.0};

// ln(rho''/rho_c) = sum of c[i] theta^e[i].
inline constexpr std::array<double, 6> kVapourC = {
    -2.03150240, -2.68302940, -5.38626492, -17.2991605, -44.7586581, -63.9201063};
inline constexpr std::array<double, 6> kVapourE = {
    2.0 / 6.0, 4.0 / 6.0, 8.0 / 6.0, 18.0 / 6.0, 37.0 / 6.0, 71.0 / 6.0};

}  // namespace vn::iapws_saturation
