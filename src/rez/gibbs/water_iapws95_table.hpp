// Coefficients of the IAPWS-95 equation of state of water.
//
// Source: IAPWS R6-95(2018), "Revised Release on the IAPWS Formulation 1995
// for the Thermodynamic Properties of Ordinary Water Substance for General
// and Scientific Use" (International Association for the Properties of
// Water and Steam, 2018; first issued 1996, revised 2009, 2014, 2016,
// 2018): Eqs. (1)-(3) for the reducing constants, Table 1 for the ideal-gas
// part and Table 2 for the residual part of the dimensionless Helmholtz
// energy phi = f/(RT) = phi0(delta, tau) + phir(delta, tau), delta =
// rho/rho_c, tau = T_c/T. Checked against the release's Table 6
// (derivatives at two states) and Table 7 (single-phase properties).
#pragma once

#include <array>

namespace vn::iapws95 {

inline constexpr double kTc = 647.096;  // K
inline constexpr double kRhoc = 322.0;  // kg/m3
inline constexpr double kR = 0.46151805;  // kJ/(kg K), specific gas constant
inline constexpr double kPc = 22.064;  // MPa (IAPWS R2-83)

// Ideal-gas part (Table 1): phi0 = ln delta + n[0] + n[1] tau + n[2] ln tau
// + sum over i = 3..7 of n[i] ln(1 - exp(-gamma[i] tau)).
inline constexpr std::array<double, 8> kIdealN = {
    -8.3204464837497, 6.6832105275932, 3.00632, 0.012436, 0.97315, 1.27950, 0.96956, 0.24873};
inline constexpr std::array<double, 8> kIdealGamma = {
    0.0, 0.0, 0.0, 1.28728967, 3.53734222, 7.74073708, 9.24437796, 27.5075105};

// Residual part (Table 2), terms 1-51: n delta^d tau^t, times
// exp(-delta^c) for terms 8-51 (c = 0 marks terms 1-7).
struct PolynomialTerm {
  double c, d, t, n;
};
inline constexpr std::array<PolynomialTerm, 51> kPolynomial = {{
    {0, 1, -0.5, 0.12533547935523e-1},
    {0, 1, 0.875, 0.78957634722828e1},
    {0, 1, 1.0, -0.87803203303561e1},
    {0, 2, 0.5, 0.31802509345418},
    {0, 2, 0.75, -0.26145533859358},
    {0, 3, 0.375, -0.78199751687981e-2},
    {0, 4, 1.0, 0.88089493102134e-2},
    {1, 1, 4, -0.66856572307965},
    {1, 1, 6, 0.20433810950965},
    {1, 1, 12, -0.66212605039687e-4},
    {1, 2, 1, -0.19232721156002},
    {1, 2, 5, -0.25709043003438},
    {1, 3, 4, 0.16074868486251},
    {1, 4, 2, -0.40092828925807e-1},
    {1, 4, 13, 0.39343422603254e-6},
    {1, 5, 9, -0.75941377088144e-5},
    {1, 7, 3, 0.56250979351888e-3},
    {1, 9, 4, -0.15608652257135e-4},
    {1, 10, 11, 0.11537996422951e-8},
    {1, 11, 4, 0.36582165144204e-6},
    {1, 13, 13, -0.13251180074668e-11},
    {1, 15, 1, -0.62639586912454e-9},
    {2, 1, 7, -0.10793600908932},
    {2, 2, 1, 0.17611491008752e-1},
    {2, 2, 9, 0.22132295167546},
    {2, 2, 10, -0.40247669763528},
    {2, 3, 10, 0.58083399985759},
    {2, 4, 3, 0.49969146990806e-2},
    {2, 4, 7, -0.31358700712549e-1},
    {2, 4, 10, -0.74315929710341},
    {2, 5, 10, 0.47807329915480},
    {2, 6, 6, 0.20527940895948e-1},
    {2, 6, 10, -0.13636435110343},
    {2, 7, 10, 0.14180634400617e-1},
    {2, 9, 1, 0.83326504880713e-2},
    {2, 9, 2, -0.29052336009585e-1},
    {2, 9, 3, 0.38615085574206e-1},
    {2, 9, 4, -0.20393486513704e-1},
    {2, 9, 8, -0.16554050063734e-2},
    {2, 10, 6, 0.19955571979541e-2},
    {2, 10, 9, 0.15870308324157e-3},
    {2, 12, 8, -0.16388568342530e-4},
    {3, 3, 16, 0.43613615723811e-1},
    {3, 4, 22, 0.34994005463765e-1},
    {3, 4, 23, -0.76788197844621e-1},
    {3, 5, 23, 0.22446277332006e-1},
    {4, 14, 10, -0.62689710414685e-4},
    {6, 3, 50, -0.55711118565645e-9},
    {6, 6, 44, -0.19905718354408},
    {6, 6, 46, 0.31777497330738},
    {6, 6, 50, -0.11841182425981},
}};

// Terms 52-54: n delta^d tau^t exp(-alpha (delta - eps)^2 - beta (tau -
// gamma)^2).
struct GaussianTerm {
  double d, t, n, alpha, beta, gamma, eps;
};
inline constexpr std::array<GaussianTerm, 3> kGaussian = {{
    {3, 0, -0.31306260323435e2, 20, 150, 1.21, 1},
    {3, 1, 0.31546140237781e2, 20, 150, 1.21, 1},
    {3, 4, -0.25213154341695e4, 20, 250, 1.25, 1},
}};

// Terms 55-56: n Delta^b delta psi, with Delta = theta^2 + B ((delta -
// 1)^2)^a, theta = (1 - tau) + A ((delta - 1)^2)^(1/(2 beta)), psi =
// exp(-C (delta - 1)^2 - D (tau - 1)^2).
struct NonAnalyticTerm {
  double a, b, bb, n, c, d, aa, beta;
};
inline constexpr std::array<NonAnalyticTerm, 2> kNonAnalytic = {{
    {3.5, 0.85, 0.2, -0.14874640856724, 28, 700, 0.32, 0.3},
    {3.5, 0.95, 0.2, 0.31806110878444, 32, 800, 0.32, 0.3},
}};

}  // namespace vn::iapws95
