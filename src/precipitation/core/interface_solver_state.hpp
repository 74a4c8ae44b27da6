// The state that the interface-composition solver shares with its residual
// function and with the flux balance, kept between calls: the phases and
// elements of the problem (qcic1), compositions and potentials (qcic2), the
// independent elements with the start-vector-shift flag (qcic3), the
// far-field diffusion matrix (qcic4), the start constitutions (qcic5), the
// element and matrix-phase names (main2dll) and the real array handed to
// the residual function (its words named in rws::). All of it starts as
// zeros when the library is loaded.
#pragma once

#include <array>
#include <string>

#include "support/types.hpp"

namespace vn {

// Largest numbers of elements and of site fractions of a phase the solver
// handles.
inline constexpr i64 kInterfaceMaxElements = 20;
inline constexpr i64 kInterfaceSiteFractions = 80;
// Leading dimension of the solver's matrices of independent elements.
inline constexpr i64 kInterfaceLead = 30;

// COMMON qcic1 (60 integer words).
using Qcic1Block = WordBlock<60>;
extern Qcic1Block qcic1;
namespace qcic1w {
inline constexpr i64 kMatrixPhase = 1;
inline constexpr i64 kPrecipitatePhase = 2;
inline constexpr i64 kMatrixSet = 3;
inline constexpr i64 kPrecipitateSet = 4;
inline constexpr i64 kDependent = 5;
inline constexpr i64 kInterstitialCount = 7;
// Word of the j-th interstitial and of the k-th independent element.
constexpr i64 interstitial(i64 j) { return 8 + j; }
constexpr i64 independent(i64 k) { return 28 + k; }
inline constexpr i64 kMethod = 59;
// 0: the residual function computes its diffusion matrix and velocity
// scale again at its next evaluation (and sets this word to 1).
inline constexpr i64 kDiffusionMatrixReady = 60;
}  // namespace qcic1w

// COMMON qcic2 (132 reals): per element e the far-field mole fraction, the
// mole fractions on both sides of the interface, the far-field and
// interface potentials; R T and the precipitate's substitutional atoms.
using Qcic2Block = RealBlock<132>;
extern Qcic2Block qcic2;
namespace qcic2w {
constexpr i64 far_field(i64 e) { return e; }
constexpr i64 matrix_side(i64 e) { return 30 + e; }
constexpr i64 precipitate_side(i64 e) { return 60 + e; }
inline constexpr i64 kRT = 91;
constexpr i64 far_potential(i64 e) { return 91 + e; }
constexpr i64 interface_potential(i64 e) { return 111 + e; }
inline constexpr i64 kSubstitutionalAtoms = 132;
}  // namespace qcic2w

// COMMON qcic3: the independent elements, in the order of the solver's
// unknowns, and whether the start vector has been shifted.
struct Qcic3Block {
  i64 independent[30] = {};
  i64 shifted = 0;
};
extern Qcic3Block qcic3;

// COMMON qcic4: the diffusion matrix at the far-field composition, entry
// (i, k) of the independent elements at word i + 30 (k - 1).
using Qcic4Block = RealBlock<kInterfaceLead * kInterfaceLead>;
extern Qcic4Block qcic4;
constexpr i64 matrix_word(i64 i, i64 k) { return i + kInterfaceLead * (k - 1); }

// COMMON qcic5: six blocks of 80 site fractions (start constitutions).
using Qcic5Block = RealBlock<6 * kInterfaceSiteFractions>;
extern Qcic5Block qcic5;
namespace qcic5w {
inline constexpr i64 kSavedMatrix = 1;
inline constexpr i64 kSavedPrecipitate = 2;
inline constexpr i64 kCurrentMatrix = 3;
inline constexpr i64 kCurrentPrecipitate = 4;
inline constexpr i64 kEquilibriumMatrix = 5;
inline constexpr i64 kEquilibriumPrecipitate = 6;
}  // namespace qcic5w
// The first site fraction of block b.
inline double* constitution_block(i64 b) { return qcic5.at(1 + (b - 1) * kInterfaceSiteFractions); }

// The phase's current site fractions into block b; a phase with more than
// a block holds is refused with 3412 "TOO MANY SITE FRACTIONS" (QQCIC).
void save_constitution(i64 phase, i64 set, i64 b, Ws rez);
// The phase's start constitution from block b; a block of zeros (never
// filled) leaves the phase's constitution as it is.
void load_constitution(i64 phase, i64 set, i64 b, Ws rova3, Ws rez);

// True when element e is one of the interstitials listed in qcic1.
bool listed_interstitial(i64 e);

// COMMON main2dll: the number of elements, their names in 36-character
// fields (room for 12) and the matrix phase with its set suffix.
inline constexpr std::size_t kMain2dllNameWidth = 36;
inline constexpr i64 kMain2dllNames = 12;
struct Main2dllBlock {
  i64 elements = 0;
  std::array<std::string, kMain2dllNames> names;
  std::string phase = std::string(kMain2dllNameWidth, ' ');
  Main2dllBlock();
};
extern Main2dllBlock main2dll;

// Words of the real array handed to the residual function.
namespace rws {
inline constexpr i64 kWords = 50;
inline constexpr i64 kMolarVolume = 1;
inline constexpr i64 kInterfacialEnergy = 2;
inline constexpr i64 kRadius = 3;
inline constexpr i64 kMobility = 4;
inline constexpr i64 kEnergy = 5;
inline constexpr i64 kVelocityScale = 9;
inline constexpr i64 kSecondEnergy = 10;
// The flux weight of the k-th independent element.
constexpr i64 weight(i64 k) { return 29 + k; }
}  // namespace rws
using RwsArray = RealBlock<rws::kWords>;

// The added Gibbs energy (J per mole of substitutional atoms) of the
// residual array's terms at the scaled velocity y: the two energies plus
// Vm (2 sigma / r + v / M) with v = -0.01 y s / r.
double interface_added_energy(const RwsArray& a, double y);

}  // namespace vn
