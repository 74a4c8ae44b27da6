// HKF activity model of aqueous phases: an extended Debye-Hueckel model
// whose ion size is the mean effective electrostatic radius of the ions.
// It works on the state that the aqueous phase calculation leaves in the
// aqueous blocks and writes log10 gamma of every species, the water
// activity and the osmotic coefficient back into them.
#pragma once

#include "rez/gibbs/aqueous_blocks.hpp"
#include "support/types.hpp"

namespace vn {

// Working blocks of the model, overwritten on every call; species i from 1.
struct AllrBlock {
  double pressure = 0.0;     // bar
  double temperature = 0.0;  // K
};
struct AlliBlock {
  RealBlock<kAqueousSpecies> last_log_gamma;  // log10 gamma of species i
  RealBlock<kAqueousSpecies> site_fraction;
};
struct GeptBlock {
  RealBlock<kAqueousSpecies> molality;
};
struct SizeBlock {
  RealBlock<kAqueousSpecies> radius;  // effective electrostatic radius (A)
  double ion_size = 0.0;              // cm
};
// actp: three columns; column 1 the Debye-Hueckel term of log10 gamma.
struct ActpBlock {
  double r[3][kAqueousSpecies] = {};
  double& operator()(i64 i, i64 c) { return r[c - 1][i - 1]; }
};
// acts: the activity coefficient and the activity of each solute.
struct ActsBlock {
  RealBlock<kAqueousSpecies> coefficient;
  RealBlock<kAqueousSpecies> activity;
};
// wdat: water and the Debye-Hueckel terms at the state of the call.
struct WdatBlock {
  double dielectric_constant = 0.0;
  double density = 0.0;
  double g = 0.0;  // the g-function
  double a_gamma = 0.0;
  double b_gamma = 0.0;
  double big_gamma = 0.0;  // Gamma = -log10(1 + 0.0180153 m*)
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
// hkfrs.log_gamma_sum) the fraction-weighted sum of log10 gamma. An error from the
// water properties is left set.
double aqsmixhkf(double p, double t, i64 mode, Ws w);

}  // namespace vn
