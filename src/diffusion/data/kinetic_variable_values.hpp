// Values of the registered kinetic variables (mobilities, diffusivities,
// their logarithms and Arrhenius parameters, raw mobility data and
// u-fractions) at the current state of the REZ and ROVA-3 workspaces, and
// their columns in ROVA-3's value listings.
//
// qexcal dispatches on the kind of the entry; qwestv writes a variable into
// a listing line; the equilibrium module and its console reach both through
// the kinetic-variable hooks (zuvo/equilibrium/outside_services.hpp). The
// evaluators below serve the kinds that have no routine of their own
// elsewhere. Each is entered with the entry of the registry
// (external_variables.hpp), the ROVA-3 workspace iwp and the REZ workspace
// iwg; flag is the word of qexflg that qexcal hands on.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// The value of a kinetic external variable at the current state; the code
// is made negative first. Errors (routine "QEXCAL"): "NO DIFFUSION DATA",
// "NO SUCH VARIABLE" for a code without entry, "UNKNOWN DIFFUSION
// COEFFICIENT TYPE", and those of the evaluators below.
void qexcal(i64& code, const i64* indices, double& value, Ws w, Ws g);
// Writes one kinetic variable (code below -10000) into a value listing at
// pos. count below 0: the name, "=", the value with 8 significant digits
// and two places more. Otherwise count is raised and the row flag chooses:
// 0 "col-", the count, "=", the name and ",@"; any other the value field of
// that many digits (qwvalu). filter and denominator are not read. Errors
// of the value and the name end the writing with the error set.
void qwestv(std::string& text, i64& pos, i64& count, i64 filter, i64 row, i64 denominator,
            i64 code, const i64* indices, Ws w, Ws g);

// The value of a variable that could not be computed without an error set.
inline constexpr double kKineticMissingValue = -1e-36;

// value := the raw mobility or diffusivity data of the entry (kinds MQ, MF,
// DQ and DF): the activation sum, or exp(frequency part / RT). Without a
// diffusion record of the phase it stays kKineticMissingValue, no error.
// Errors (routine "DMQGET"): "NO MOBILITY DATA", "NO SUCH CONSTITUENT".
void dmqget(i64 flag, i64 entry, double& value, Ws iwp, Ws iwg);

// value := the u-fraction XR of the entry's element in its phase, or over
// the stable phases of the current equilibrium (phase word -99). Error
// (routine "DXRGET"): "ATTEMPTED DIVISION BY ZERO" when no stable phase
// holds substitutional elements.
void dxrget(i64 flag, i64 entry, double& value, Ws iwp, Ws iwg);

// s := the moles of substitutional (not zero-volume) elements that are
// components of the current equilibrium in one formula unit of the phase
// and composition set; mode 2 multiplies by the phase's amount.
void calxrd(i64 mode, i64 iph, i64 ics, double& s, Ws iwp, Ws iwg);

// value := the activation energy (QC, QT, QI) or frequency factor (FC, FT,
// FI) of the entry's diffusivity from two evaluations 0.001 K apart; iwd
// the diffusion workspace. The temperature is put back on every path. A
// diffusivity of magnitude 1e-72 or below leaves kKineticMissingValue.
// Other kinds: "NO SUCH VARIABLE" (routine "DQCGET").
void dqcget(i64 flag, i64 entry, double& value, Ws iwp, Ws iwg, Ws iwd);

}  // namespace vn
