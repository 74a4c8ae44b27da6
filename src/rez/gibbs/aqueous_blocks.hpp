// Blocks of the aqueous model that the Debye-Hueckel and HKF additions read
// and write: the number of aqueous species, the HKF electrostatic terms per
// species and their sums, the limiting-law terms, the totals, water's own
// terms, the species weights and names, and the ionic-strength data that a
// host fills.
#pragma once

#include <array>
#include <string>

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kAqueousSpecies = 425;

// Word 1 the number of aqueous species.
using Reac2Block = WordBlock<1>;
// Six arrays Q1..Q6 of the HKF terms of species j: q[k - 1][j - 1].
struct G0electrBlock {
  double q[6][kAqueousSpecies] = {};
};
// Six reals (1-based through operator[]).
struct SixReals {
  double r[6] = {};
  double& operator[](i64 k) { return r[k - 1]; }
};
struct CompwBlock {
  double r[kAqueousSpecies] = {};
  double& operator[](i64 k) { return r[k - 1]; }
};
struct BornwBlock {
  std::array<std::string, kAqueousSpecies> name;
};
// Ionic-strength data of the Debye-Hueckel term: 1 a scale factor, 2 the
// ionic strength I, 3 and 4 the derivatives of I by which the first and
// second composition derivatives are formed.
struct IonstrBlock {
  double r[7] = {};
  double& operator[](i64 k) { return r[k - 1]; }
};

extern Reac2Block reac2;
extern G0electrBlock g0electr;
extern SixReals g0electa;
extern SixReals g0dhllsl;
extern SixReals g0whole;
extern SixReals g0elwat0;
extern CompwBlock compw;
extern BornwBlock bornw;
extern IonstrBlock ionstr;

}  // namespace vn
