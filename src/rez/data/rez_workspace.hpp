// The REZ workspace: one workspace of 8-byte words that holds the whole
// thermodynamic description of the current system. Its fixed header holds
// the roots (index tables, counters, chain heads and a few reals). The
// layout is also the format of saved workspaces: every word stays where it
// is given below.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"
#include "support/units.hpp"

namespace vn {

// Layout version kept in header word 10; readers refuse other values.
inline constexpr i64 kRezVersion = 52;
// Header size given to the workspace manager: words 3..53, the first record
// starts at word 54.
inline constexpr i64 kRezHeaderWords = 51;

// Header word numbers of the REZ workspace.
namespace rezh {
inline constexpr i64 kCaseMode = 3;          // copy of gs5elb
inline constexpr i64 kVersion = 10;          // 52
inline constexpr i64 kElementTable = 14;     // element index table (first index -1)
inline constexpr i64 kElementCount = 15;     // elements entered and not suspended
inline constexpr i64 kSpeciesTable = 16;     // species index table
inline constexpr i64 kSpeciesCount = 17;     // species entered and not suspended
inline constexpr i64 kPhaseTable = 18;       // phase index table
inline constexpr i64 kPhaseCount = 19;       // number of phases
inline constexpr i64 kExcessModels = 21;     // head of the excess-model name chain
inline constexpr i64 kPropertyTable = 22;    // property-identifier table
inline constexpr i64 kSymbolTable = 24;      // symbol table
inline constexpr i64 kChangeCounter = 25;    // raised by gsfc and puttp
inline constexpr i64 kFileTag = 27;          // eight packed characters
inline constexpr i64 kChangeFlag = 28;       // code of the last change, 0 after gssame
inline constexpr i64 kAdditions = 29;        // head of the addition name chain
inline constexpr i64 kStamp = 31;            // stamp returned by kgsame
inline constexpr i64 kDefaultRefSymbol = 32; // 0, 1, 2 for G, H298, H0
inline constexpr i64 kOtherUse = 33;         // 0 after gsini, kept for other subsystems
inline constexpr i64 kInfoChain = 34;        // head of the information records
inline constexpr i64 kDiffusionRecord = 35;  // 50-word diffusion-data record
inline constexpr i64 kCommentRecord = 36;    // REZ console comment record
inline constexpr i64 kReferenceChain = 37;   // head of the reference records
inline constexpr i64 kGasConstantUser = 40;  // real
inline constexpr i64 kGasConstantSi = 41;    // real
inline constexpr i64 kPressureNormUser = 42; // real
inline constexpr i64 kPressureNormSi = 43;   // real
inline constexpr i64 kLowTDefault = 44;      // real, 298.15
inline constexpr i64 kHighTDefault = 45;     // real, 6000
}  // namespace rezh

// An index table (header words 14, 16, 18): its size n in word 0 and the
// shift in word 1; index i sits in slot i + shift, word `slot` of the
// table, for slots 2 .. n + 1.
namespace reztable {
inline constexpr i64 kShift = 1;
inline constexpr i64 kFirstSlot = 2;
}  // namespace reztable

// Records of the header's name and information chains, each linked through
// word 0.
// Excess-model names (chain of header word 21, 11 words): 1-6 the name (48
// characters), 7 the excess model code.
namespace xmodelw {
inline constexpr i64 kName = 1;
inline constexpr i64 kCode = 7;
inline constexpr i64 kWords = 11;
}  // namespace xmodelw
// Addition names (chain of header word 29, 8 words): 1 the addition type,
// 2-7 the name (48 characters).
namespace addnamew {
inline constexpr i64 kType = 1;
inline constexpr i64 kName = 2;
inline constexpr i64 kWords = 8;
}  // namespace addnamew
// Information records (chain of header word 34): 1 the kind (kDatabaseName
// the name of the database the data were read from), 2 the text length in
// characters, from 3 the text.
namespace infow {
inline constexpr i64 kKind = 1;
inline constexpr i64 kLength = 2;
inline constexpr i64 kText = 3;
inline constexpr i64 kDatabaseName = 1;
}  // namespace infow

// Initialised flag: -1 once gsini has run; while set gsini does nothing.
struct Rez507Block {
  i64 initialised = kFalse;
};
// Current temperature (K) in tp[0] and pressure (Pa) in tp[1].
struct Rez508Block {
  double tp[2] = {298.15, 100000.0};
};
// R*T in SI units at the current temperature.
struct Gs5c07Block {
  double rt = kMolarGasConstant * 298.15;
};
// Address of the head of the excess-model name chain.
struct XmodelBlock {
  i64 head = 0;
};
// Selections of the REZ console's listing.
struct SelparBlock {
  i64 word1 = 0;
  std::string text = std::string(60, ' ');
};
// Scratch lists of default constitutions.
struct Gsgas1Block {
  i64 count = 0;  // of the list
  i64 words[10009] = {};
};

extern Rez507Block rez507;
extern Rez508Block rez508;
extern Gs5c07Block gs5c07;
extern XmodelBlock xmodel;
extern SelparBlock selpar;
extern Gsgas1Block gsgas1;

// Initialises a REZ workspace of n words once (does nothing while rez507 is
// set).
void gsini(i64 n, Ws w);

i64 nel(Ws w);
i64 nsp(Ws w);
i64 nph(Ws w);
// Number of elements without the vacancy.
i64 nelnova(Ws w);
// Gas constant in the user's unit / in SI; pressure norm in the user's
// unit / in pascal.
double rus(Ws w);
double native_rsi(Ws w);
double pus(Ws w);
double psi(Ws w);

// tp[0] := current T, tp[1] := current P in the user's unit.
void gettp(double* tp, Ws w);
// Sets the current T (K) and P (user's unit) from tp[0], tp[1].
void native_puttp(const double* tp, Ws w);
// The same, but every change of T or P is taken, however small (native_puttp
// passes over relative changes up to 1E-9): for a caller that must compute
// at exactly the T and P it was given.
void native_puttp_every_change(const double* tp, Ws w);

// The global minimisation's grid settings.
struct Roptim1Block {
  i64 grid_option = 0;     // how the grid is laid out
  i64 grid_points = 2000;  // grid points per phase
  // Changes of the thermodynamic system counted (raised here so that the
  // grid is rebuilt before its next use).
  i64 system_changes = 1;
};
extern Roptim1Block roptim1;

// Marks the data as changed (header word 25 and roptim1.system_changes plus 1).
void gsfc(Ws w);
// True when nothing changed since the last call; resets the change flag.
// flag := -1 when every species is an element's own species, else 0.
bool gssame(i64& flag, Ws w);
// The stamp of header word 31; clears the count of gsgas1; flag as gssame.
i64 kgsame(i64& flag, Ws w);

// Records / returns the name of the database the data were read from.
void gstdbn(std::string_view name, Ws w);
void gstdbg(std::string& name, Ws w);

// Raises the decimal counter at the end of the text by 1.
void incseq(std::string& text);
void gsxmv();
// The diffusion-data record (REZ header word 35 when positive), else 0.
i64 lgwvok(Ws rez);

}  // namespace vn
