// Data of the lamellar (pearlite) growth model: the words of the pearlite
// record, its element-model and start-value records, the current pearlite
// record and the global blocks that hold the step being computed,
// the start-value records of the two solves, and the scaling of their
// unknowns. Each block has a reset that clears it (tests start from it).
#pragma once

#include <array>

#include "diffusion/data/diffusion_workspace.hpp"
#include "support/types.hpp"

namespace vn {

// Further words of the pearlite record (region-record word 10; its size,
// start-value records and element-model chain are named with the other
// workspace records). Element i is the i-th element besides the dependent
// one, in the order of the diffusion components. Reals by bit copy.
namespace pearlite {
inline constexpr i64 kDependentSpecies = 3;  // species of element i at 3+i
inline constexpr i64 kVolumeElements = 83;   // volume or Kirkaldy model
inline constexpr i64 kBoundaryElements = 84;
inline constexpr i64 kRightOfNeighbour = 86;  // 1 right of the region it grows into
inline constexpr i64 kDependentElement = 87;  // element index of i at 87+i,
                                              // negative unless boundary model
inline constexpr i64 kWeights = 166;          // real W_i at 166+i
inline constexpr i64 kAlphaPhase = 247;
inline constexpr i64 kBetaPhase = 248;
inline constexpr i64 kGammaPhase = 249;
inline constexpr i64 kAlphaVolume = 250;  // reals, 250 to 252
inline constexpr i64 kBetaVolume = 251;
inline constexpr i64 kGammaVolume = 252;
inline constexpr i64 kAlphaBetaTension = 253;  // function-of-time records
inline constexpr i64 kAlphaGammaTension = 254;
inline constexpr i64 kGrowthFactor = 256;  // real, spacing = factor x critical
inline constexpr i64 kBetaGammaTension = 257;
inline constexpr i64 kSpacing = 258;  // reals, 258 to 264
inline constexpr i64 kAlphaFraction = 259;
inline constexpr i64 kGrowthRate = 260;
inline constexpr i64 kTemperature = 261;
inline constexpr i64 kMainWord3 = 262;
inline constexpr i64 kAlphaSiteRatio = 263;
inline constexpr i64 kBetaSiteRatio = 264;
inline constexpr double kDefaultGrowthFactor = 2.0;
// The interface compositions are held in blocks of ten elements; the
// solves hold 4 x 10 + 2 unknowns.
inline constexpr i64 kMaxElements = 10;
inline constexpr i64 kMaxUnknowns = 4 * kMaxElements + 2;
}  // namespace pearlite

static_assert(pearlmx::kWords == pearlite::kChainWords);

// The current pearlite record (0 for none).
struct PealpeBlock {
  i64 record = 0;
  void reset() { *this = PealpeBlock{}; }
};
extern PealpeBlock pealpe;

// A phase name of the model with its length without trailing blanks.
struct PearlitePhaseName {
  std::array<char, 24> name{};
  i64 length = 0;
};

// Element counts by growth model, molar volumes and names of the three
// phases of the eutectoid reaction GAMMA ==> ALPHA + BETA.
struct Pea21Block {
  i64 volume_elements = 0;    // volume or Kirkaldy model
  i64 boundary_elements = 0;  // boundary model
  double alpha_volume = 0.0;
  double beta_volume = 0.0;
  double gamma_volume = 0.0;
  PearlitePhaseName alpha;
  PearlitePhaseName beta;
  PearlitePhaseName gamma;
  void reset() { *this = Pea21Block{}; }
};
extern Pea21Block pea21;

// Surface tensions at the current time.
struct Pea22Block {
  double alpha_beta = 0.0;
  double alpha_gamma = 0.0;
  double beta_gamma = 0.0;
  void reset() { *this = Pea22Block{}; }
};
extern Pea22Block pea22;

// Spacing of the growth solve in progress.
struct Pea20Block {
  double spacing = 0.0;
  void reset() { *this = Pea20Block{}; }
};
extern Pea20Block pea20;

// Element names cut to two characters (slot 0 the dependent element, slot
// i element i; "C " is carbon) and the weights W_i (real i: 1 for a
// substitutional, 0 for a zero-volume element).
inline constexpr i64 kPearliteNameSlots = 80;
struct PeanamBlock {
  std::array<std::array<char, 2>, kPearliteNameSlots> names{};
  RealBlock<kPearliteNameSlots> weights;
  void reset() { *this = PeanamBlock{}; }
};
extern PeanamBlock peanam;

// The solves' unknowns: the spacing solve's first two are the lamella
// thicknesses of ALPHA and BETA, the growth solve's the log10 of the
// growth rate and ALPHA's fraction phi; the potentials follow.
namespace pearlite_unknown {
inline constexpr i64 kAlphaLamella = 1;
inline constexpr i64 kBetaLamella = 2;
inline constexpr i64 kLogGrowthRate = 1;
inline constexpr i64 kAlphaFraction = 2;
}  // namespace pearlite_unknown

// Scales of the solves' unknowns and of the two dependent-element
// residuals (one at each lamella/GAMMA interface).
struct PeanrmBlock {
  RealBlock<50> unknown;
  double alpha_dependent_residual = 0.0;
  double beta_dependent_residual = 0.0;
  void reset() { *this = PeanrmBlock{}; }
};
extern PeanrmBlock peanrm;

// Interface u-fractions by element: peaxes1 of the lamellae, BETA at
// BETA/GAMMA and ALPHA at ALPHA/GAMMA; peaxes2 of GAMMA at the same two
// interfaces.
struct PeaxesBlock {
  RealBlock<10> beta_gamma;
  RealBlock<10> alpha_gamma;
  void reset() { *this = PeaxesBlock{}; }
};
extern PeaxesBlock peaxes1;
extern PeaxesBlock peaxes2;

// Far-field mole fractions by element.
struct Peaxg0Block {
  RealBlock<80> mole_fraction;
  void reset() { *this = Peaxg0Block{}; }
};
extern Peaxg0Block peaxg0;

// The growth solve's scaled unknowns and residuals.
struct PeaxfBlock {
  RealBlock<50> unknowns;
  RealBlock<50> residuals;
  void reset() { *this = PeaxfBlock{}; }
};
extern PeaxfBlock peaxf;

// Last value of the volume-diffusion Fourier sum.
struct PeafooBlock {
  double sum = 0.0;
  void reset() { *this = PeafooBlock{}; }
};
extern PeafooBlock peafoo;

// Clears every block above and the solver's call count nsx1bj.
void reset_pearlite_blocks();

// The current pearlite record.
void getlpe(i64& record);
// The current pearlite record, as a value.
inline i64 current_pearlite_record() {
  i64 lpe = 0;
  getlpe(lpe);
  return lpe;
}
// The elements of pearlite record lpe: those of the volume (or Kirkaldy)
// model and those of the boundary.
inline i64 pearlite_element_count(i64 lpe, Ws iw) {
  return iw[lpe + pearlite::kVolumeElements] + iw[lpe + pearlite::kBoundaryElements];
}

// Makes the pearlite record of the region behind the region record lr
// current: pealpe := word 10 of its region-definition record (word 2 of
// lr). lr = 0 stops with " NO INTERFACE RECORD", a region record without
// a definition with " NO REGION RECORD"; pealpe is kept then.
void mklpe(i64 lr, Ws iw);

// Number of unknowns of the two pearlite solves for n_elements elements.
inline constexpr i64 pearlite_unknowns(i64 n_elements) { return 4 * n_elements + 2; }

// Takes an empty start-value record for n_elements pearlite elements
// (status 0, word 2 the number of unknowns) into l. More than ten
// elements, or none: error 100 "TOO MANY PEARLITE ELEMENTS" or "NO
// PEARLITE ELEMENTS" (routine "PEASVR", silent), l = 0 and nothing taken.
void take_pearlite_start_record(i64& l, i64 n_elements, Ws iw);

// The scaling of the pearlite solves: unknown k goes to the solver as
// x_k = y_k / NRM_k with NRM_k in peanrm. Starting from the values y sets
// NRM_k = y_k and x_k = 1; the rescale after a solve, and before a
// restart, folds x into the scales (NRM_k := NRM_k * x_k, x_k := 1).
// unscaled_pearlite_unknown gives y_k = NRM_k * x_k. k runs 1..n.
void scale_pearlite_unknowns(i64 n, const double* y, double* x);
void rescale_pearlite_unknowns(i64 n, double* x);
inline double unscaled_pearlite_unknown(i64 k, const double* x) {
  return peanrm.unknown[k] * x[k - 1];
}

}  // namespace vn
