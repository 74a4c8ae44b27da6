// HKF activity model of aqueous phases: an extended Debye-Hueckel model
// whose ion size is the mean effective electrostatic radius of the ions.
// It works on the state that the aqueous phase calculation leaves in the
// aqueous blocks and writes log10 gamma of every species, the water
// activity and the osmotic coefficient back into them.
#pragma once

#include "rez/gibbs/aqueous_blocks.hpp"
#include "support/types.hpp"

namespace vn {

// Working blocks of the model, overwritten on every call (1-based words).
// allr: 1 pressure (bar), 3 temperature (K).
struct AllrBlock {
  double r[3] = {};
  double& operator[](i64 k) { return r[k - 1]; }
};
// alli: 426-850 the last log10 gamma, 851-1275 the site fraction of each
// species.
struct AlliBlock {
  double r[1275] = {};
  double& operator[](i64 k) { return r[k - 1]; }
};
// gept: 429-853 the molality of each species.
struct GeptBlock {
  double r[853] = {};
  double& operator[](i64 k) { return r[k - 1]; }
};
// size: 1-425 the effective electrostatic radius (A), 426 the ion size (cm).
struct SizeBlock {
  double r[426] = {};
  double& operator[](i64 k) { return r[k - 1]; }
};
// actp: three columns; column 1 the Debye-Hueckel term of log10 gamma.
struct ActpBlock {
  double r[3][kAqueousSpecies] = {};
  double& operator()(i64 i, i64 c) { return r[c - 1][i - 1]; }
};
// acts: 1-425 the activity coefficient, 426-850 the activity of each
// solute.
struct ActsBlock {
  double r[2 * kAqueousSpecies] = {};
  double& operator[](i64 k) { return r[k - 1]; }
};
// wdat: dielectric constant, density, g, A_gamma, B_gamma, Gamma.
struct WdatBlock {
  double r[6] = {};
  double& operator[](i64 k) { return r[k - 1]; }
};
// pchg: half the squared charge of each solute.
struct PchgBlock {
  double r[kAqueousSpecies] = {};
  double& operator[](i64 k) { return r[k - 1]; }
};

// The working blocks keep their names inside namespace hkf, where "size"
// cannot be mistaken for std::size.
namespace hkf {
extern AllrBlock allr;
extern AlliBlock alli;
extern GeptBlock gept;
extern SizeBlock size;
extern ActpBlock actp;
extern ActsBlock acts;
extern WdatBlock wdat;
extern double pstr;
extern PchgBlock pchg;
}  // namespace hkf

// The model at p (bar) and t (K); mode is not used. Returns (and stores in
// hkfrs word 1) the fraction-weighted sum of log10 gamma. An error from the
// water properties is left set.
double aqsmixhkf(double p, double t, i64 mode, Ws w);

}  // namespace vn
