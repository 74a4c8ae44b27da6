// Names of kinetic variables (mobilities, diffusivities, their Arrhenius
// parameters, raw mobility data and u-fractions) as state variables of the
// equilibrium module: the grammar of the names, the parsers that turn a
// name into the 12 argument words of a registry entry, and the writing of
// a registered variable's name.
//
// A name is an identifier and its arguments in parentheses, such as
// DC(FCC_A1,C,C,FE), M(BCC_A2,FE), XR(C) or XR(FCC_A1,C). A phase argument
// may end in "#" and a composition set, a species argument in "#" and a
// sublattice. Lower-case names are read as upper case.
//
// The argument words that the parsers fill (kinvar::kPhase .. kKind of
// external_variables.hpp, counted from 1; words 7 to 12 stay 0):
//   1 phase index (kinvar::kWholeSystem for XR of the whole system)
//   2 composition set (1 when not given, 0 for XR of the whole system)
//   3 the diffusing species k (for XR the element)
//   4 the gradient species j for the four-argument kinds; the sublattice
//     given with the species ("#n", -1 when none) for DT, LOGDT, M, LOGM;
//     0 otherwise (a sublattice given with the species of MQ, MF, DQ, DF,
//     QT or FT is read and not kept)
//   5 the dependent species for the four-argument kinds, else 0
//   6 the kind code (kinkind below)
// The phase's data type, which the evaluators dispatch on, is read from
// its LDD record (igpmod of diffusion_data_lookup.hpp); it is not stored.
#pragma once

#include <string>
#include <string_view>

#include "diffusion/data/external_variables.hpp"
#include "support/types.hpp"

namespace vn {

// Parses and registers a kinetic external variable at the position, such
// as DC(FCC_A1,C,C,FE); on success its code is below -10000 and the
// position moves behind it. Errors (routine "QEXFND"): "NO DIFFUSION DATA"
// without a phase diffusion record, "NO SUCH EXTERNAL VARIABLE"; nothing
// moved. The equilibrium module reaches it through its kinetic-variable
// hooks.
void qexfnd(std::string_view text, i64& pos, i64& code, i64* indices, Ws w, Ws g);
// Writes the name of a registered kinetic external variable at the
// position. Errors (routine "QEXVAW"): "NO SUCH EXTERNAL VARIABLE", "TOO
// SHORT STRING"; nothing written.
void qexvaw(std::string& text, i64& pos, i64 code, const i64* indices, Ws w, Ws g);

// Kind codes of the argument word kinvar::kKind.
namespace kinkind {
inline constexpr i64 kDc = 1;
inline constexpr i64 kLogDc = 2;
inline constexpr i64 kDt = 3;
inline constexpr i64 kLogDt = 4;
inline constexpr i64 kM = -3;
inline constexpr i64 kLogM = -4;
inline constexpr i64 kDi = 5;
inline constexpr i64 kLogDi = 6;
inline constexpr i64 kLb = 7;
inline constexpr i64 kTf = 8;
inline constexpr i64 kMq = 11;
inline constexpr i64 kMf = 12;
inline constexpr i64 kDq = 13;
inline constexpr i64 kDf = 14;
inline constexpr i64 kQc = 21;
inline constexpr i64 kQt = 22;
inline constexpr i64 kQi = 23;
inline constexpr i64 kFc = 24;
inline constexpr i64 kFt = 25;
inline constexpr i64 kFi = 26;
inline constexpr i64 kXr = 101;
}  // namespace kinkind

// A kind: its code, its name, and how its arguments are written.
struct KineticKind {
  i64 code;
  const char* name;
  bool four_arguments;  // phase, k, j and the dependent species
  bool sublattice;      // phase and a species that may name a sublattice
};
// The kind with the code, nullptr for a code that is no kind.
const KineticKind* kinetic_kind(i64 code);

// Argument kinds of prsvar (INDX words 9 to 12) and varprs.
namespace argkind {
inline constexpr i64 kPhase = 1;
inline constexpr i64 kSpecies = 2;
inline constexpr i64 kElement = 3;
}  // namespace argkind

// The longest identifier that prsvar takes, and the parse buffer that
// holds the text from the position on (longer text is an error, never
// cut).
inline constexpr i64 kIdentifierLength = 8;
inline constexpr i64 kParseBuffer = 80;

// The kind parsers. Each reads the name at pos (from 1) of text, fills the
// 12 words of arg and moves pos past ")". On failure error "PARSING ERROR"
// (routine DPRSDI, DPRSCD, DPRSMQ, DPRSXR or DPRSQC) or the error of the
// argument that failed, silently; pos is then left as it was.
// DC, DI, LB, TF (phase, k, j, dependent); DT, M (phase, species).
void dprsdi(std::string_view text, i64& pos, i64* arg, Ws iwp, Ws iw);
// LOGDC, LOGDI (four arguments); LOGDT, LOGM (two).
void dprscd(std::string_view text, i64& pos, i64* arg, Ws iwp, Ws iw);
// MQ, MF of a phase with mobility data (type 0); DQ, DF of a phase with
// diffusivity data (types 1, 2, 4).
void dprsmq(std::string_view text, i64& pos, i64* arg, Ws iwp, Ws iw);
// XR(element) of the whole system; XR(phase, element).
void dprsxr(std::string_view text, i64& pos, i64* arg, Ws iwp, Ws iw);
// QT, FT (phase, species); QC, QI, FC, FI (phase, k, j, dependent).
void dprsqc(std::string_view text, i64& pos, i64* arg, Ws iwp, Ws iw);

// The generic parse of ID(a1,...,aN), N = narg (1 to 4), the kind of
// argument i in indx word 8+i. Returns the identifier (at most idlen
// characters, upper-cased) in id, the first value of argument i in indx
// word i and its second value in word 4+i (phase: index and composition
// set; species: index and sublattice; element: index and 0), and moves pos
// past ")". Errors: "ERROR WHILE PARSING: " and the text (routine
// "PRSVAR"), "TOO SHORT ID STRING" (routine "PSRVAR"), or the error of the
// argument; pos unchanged.
void prsvar(std::string_view line, i64& pos, i64 narg, std::string& id, i64* indx, Ws iwp,
            Ws iw, i64 idlen = kIdentifierLength);
// One argument of the kind: phase into iarr words 1 and 2, species into
// words 3 and 4, element into word 3. Another kind: "NO SUCH PARSING
// OPTION" (routine "VARPRS").
void varprs(std::string_view text, i64 kind, i64* iarr, Ws iwp, Ws iw);
// Phase index and composition set (1 when not given or below 1) of a phase
// name or abbreviation, optionally followed by "#" and a number; a
// mobility pseudo-phase (a name holding "&") is found only when no other
// phase has the name. match is 2 for the full name, 1 for an abbreviation, 0 on failure
// (with the error of the look-up set).
void phaprs(std::string_view text, i64& iph, i64& ics, Ws iw, i64& match);
// Species index of a name, optionally followed by "#" and a sublattice
// (isub, -1 when not given).
void speprs(std::string_view text, i64& isp, i64& isub, Ws iw);

// The name of a registered entry as qexvaw writes it, empty for an entry
// of an unknown kind (errors of a name look-up stay set).
std::string kinetic_variable_name(i64 entry, Ws iw);

}  // namespace vn
