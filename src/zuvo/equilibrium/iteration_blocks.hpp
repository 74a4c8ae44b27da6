// Global blocks of one Newton iteration of the equilibrium calculation: the
// linear system and its right-hand side (whose start the phase-matrix step
// also uses as scratch), the vector scratch, the columns of the unknown
// potentials, the eigenvalue regularisation of the phase matrices and the
// data of the phase being folded into a condition row. None of them is
// reentrant.
#pragma once

#include "support/types.hpp"
#include "zuvo/equilibrium/rova3_blocks.hpp"

namespace vn {

// Leading dimension and largest number of unknowns of the linear system.
inline constexpr i64 kSystemDimension = 500;
// The system matrix, column by column (row r, column k at (k - 1)*500 + r),
// then its right-hand side (replaced by the solution).
inline constexpr i64 kSystemRhsFirst = kSystemDimension * kSystemDimension + 1;
using QmatBlock = RealBlock<kSystemDimension * kSystemDimension + kSystemDimension>;
extern QmatBlock qmat;
// Places of the phase-matrix step's scratch inside qmat, sized for a
// bordered matrix of 201 rows and 10 sublattices: the solution and
// eigenvector area A (201 x 201), the product B (201 x 10), the packed
// sublattice-sum matrix S (10 x 10), the sublattice product D (10 x 201)
// and the packed phase matrix E.
inline constexpr i64 kScratchA = 1;
inline constexpr i64 kScratchB = kScratchA + 201 * 201;
inline constexpr i64 kScratchS = kScratchB + 201 * 10;
inline constexpr i64 kScratchD = kScratchS + 55;
inline constexpr i64 kScratchE = kScratchD + 10 * 201;

// Vector scratch: three vectors of 5000 reals.
inline constexpr i64 kVectorPlaces = 5000;
using QmatdBlock = RealBlock<3 * kVectorPlaces>;
extern QmatdBlock qmatd;

// Columns of the unknowns: word 2000 + c the column of the chemical
// potential of component c (0 when not an unknown), 2501 that of T, 2502
// that of P, 2503 the number of potential unknowns.
inline constexpr i64 kPotentialColumnBase = 2000;
// The highest component (element) number that has such a column.
inline constexpr i64 kMaxComponentColumn = 500;
inline constexpr i64 kTColumnWord = 2501;
inline constexpr i64 kPColumnWord = 2502;
inline constexpr i64 kPotentialUnknownsWord = 2503;
using IqmatBlock = WordBlock<2503>;
extern IqmatBlock iqmat;

// The eigenvalue regularisation of the phase matrices.
struct Qinvr2bBlock {
  // Of the last eigen-decomposition of a phase matrix.
  double smallest_eigenvalue = 0.0;
  // The regularisation level: 1 at the start of every pass; a
  // step-controlled update leaves in it the largest site-fraction change.
  double level = 0.0;
};
extern Qinvr2bBlock qinvr2b;

// The phase being entered into a condition row: its flags (ideal,
// ideal-form matrix, charge constraint, ionic liquid), the first data words
// of its kind 0, 1 and 2 vectors and of its packed inverse (0 when not
// used), and 1/(z2bar - zbar^2) of an ideal-form charged phase.
struct QcphstBlock {
  bool ideal = false;
  bool ideal_form = false;
  bool charged = false;
  bool ionic_liquid = false;
};
extern QcphstBlock qcphst;
struct QcppntBlock {
  i64 values_first = 0;         // kind 0 vector (the right-hand side)
  i64 t_derivatives_first = 0;  // kind 1 vector (the T column)
  i64 p_derivatives_first = 0;  // kind 2 vector (the P column)
  i64 inverse_first = 0;        // the packed inverse
};
extern QcppntBlock qcppnt;
struct QcpvalBlock {
  double charge_spread = 0.0;
};
extern QcpvalBlock qcpval;

}  // namespace vn
