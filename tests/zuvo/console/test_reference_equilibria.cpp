// Twenty reference equilibria computed at the `vn` prompt on five public
// databases, one host run per database, each held against Gibbs energies
// worked out in this file from the parameters the database writes: the
// pure-element functions in their temperature ranges, ideal mixing,
// Redlich-Kister excess terms (Muggianu's extension for the ternary term)
// and the Inden-Hillert-Jarl magnetic term. A single-phase point gives the
// phase's own Gibbs energy at the overall composition; at a two-phase
// point each phase's Gibbs energy at the composition the engine lists
// gives chemical potentials that must agree between the phases and with
// the potentials shown. Any change to how the engine computes an
// equilibrium that changes an answer fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "zuvo/console/equilibrium_output.hpp"

namespace vn::testing {
namespace {

using ReferenceEquilibria = ConsoleHost;

constexpr double kGasConstant = 8.31451;

using Fn = double (*)(double t);

// Terms x_i x_j sum_k L_k (x_i - x_j)^k of constituents i and j.
struct RedlichKister {
  std::size_t i;
  std::size_t j;
  std::vector<Fn> l;
};

// Inden-Hillert-Jarl: the antiferromagnetic factor that divides a negative
// TC or BMAGN, the structure's p, and TC and BMAGN as composition sums.
struct Magnetic {
  double afm;
  double p;
  std::vector<double> tc;
  std::vector<RedlichKister> tc_terms;
  std::vector<double> beta;
  std::vector<RedlichKister> beta_terms;
};

// A substitutional solution (one mixing site; an interstitial sublattice
// filled with vacancies adds nothing) over the system's components.
struct Solution {
  std::vector<Fn> pure;
  std::vector<RedlichKister> excess;
  std::vector<Fn> ternary = {};  // Muggianu terms of constituents 0, 1, 2
  std::optional<Magnetic> magnetic = std::nullopt;
};

double redlich_kister(const std::vector<RedlichKister>& terms, double t,
                      const std::vector<double>& x) {
  double sum = 0.0;
  for (const RedlichKister& term : terms) {
    const double d = x[term.i] - x[term.j];
    double power = 1.0;
    for (Fn l : term.l) {
      sum += x[term.i] * x[term.j] * l(t) * power;
      power *= d;
    }
  }
  return sum;
}

double composition_sum(const std::vector<double>& pure, const std::vector<RedlichKister>& terms,
                       const std::vector<double>& x) {
  double sum = redlich_kister(terms, 0.0, x);
  for (std::size_t k = 0; k < pure.size(); ++k) sum += x[k] * pure[k];
  return sum;
}

double magnetic_gm(const Magnetic& m, double t, const std::vector<double>& x) {
  double tc = composition_sum(m.tc, m.tc_terms, x);
  double beta = composition_sum(m.beta, m.beta_terms, x);
  if (tc < 0.0) tc /= m.afm;
  if (beta < 0.0) beta /= m.afm;
  if (tc <= 0.0 || beta <= 0.0) return 0.0;
  const double tau = t / tc;
  // The engine's magnetic model leaves the term out far above the critical
  // temperature (tau above 10), where it is below 1e-3 J/mol in G but not
  // quite negligible in the potentials.
  if (tau > 10.0) return 0.0;
  const double d = 518.0 / 1125.0 + 11692.0 / 15975.0 * (1.0 / m.p - 1.0);
  const double g =
      tau < 1.0
          ? 1.0 - (79.0 / (140.0 * m.p * tau) +
                   474.0 / 497.0 * (1.0 / m.p - 1.0) *
                       (std::pow(tau, 3) / 6.0 + std::pow(tau, 9) / 135.0 +
                        std::pow(tau, 15) / 600.0)) /
                      d
          : -(std::pow(tau, -5) / 10.0 + std::pow(tau, -15) / 315.0 + std::pow(tau, -25) / 1500.0) /
                d;
  return kGasConstant * t * std::log(beta + 1.0) * g;
}

// Molar Gibbs energy (J/mol, SER reference) at T and mole fractions x.
double hand_gm(const Solution& s, double t, const std::vector<double>& x) {
  double g = 0.0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    g += x[k] * s.pure[k](t) + kGasConstant * t * x[k] * std::log(x[k]);
  }
  g += redlich_kister(s.excess, t, x);
  if (!s.ternary.empty()) {
    g += x[0] * x[1] * x[2] *
         (x[0] * s.ternary[0](t) + x[1] * s.ternary[1](t) + x[2] * s.ternary[2](t));
  }
  if (s.magnetic) g += magnetic_gm(*s.magnetic, t, x);
  return g;
}

// Chemical potentials mu_i = G + dG/dx_i - sum_j x_j dG/dx_j, the partial
// derivatives by central differences on the hand Gibbs energy (step 1e-6
// of each fraction: the error stays below 1e-5 J/mol here).
std::vector<double> hand_mu(const Solution& s, double t, const std::vector<double>& x) {
  const double g = hand_gm(s, t, x);
  std::vector<double> dg(x.size());
  for (std::size_t j = 0; j < x.size(); ++j) {
    const double h = 1e-6 * x[j];
    std::vector<double> up = x;
    std::vector<double> down = x;
    up[j] += h;
    down[j] -= h;
    dg[j] = (hand_gm(s, t, up) - hand_gm(s, t, down)) / (2.0 * h);
  }
  double weighted = 0.0;
  for (std::size_t j = 0; j < x.size(); ++j) weighted += x[j] * dg[j];
  std::vector<double> mu(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) mu[i] = g + dg[i] - weighted;
  return mu;
}

double tlnt(double t) { return t * std::log(t); }

// ---------------------------------------------------------------- Cu-Ni
// cuni_nims.tdb; components CU, NI.
double ghsercu(double t) {  // FUNCTION GHSERCU
  return t < 1358.02 ? -7770.458 + 130.485403 * t - 24.112392 * tlnt(t) - .00265684 * t * t +
                           1.29223E-07 * t * t * t + 52478 / t
                     : -13542.33 + 183.804197 * t - 31.38 * tlnt(t) + 3.64643E+29 * std::pow(t, -9);
}
double ghserni(double t) {  // FUNCTION GHSERNI
  return t < 1728.0 ? -5179.159 + 117.854 * t - 22.096 * tlnt(t) - .0048407 * t * t
                    : -27840.655 + 279.135 * t - 43.1 * tlnt(t) + 1.12754E+31 * std::pow(t, -9);
}
const Solution kCuNiLiquid = {
    {[](double t) {  // PARAMETER G(LIQUID,CU;0)
       return (t < 1358.02 ? 12964.84 - 9.510243 * t - 5.83932E-21 * std::pow(t, 7)
                           : 13495.4 - 9.920463 * t - 3.64643E+29 * std::pow(t, -9)) +
              ghsercu(t);
     },
     [](double t) {  // PARAMETER G(LIQUID,NI;0)
       return t < 1728.0 ? 11235.527 + 108.457 * t - 22.096 * tlnt(t) - .0048407 * t * t -
                               3.82318E-21 * std::pow(t, 7)
                         : -9549.775 + 268.598 * t - 43.1 * tlnt(t);
     }},
    // PARAMETER G(LIQUID,CU,NI;0) and ;1
    {{0,
      1,
      {[](double t) { return 12048.61 + 1.29093 * t; },
       [](double t) { return -1861.61 + 0.94201 * t; }}}}};
const Solution kCuNiFcc = {
    {ghsercu, ghserni},  // PARAMETER G(FCC_A1,CU:VA;0), G(FCC_A1,NI:VA;0)
    // PARAMETER G(FCC_A1,CU,NI:VA;0) and ;1
    {{0,
      1,
      {[](double t) { return 8047.72 + 3.42217 * t; },
       [](double t) { return -2041.30 + 0.99714 * t; }}}},
    {},
    // TYPE_DEFINITION & ... MAGNETIC -3.0 0.28; TC(FCC_A1,NI:VA;0) 633,
    // TC(FCC_A1,CU,NI:VA;0,1) -935.5 -594.9, BMAGN(FCC_A1,NI:VA;0) 0.52,
    // BMAGN(FCC_A1,CU,NI:VA;0,1) -0.7320 -0.3170
    Magnetic{-3.0,
             0.28,
             {0.0, 633.0},
             {{0, 1, {[](double) { return -935.5; }, [](double) { return -594.9; }}}},
             {0.0, 0.52},
             {{0, 1, {[](double) { return -0.7320; }, [](double) { return -0.3170; }}}}}};

// ---------------------------------------------------------------- Pb-Sn
// pbsn.tdb; components PB, SN.
double ghserpb(double t) {  // FUNCTION GHSERPB
  if (t < 600.65) {
    return -7650.085 + 101.715188 * t - 24.5242231 * tlnt(t) - 3.65895E-3 * t * t -
           0.24395E-6 * t * t * t;
  }
  if (t < 1200.0) {
    return -10531.115 + 154.258155 * t - 32.4913959 * tlnt(t) + 1.54613E-3 * t * t +
           805.644E23 * std::pow(t, -9);
  }
  return 4157.596 + 53.154045 * t - 18.9640637 * tlnt(t) - 2.882943E-3 * t * t +
         0.098144E-6 * t * t * t - 2696755 / t + 805.644E23 * std::pow(t, -9);
}
double ghsersn(double t) {  // FUNCTION GHSERSN
  if (t < 250.0) {
    return -7958.517 + 122.750027 * t - 25.858 * tlnt(t) + 5.1185E-04 * t * t -
           3.192767E-06 * t * t * t + 18440 / t;
  }
  if (t < 505.08) {
    return -5855.135 + 65.427891 * t - 15.961 * tlnt(t) - .0188702 * t * t +
           3.121167E-06 * t * t * t - 61960 / t;
  }
  if (t < 800.0) {
    return 2524.724 + 3.989845 * t - 8.2590486 * tlnt(t) - .016814429 * t * t +
           2.623131E-06 * t * t * t - 1081244 / t - 1.2307E+25 * std::pow(t, -9);
  }
  return -8256.959 + 138.981456 * t - 28.4512 * tlnt(t) - 1.2307E+25 * std::pow(t, -9);
}
const Solution kPbSnLiquid = {
    {[](double t) {  // FUNCTION GPBLIQ
       return (t < 600.65 ? 4672.157 - 7.750257 * t - 6.0144E-19 * std::pow(t, 7)
                          : 4853.112 - 8.066587 * t - 8.05644E25 * std::pow(t, -9)) +
              ghserpb(t);
     },
     [](double t) {  // FUNCTION GSNLIQ
       return (t < 505.06 ? 7104.222 - 14.09088 * t + 1.49316649E-18 * std::pow(t, 7)
                          : 6970.705 - 13.813302 * t + 1.24912E+25 * std::pow(t, -9)) +
              ghsersn(t);
     }},
    // PARAMETER G(LIQUID,PB,SN;0) and ;1
    {{0, 1, {[](double t) { return 5125 + 1.46424 * t; }, [](double) { return 293.82; }}}}};
const Solution kPbSnFcc = {
    {ghserpb, [](double t) { return 4150 - 5.2 * t + ghsersn(t); }},  // GHSERPB, GSNFCC
    {{0, 1, {[](double t) { return 5132.41 + 1.56312 * t; }}}}};      // G(FCC_A1,PB,SN:VA;0)
const Solution kPbSnBct = {
    {[](double t) { return 489 + 3.52 * t + ghserpb(t); }, ghsersn},  // GPBBCT, GHSERSN
    {{0, 1, {[](double t) { return 17117.78 - 11.8066 * t; }}}}};     // G(BCT_A5,PB,SN:VA;0)

// ---------------------------------------------------------------- Al-Zn
// alzn_mey.tdb; components AL, ZN.
double ghseral_alzn(double t) {  // FUNCTION GHSERAL
  if (t < 700.0) {
    return -7976.15 + 137.0715 * t - 24.36720 * tlnt(t) - 1.884662E-3 * t * t -
           0.877664E-6 * t * t * t + 74092 / t;
  }
  if (t < 933.6) {
    return -11276.24 + 223.0269 * t - 38.58443 * tlnt(t) + 18.531982E-3 * t * t -
           5.764227E-6 * t * t * t + 74092 / t;
  }
  return -11277.68 + 188.6620 * t - 31.74819 * tlnt(t) - 1234.26E25 * std::pow(t, -9);
}
double ghserzn(double t) {  // FUNCTION GHSERZN
  return t < 692.7 ? -7285.787 + 118.4693 * t - 23.70131 * tlnt(t) - .001712034 * t * t -
                         1.264963E-06 * t * t * t
                   : -11070.60 + 172.3449 * t - 31.38 * tlnt(t) + 4.70657E+26 * std::pow(t, -9);
}
const Solution kAlZnLiquid = {
    {[](double t) {  // FUNCTION GALLIQ
       if (t < 700.0) {
         return 3029.403 + 125.2307 * t - 24.36720 * tlnt(t) - 1.884662E-3 * t * t -
                0.877664E-6 * t * t * t + 74092 / t + 79.401E-21 * std::pow(t, 7);
       }
       if (t < 933.6) {
         return -270.6860 + 211.1861 * t - 38.58443 * tlnt(t) + 18.53198E-3 * t * t -
                5.764227E-6 * t * t * t + 74092 / t + 79.401E-21 * std::pow(t, 7);
       }
       return -795.7090 + 177.4100 * t - 31.74819 * tlnt(t);
     },
     [](double t) {  // FUNCTION GZNLIQ
       return (t < 692.7 ? 7157.213 - 10.29299 * t - 3.5896E-19 * std::pow(t, 7)
                         : 7450.168 - 10.737066 * t - 4.7051E+26 * std::pow(t, -9)) +
              ghserzn(t);
     }},
    {{0, 1, {[](double t) { return 10465.5 - 3.39259 * t; }}}}};  // G(LIQUID,AL,ZN;0)
const Solution kAlZnFcc = {
    {ghseral_alzn, [](double t) { return 2969.82 - 1.56968 * t + ghserzn(t); }},  // GHSERAL, GZNFCC
    // PARAMETER G(FCC_A1,AL,ZN;0), ;1 and ;2
    {{0,
      1,
      {[](double t) { return 7297.5 + 0.47512 * t; }, [](double t) { return 6612.9 - 4.5911 * t; },
       [](double t) { return -3097.2 + 3.30635 * t; }}}}};
const Solution kAlZnHcp = {
    {[](double t) { return 5481 - 1.8 * t + ghseral_alzn(t); }, ghserzn},  // GALHCP, GHSERZN
    // PARAMETER G(HCP_A3,AL,ZN;0) and ;3 (no terms of degree 1 and 2)
    {{0,
      1,
      {[](double t) { return 18821.0 - 8.95255 * t; }, [](double) { return 0.0; },
       [](double) { return 0.0; }, [](double) { return -702.8; }}}}};

// ---------------------------------------------------------------- Al-Fe
// alfe.tdb; components AL, FE.
double ghseral_alfe(double t) {  // FUNCTION GHSERAL
  if (t < 700.0) {
    return -7976.15 + 137.093038 * t - 24.3671976 * tlnt(t) - .001884662 * t * t -
           8.77664E-07 * t * t * t + 74092 / t;
  }
  if (t < 933.47) {
    return -11276.24 + 223.048446 * t - 38.5844296 * tlnt(t) + .018531982 * t * t -
           5.764227E-06 * t * t * t + 74092 / t;
  }
  return -11278.378 + 188.684153 * t - 31.748192 * tlnt(t) - 1.230524E+28 * std::pow(t, -9);
}
double ghserfe(double t) {  // FUNCTION GHSERFE
  return t < 1811.0 ? 1225.7 + 124.134 * t - 23.5143 * tlnt(t) - .00439752 * t * t -
                          5.8927E-08 * t * t * t + 77359 / t
                    : -25383.581 + 299.31255 * t - 46 * tlnt(t) + 2.29603E+31 * std::pow(t, -9);
}
const Solution kAlFeLiquid = {
    {[](double t) {  // FUNCTION GALLIQ
       return (t < 933.47 ? 11005.029 - 11.841867 * t + 7.934E-20 * std::pow(t, 7)
                          : 10482.382 - 11.253974 * t + 1.231E+28 * std::pow(t, -9)) +
              ghseral_alfe(t);
     },
     [](double t) {  // FUNCTION GFELIQ
       return (t < 1811.0 ? 12040.17 - 6.55843 * t - 3.67516E-21 * std::pow(t, 7)
                          : 14544.751 - 8.01055 * t - 2.29603E+31 * std::pow(t, -9)) +
              ghserfe(t);
     }},
    // PARAMETER G(LIQUID,AL,FE;0), ;1 and ;2
    {{0,
      1,
      {[](double t) { return -91976.5 + 22.1314 * t; },
       [](double t) { return -5672.58 + 4.8728 * t; }, [](double) { return 121.9; }}}}};
// The disordered bcc. B2_BCC adds to it an ordering part that vanishes
// when its two sublattices hold the same fractions (checked at the prompt).
const Solution kAlFeBcc = {
    {[](double t) { return 10083 - 4.813 * t + ghseral_alfe(t); }, ghserfe},  // GALBCC, GHSERFE
    // PARAMETER G(BCC_A2,AL,FE:VA;0) and ;1
    {{0, 1, {[](double t) { return -122960. + 31.9888 * t; }, [](double) { return 2945.2; }}}},
    {},
    // TYPE_DEFINITION - ... MAGNETIC -1.0 0.4; TC(BCC_A2,FE:VA;0) 1043,
    // TC(BCC_A2,AL,FE:VA;1) 504, BMAGN(BCC_A2,FE:VA;0) 2.22
    Magnetic{-1.0,
             0.4,
             {0.0, 1043.0},
             {{0, 1, {[](double) { return 0.0; }, [](double) { return 504.0; }}}},
             {0.0, 2.22},
             {}}};
const Solution kAlFeFcc = {
    {ghseral_alfe,
     [](double t) {  // FUNCTION GFEFCC
       return (t < 1811.0 ? -1462.4 + 8.282 * t - 1.15 * tlnt(t) + 6.4E-04 * t * t
                          : -1713.815 + 0.94001 * t + 0.49251E+31 * std::pow(t, -9)) +
              ghserfe(t);
     }},
    // PARAMETER G(FCC_A1,AL,FE:VA;0) and ;1
    {{0,
      1,
      {[](double t) { return -76066.1 + 18.6758 * t; },
       [](double t) { return 21167.4 + 1.3398 * t; }}}},
    {},
    // TYPE_DEFINITION / ... MAGNETIC -3.0 0.28; TC(FCC_A1,FE:VA;0) 67,
    // BMAGN(FCC_A1,FE:VA;0) 0.7
    Magnetic{-3.0, 0.28, {0.0, 67.0}, {}, {0.0, 0.7}, {}}};

// ---------------------------------------------------------------- Cr-Ti-V
// crtiv_ghosh.tdb; components CR, TI, V.
double ghsercr(double t) {  // FUNCTION GHSERCR
  return t < 2180.0 ? -8856.94 + 157.48 * t - 26.908 * tlnt(t) + 1.89435E-3 * t * t -
                          1.47721E-6 * t * t * t + 139250 / t
                    : -34869.344 + 344.18 * t - 50 * tlnt(t) - 2885.26E29 * std::pow(t, -9);
}
double gbccti(double t) {  // FUNCTION GBCCTI
  if (t < 1155.0) {
    return -1272.064 + 134.71418 * t - 25.5768 * tlnt(t) - 0.663845E-3 * t * t -
           0.278803E-6 * t * t * t + 7208 / t;
  }
  if (t < 1941.0) {
    return 6667.385 + 105.366379 * t - 22.3771 * tlnt(t) + 1.21707E-3 * t * t -
           0.84534E-6 * t * t * t - 2002750 / t;
  }
  return 26483.26 - 182.426471 * t + 19.0900905 * tlnt(t) - 22.00832E-3 * t * t +
         1.228863E-6 * t * t * t + 1400501 / t;
}
double ghservv(double t) {  // FUNCTION GHSERVV
  if (t < 790.0) {
    return -7930.43 + 133.346053 * t - 24.134 * tlnt(t) - 0.003098 * t * t + 1.2175E-7 * t * t * t +
           69460 / t;
  }
  if (t < 2183.0) {
    return -7967.842 + 143.291093 * t - 25.9 * tlnt(t) + 6.25E-5 * t * t - 6.8E-7 * t * t * t;
  }
  return -41689.864 + 321.140783 * t - 47.43 * tlnt(t) + 6.44389E31 * std::pow(t, -9);
}
const Solution kCrTiVBcc = {
    {ghsercr, gbccti, ghservv},  // G(BCC_A2,CR:VA;0), G(BCC_A2,TI:VA;0), G(BCC_A2,V:VA;0)
    {
        // PARAMETER G(BCC_A2,CR,TI:VA;0) and ;1
        {0, 1, {[](double t) { return -2247.87 + 9.14144 * t; }, [](double) { return 198.73; }}},
        // PARAMETER G(BCC_A2,CR,V:VA;0) to ;3
        {0,
         2,
         {[](double t) { return -8253.85 - 3.61592 * t; },
          [](double t) { return 7494.82 - 8.69424 * t; },
          [](double t) { return -17599.07 + 10.13142 * t; }, [](double) { return 1042.58; }}},
        // PARAMETER G(BCC_A2,TI,V:VA;0) and ;1
        {1, 2, {[](double) { return 6523.17; }, [](double) { return 2025.39; }}},
    },
    // PARAMETER G(BCC_A2,CR,TI,V:VA;0), ;1 and ;2
    {[](double t) { return -31683.57 + 77.85716 * t; },
     [](double t) { return -29472.15 + 40.11438 * t; },
     [](double t) { return 96150.43 - 50.14293 * t; }},
    // TYPE_DEFINITION B ... MAGNETIC -1.0 0.4; TC(BCC_A2,CR:VA;0) -311.5,
    // BMAGN(BCC_A2,CR:VA;0) -0.01
    Magnetic{-1.0, 0.4, {-311.5, 0.0, 0.0}, {}, {-0.01, 0.0, 0.0}, {}}};

// ---------------------------------------------------------------- driver

struct StablePhase {
  const char* name;  // as listed, without the number of its composition set
  const Solution* model;
};

struct Case {
  double t;
  std::vector<double> x;  // mole fractions of the components, in order
  std::vector<StablePhase> phases;
};

struct Database {
  const char* file;
  std::vector<std::string> components;
  std::vector<Case> cases;
  std::string more_values = {};  // further values shown at every case
};

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

// One host run over all the cases of a database: each is computed, listed
// with mole fractions, and its GM, the amounts and compositions of all
// phases and the potentials shown.
std::string reference_input(const Database& db) {
  std::string input = "GOTO_MODULE TDB\nSWITCH_DATABASE USER " VN_SHARED_TDB_DIR "/" +
                      std::string(db.file) + "\nDEFINE_ELEMENTS";
  for (const std::string& c : db.components) input += " " + c;
  input += "\nGET_DATA\nGOTO_MODULE ROVA3\nSET_CONDITION P=101325 N=1\n";
  for (const Case& c : db.cases) {
    input += "SET_CONDITION T=" + number(c.t);
    for (std::size_t k = 1; k < db.components.size(); ++k) {
      input += " X(" + db.components[k] + ")=" + number(c.x[k]);
    }
    input += "\nCOMPUTE_EQUILIBRIUM\nLIST_EQUILIBRIUM SCREEN VXCS\nSHOW_VALUE GM\nSHOW_VALUE NP(*)";
    for (std::size_t k = 1; k < db.components.size(); ++k)
      input += " X(*," + db.components[k] + ")";
    input += " MU(*)" + db.more_values + "\n";
  }
  return input + "EXIT\n";
}

double shown(const std::string& text, const std::string& name, double* rounding = nullptr) {
  const std::optional<ShownValue> v = shown_value(text, name);
  EXPECT_TRUE(v.has_value()) << name << " not shown in\n" << text;
  if (!v) return std::nan("");
  if (rounding) *rounding = v->rounding;
  return v->value;
}

// Checks every case of a database against the hand Gibbs energies.
void check_reference_cases(const Database& db, const RunResult& run) {
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(has(run.out, "*** ERROR")) << run.out;
  const std::size_t n = db.components.size();
  for (std::size_t k = 0; k < db.cases.size(); ++k) {
    const Case& c = db.cases[k];
    SCOPED_TRACE(std::string(db.file) + " T=" + number(c.t) + " X(" + db.components[1] +
                 ")=" + number(c.x[1]));
    const std::string text = listing(run.out, k);
    ASSERT_FALSE(text.empty()) << run.out;

    // The stable phases, exactly.
    std::vector<std::string> expected;
    for (const StablePhase& p : c.phases) expected.push_back(p.name);
    std::vector<std::string> found = listed_phases(text);
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    ASSERT_EQ(found, expected) << text;

    double gm_rounding = 0.0;
    const double gm = shown(text, "GM", &gm_rounding);
    std::vector<double> mu(n);
    std::vector<double> mu_rounding(n);
    for (std::size_t i = 0; i < n; ++i) {
      mu[i] = shown(text, "MU(" + db.components[i] + ")", &mu_rounding[i]);
    }

    if (c.phases.size() == 1) {
      // One phase: its Gibbs energy and potentials at the overall
      // composition, to 0.001 J/mol beyond the rounding of the printing.
      const Solution& model = *c.phases[0].model;
      EXPECT_NEAR(gm, hand_gm(model, c.t, c.x), 0.001 + gm_rounding);
      const std::vector<double> hand = hand_mu(model, c.t, c.x);
      for (std::size_t i = 0; i < n; ++i) {
        EXPECT_NEAR(mu[i], hand[i], 0.001 + mu_rounding[i]) << "MU(" << db.components[i] << ")";
      }
      continue;
    }

    // Two phases: each phase's Gibbs energy at the composition shown. The
    // fractions have eight digits; their rounding moves a potential by less
    // than 0.001 J/mol, which the tolerances of the potentials add. Both
    // phases' potentials must agree with each other and with those shown,
    // GM is the amounts times the phases' energies and, the potentials
    // being common, also the overall composition times the potentials.
    const std::vector<std::string> labels = listed_labels(text);
    ASSERT_EQ(labels.size(), c.phases.size());
    double sum_amounts = 0.0;
    double gm_from_amounts = 0.0;
    double amounts_rounding = 0.0;
    std::vector<double> mean_mu(n, 0.0);
    std::vector<std::vector<double>> phase_mu;
    for (const std::string& label : labels) {
      const std::string base = label.substr(0, label.find('#'));
      const auto phase = std::find_if(c.phases.begin(), c.phases.end(),
                                      [&](const StablePhase& p) { return base == p.name; });
      ASSERT_NE(phase, c.phases.end()) << label;
      std::vector<double> x(n);
      x[0] = 1.0;
      for (std::size_t i = 1; i < n; ++i) {
        x[i] = shown(text, "X(" + label + "," + db.components[i] + ")");
        x[0] -= x[i];
      }
      double np_rounding = 0.0;
      const double np = shown(text, "NP(" + label + ")", &np_rounding);
      const double g = hand_gm(*phase->model, c.t, x);
      sum_amounts += np;
      gm_from_amounts += np * g;
      amounts_rounding += np_rounding * std::abs(g);
      const std::vector<double> hand = hand_mu(*phase->model, c.t, x);
      for (std::size_t i = 0; i < n; ++i) {
        EXPECT_NEAR(mu[i], hand[i], 0.002 + mu_rounding[i])
            << label << " MU(" << db.components[i] << ")";
        mean_mu[i] += hand[i] / static_cast<double>(labels.size());
      }
      phase_mu.push_back(hand);
    }
    // The phases' own potentials agree more closely than the printing of MU
    // can show.
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_NEAR(phase_mu[0][i], phase_mu[1][i], 0.002) << "MU(" << db.components[i] << ")";
    }
    EXPECT_NEAR(sum_amounts, 1.0, 1e-7);
    // The amounts have eight digits: their rounding, times the phases'
    // energies, limits this sum.
    EXPECT_NEAR(gm, gm_from_amounts, 0.001 + gm_rounding + amounts_rounding);
    double gm_from_potentials = 0.0;
    for (std::size_t i = 0; i < n; ++i) gm_from_potentials += c.x[i] * mean_mu[i];
    EXPECT_NEAR(gm, gm_from_potentials, 0.001 + gm_rounding);
  }
}

TEST_F(ReferenceEquilibria, CuNi) {
  const Database db = {"cuni_nims.tdb",
                       {"CU", "NI"},
                       {{1000.0, {0.5, 0.5}, {{"FCC_A1", &kCuNiFcc}}},
                        // Above the Curie temperature (about 528 K here).
                        {800.0, {0.1, 0.9}, {{"FCC_A1", &kCuNiFcc}}},
                        {1550.0, {0.6, 0.4}, {{"LIQUID", &kCuNiLiquid}, {"FCC_A1", &kCuNiFcc}}},
                        // Below the Curie temperature (about 613 K here).
                        {500.0, {0.01, 0.99}, {{"FCC_A1", &kCuNiFcc}}}}};
  check_reference_cases(db, vn(reference_input(db)));
}

TEST_F(ReferenceEquilibria, PbSn) {
  const Database db = {"pbsn.tdb",
                       {"PB", "SN"},
                       {{450.0, {0.5, 0.5}, {{"FCC_A1", &kPbSnFcc}, {"BCT_A5", &kPbSnBct}}},
                        {600.0, {0.5, 0.5}, {{"LIQUID", &kPbSnLiquid}}},
                        {450.0, {0.9, 0.1}, {{"FCC_A1", &kPbSnFcc}}},
                        {400.0, {0.01, 0.99}, {{"BCT_A5", &kPbSnBct}}}}};
  check_reference_cases(db, vn(reference_input(db)));
}

TEST_F(ReferenceEquilibria, AlZn) {
  const Database db = {"alzn_mey.tdb",
                       {"AL", "ZN"},
                       {// Inside the miscibility gap of the fcc phase.
                        {600.0, {0.7, 0.3}, {{"FCC_A1", &kAlZnFcc}, {"FCC_A1", &kAlZnFcc}}},
                        {500.0, {0.5, 0.5}, {{"FCC_A1", &kAlZnFcc}, {"HCP_A3", &kAlZnHcp}}},
                        {800.0, {0.2, 0.8}, {{"LIQUID", &kAlZnLiquid}}},
                        {700.0, {0.9, 0.1}, {{"FCC_A1", &kAlZnFcc}}}}};
  check_reference_cases(db, vn(reference_input(db)));
}

// The bcc is listed as the disordered state of B2_BCC; its two sublattices
// must hold the same fractions for the disordered energy to apply.
TEST_F(ReferenceEquilibria, AlFe) {
  const Database db = {"alfe.tdb",
                       {"AL", "FE"},
                       {{1600.0, {0.34, 0.66}, {{"B2_BCC", &kAlFeBcc}}},
                        {1900.0, {0.5, 0.5}, {{"LIQUID", &kAlFeLiquid}}},
                        {1700.0, {0.35, 0.65}, {{"B2_BCC", &kAlFeBcc}, {"LIQUID", &kAlFeLiquid}}},
                        {1300.0, {0.01, 0.99}, {{"FCC_A1", &kAlFeFcc}}}},
                       " Y(B2_BCC,FE#1) Y(B2_BCC,FE#2)"};
  const RunResult run = vn(reference_input(db));
  check_reference_cases(db, run);
  for (std::size_t k : {0U, 2U}) {
    const std::string text = listing(run.out, k);
    EXPECT_NEAR(shown(text, "Y(B2_BCC,FE)"), shown(text, "Y(B2_BCC,FE#2)"), 1e-8) << text;
  }
}

TEST_F(ReferenceEquilibria, CrTiV) {
  const Database db = {"crtiv_ghosh.tdb",
                       {"CR", "TI", "V"},
                       {{1600.0, {0.3, 0.3, 0.4}, {{"BCC_A2", &kCrTiVBcc}}},
                        {1650.0, {0.1, 0.4, 0.5}, {{"BCC_A2", &kCrTiVBcc}}},
                        {1800.0, {0.1, 0.1, 0.8}, {{"BCC_A2", &kCrTiVBcc}}},
                        {1900.0, {0.1, 0.05, 0.85}, {{"BCC_A2", &kCrTiVBcc}}}}};
  check_reference_cases(db, vn(reference_input(db)));
}

}  // namespace
}  // namespace vn::testing
