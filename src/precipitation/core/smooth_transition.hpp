// The interface of a class whose composition moves smoothly from
// orthoequilibrium (every element partitions) to paraequilibrium (only the
// interstitials partition): both limits at the current matrix composition,
// the critical radius and kinetic factor of any precipitate composition
// between them, one logistic mix of the two, and a table of 100 candidate
// compositions along the path with the pick of the fastest-growing one for
// a particle radius.
#pragma once

#include <array>
#include <vector>

#include "support/types.hpp"
#include "zuvo/stepmap/paraequilibrium.hpp"

namespace vn {

// The candidate tables: 100 rows (candidates) of at most 20 elements.
inline constexpr i64 kSmoothCandidates = 100;
inline constexpr i64 kSmoothElements = 20;
inline constexpr i64 kCandidateTableReals = kSmoothCandidates * kSmoothElements;

// Entry (row, element) of a candidate table, row index first (the rows of
// one element lie next to each other).
inline double& candidate_entry(double* table, i64 row, i64 element) {
  return table[(row - 1) + kSmoothCandidates * (element - 1)];
}
inline double candidate_entry(const double* table, i64 row, i64 element) {
  return table[(row - 1) + kSmoothCandidates * (element - 1)];
}

// What the smooth-transition routines read of a class-state record s: the
// matrix of its time record and the class's precipitate, the stored matrix
// composition x0 (20 reals, the rest 0), T, P and the system size, the
// dependent element and the interstitials in element-list order (i1 the
// first, 0 when there is none).
struct SmoothSetting {
  i64 nel = 0;
  i64 dependent = 0;
  i64 matrix = 0;
  i64 matrix_set = 0;
  i64 phase = 0;
  i64 set = 0;
  std::array<double, 3> cond{};  // T, P, system size
  std::array<double, kSmoothElements> x0{};
  std::array<i64, kSmoothElements> interstitials{};
  i64 ni = 0;
  i64 first_interstitial() const { return ni > 0 ? interstitials[0] : 0; }
};
SmoothSetting smooth_setting(i64 root, i64 s, Ws w);

// The orthoequilibrium of the class of class-state record s with the
// matrix of its time record at the stored matrix composition: the matrix
// potentials (20 reals), its mobilities (21 reals), the driving force go
// (J/mol, negative when the precipitate can form) and the precipitate
// composition (20 reals). The third argument is not read. Nothing unless
// the class is smooth; a failure goes to the debug channel and stays
// pending. No conditions remain.
void gchembas(i64 root, i64 s, const double* unused, double* potentials, double* mobilities,
              double& go, double* x_oe, Ws rova3, Ws scratch, Ws rez, Ws w);

// What the paraequilibrium of a smooth class with its matrix starts from
// (after the grain-boundary energy is added): the matrix and precipitate
// phases and sets, the matrix composition of the time record, the
// interstitials, the temperature and the solver's work space.
struct SmoothParaInputs {
  i64 matrix = 0;
  i64 matrix_set = 0;
  i64 phase = 0;
  i64 set = 0;
  std::array<double, kParaMaxComponents> x0{};
  std::array<i64, kSmoothElements> interstitials{};
  i64 ni = 0;
  double t = 0.0;
  std::vector<double> work;
};
SmoothParaInputs smooth_para_inputs(i64 root, i64 tr, i64 k, Ws rova3, Ws rez, Ws w);

// The paraequilibrium precipitate composition (20 reals, zeroed first) and
// driving force (as the paraequilibrium solver gives it) at the matrix
// composition of time record tr, for class record k. Nothing unless the
// class is smooth; a failure is recorded ("Calculation failed in
// PARA2SM2", code 12) and stays pending.
void para2sm2(i64 root, i64 tr, i64 k, double* x_pe, double& gp, Ws rova3, Ws scratch, Ws rez,
              Ws w);

// The critical radius and kinetic factor of the precipitate composition x
// growing from the matrix composition x0 with matrix potentials mu and
// mobilities m. The class's nucleus site fractions start the one-phase
// calculation and receive its result. A failed calculation is recorded
// ("Calculation failed in GCHKASMT", code 12) and leaves rc as it was.
void gchkasm2(i64 root, i64 s, const double* x0, const double* x, const double* mu,
              const double* m, double& rc, double& kinetic, Ws rova3, Ws scratch, Ws rez, Ws w);

// The weight of the orthoequilibrium composition in the logistic mix for
// an element whose product x0*M over that of the first interstitial is
// `ratio`; gp is raised to at least 0.001 first (and kept so).
double smooth_weight(double ratio, double go, double& gp);

// One composition (20 reals) between the two limits, each substitutional
// element weighted by its mobility, with its critical radius and kinetic
// factor. Nothing unless the class is smooth.
void calsmt22(i64 root, i64 s, double& rc, double& kinetic, double* x, Ws rova3, Ws scratch,
              Ws rez, Ws w);

// The 100 candidates of the class: critical radii, kinetic factors and
// compositions (row 1 orthoequilibrium, row 100 paraequilibrium). Nothing
// unless the class is smooth.
void calsmtp2(i64 root, i64 s, double* rcvalue, double* kpara, double* conpre, Ws rova3,
              Ws scratch, Ws rez, Ws w);

// The candidate of largest growth rate for a particle of radius r; a
// radius not above the orthoequilibrium critical radius, or a table in
// which no candidate grows faster than -10000, gives row 1.
void calrcksm(double r, const double* rcvalue, const double* kpara, const double* conpre,
              double& rc, double& kinetic, double* x);

// The path of precipitate compositions from x_oe (row 1) to x_pe (row 100)
// for nel elements, first interstitial i1 and dependent element d;
// crtcar33 is the three-element form, to which crtcarr2 hands over.
void crtcarr2(i64 nel, i64 i1, i64 d, const double* x0, const double* x_oe, const double* x_pe,
              double* table);
void crtcar33(i64 nel, i64 i1, i64 d, const double* x0, const double* x_oe, const double* x_pe,
              double* table);

}  // namespace vn
