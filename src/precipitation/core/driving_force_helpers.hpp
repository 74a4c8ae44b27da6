// What the driving-force routines ask of a class and of a phase: the tests
// of a class's interface condition and interfacial-energy option, the
// molar volume per substitutional atom, the chemical potentials, the major
// interstitial of a precipitate, the nucleus compositions kept in the
// class records and the partition coefficient of a smooth class.
#pragma once

#include <string_view>
#include <vector>

#include "precipitation/core/precipitation_records.hpp"
#include "support/types.hpp"

namespace vn {

// Interface conditions of a class (class word 3706).
namespace pinterface {
inline constexpr i64 kOrthoequilibrium = 0;
inline constexpr i64 kEstimated = 1;
inline constexpr i64 kNple = 2;
inline constexpr i64 kParaequilibrium = 3;
inline constexpr i64 kSmooth = 4;
}  // namespace pinterface

// Largest numbers of site fractions of a phase, of elements and of classes
// in the arrays the driving-force routines exchange.
inline constexpr i64 kMaxSiteFractions = 80;
inline constexpr i64 kMaxDrivingElements = 20;
inline constexpr i64 kMaxNucleusClasses = 60;

// A phase with more site fractions than the records keep: refused with an
// error, so that the caller does not take the outputs as computed.
inline constexpr i64 kTooManySiteFractions = 3412;

// Site fractions of a phase as read: room for any phase of the database;
// the records keep 80.
using SiteFractions = std::vector<double>;
SiteFractions site_buffer();
// Reads the phase's site fractions (nothing while an error is pending);
// false with the error left pending, or set (code 3412, the routine and
// the message, which also goes to the debug channel) when the phase has
// more than the records keep.
bool read_site_fractions(i64 phase, i64 set, SiteFractions& y, i64& count, std::string_view routine,
                         std::string_view message, Ws rez);

// The 80 site fractions kept in a record from its word `first` on.
template <class Kind>
void load_site_fractions(RecordView<Kind> view, RealWord<Kind> first, double* y) {
  for (i64 i = 1; i <= kMaxSiteFractions; ++i) y[i - 1] = view[nth(first, i)];
}
// The start of a driving-force calculation at the alloy: any pending
// error cleared, the console reset, the conditions removed, every phase
// suspended and the matrix entered with the alloy's site fractions. Each
// step is skipped once an error is pending; the buffer is returned for the
// precipitates' fractions.
SiteFractions enter_alloy_matrix(PrecipitationConditionView c, i64 matrix, i64 set, Ws rova3,
                                 Ws scratch, Ws rez);
// The precipitate's phase made dormant with its alloy site fractions
// (skipped once an error is pending).
void enter_dormant_precipitate(PrecipitateView p, i64 phase, i64 set, SiteFractions& y, Ws rova3,
                               Ws rez);

// The nucleus composition of class j, element k, in an array of leading
// dimension 60.
inline double& nucleus_entry(double* xnucl, i64 j, i64 k) {
  return xnucl[(j - 1) + kMaxNucleusClasses * (k - 1)];
}
inline double nucleus_entry(const double* xnucl, i64 j, i64 k) {
  return xnucl[(j - 1) + kMaxNucleusClasses * (k - 1)];
}

// Logical words (true -1) about a class record.
i64 isortheq(i64 class_record, Ws w);
i64 isnpleeq(i64 class_record, Ws w);
i64 isparaeq(i64 class_record, Ws w);
i64 issmooth(i64 class_record, Ws w);
i64 isbinary(i64 class_record, Ws w);
i64 isgenerl(i64 class_record, Ws w);
i64 isestim(i64 class_record, Ws w);
// The user gave the precipitate's molar volume (the class of the
// class-state record) or the matrix's (word 35 of the time record).
i64 userpvol(i64 state, Ws w);
i64 usermvol(i64 time_record, Ws w);
// x and x_oe agree within 1e-6 in every element but the first interstitial
// and the dependent one.
i64 isoepart(i64 root, const double* x, const double* x_oe, i64 elements, Ws w);
// Some class of the set-up has the interface condition 1, 2, 3 or 4.
i64 needestm(i64 root, Ws w);
i64 neednple(i64 root, Ws w);
i64 needpara(i64 root, Ws w);
i64 needsmoth(i64 root, Ws w);

// Moles of atoms of the elements that are not zero-volume per formula unit
// of the phase at its current constitution; 0 after a failure, which is
// recorded (code 12) and warned.
double molsubst(i64 root, i64 phase, i64 set, Ws rez, Ws w);
// The phase's molar volume per mole of those atoms; 0 when it has none.
double getmlvol(i64 root, i64 phase, i64 set, Ws rez, Ws w);
// MU of elements 1 .. elements into potentials (20 reals, the rest 0).
void getchepot(i64 elements, double* potentials, Ws rova3, Ws rez);
// The interstitial element of largest mole fraction in the class's
// precipitate at the current equilibrium (the first on ties; 1 without
// interstitials).
i64 majorint(i64 root, i64 class_record, Ws rova3, Ws rez, Ws w);
// True when the element is in no constituent of the class's precipitate.
i64 nonexint(i64 element, i64 root, i64 class_record, Ws rez, Ws w);
// Class words 23 .. of every class whose interface condition is not 1 :=
// its nucleus composition.
void savepcom(i64 root, const double* xnucl, Ws w);
// The partition coefficient of element k for the nucleus of a smooth
// class, between no partitioning (1) and the orthoequilibrium ratio. d[k-1]
// and d[i1-1] are written, and gp is raised to at most -1e-5.
double calkpar5(i64 state, i64 k, const double* x0, double* d, double go, double& gp,
                const double* x_oe, const double* x_pe, i64 i1, double t, Ws w);

}  // namespace vn
