// The set-up dialogue of a lamellar (pearlite) region: the phases of the
// eutectoid reaction GAMMA ==> ALPHA + BETA, three interfacial energies as
// functions of time, the dependent element, a growth model and diffusion
// data for every other element, and the start values of the two solves.
// With it the element-model look-ups and the check of the interfacial
// energies. Records and blocks are those of pearlite_data.hpp.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Runs the dialogue for the region behind region record lr (its word 2 the
// region-definition record), reading the answers from line after pos and
// prompting when the line is exhausted. On success the new pearlite record
// goes into lpe and into word 10 of the region-definition record, and it is
// the current pearlite record. pass_through is not used.
//
// Failures (routine "PEAINI"):
//   lr = 0 or no region-definition record: any pending error is reported
//     and cleared, then 1003 "ZERO VALUED POINTER TO RECORD"; nothing taken.
//   no diffusion component: 1001 "NO ELEMENTS DEFINED IN REZ"; only
//     zero-volume components: 1002 "ONLY ZERO VOLUME ELEMENTS".
//   anything else once the record was taken (a question that fails or
//     meets the end of the input, an unknown phase, element or growth
//     model, a number that does not read, more pearlite elements than the
//     growth model holds, and the refusals " AUTOMATIC is only supported
//     for Carbon", " TDB is only supported for Volume diffusion model" and
//     " AUTOMATIC makes no sence here"): the cause is reported once, then
//     1000 "PEARLITE RECORDS RELEASED" is left set without a report.
// Every failure leaves the region without a pearlite record, releases all
// that the dialogue took (function chains included), gives lpe = 0 and
// keeps the current pearlite record as it was before the call.
void peaini(std::string& line, i64& pos, i64& lpe, i64 lr, i64 pass_through, Ws rez, Ws iw);

// Start values of the current pearlite record: mode 1 the critical-spacing
// record (the two critical thicknesses, then the potentials unless they are
// to be found automatically), mode 2 the growth-rate record (the fraction
// of ALPHA and the potentials); any other mode does nothing. The stored
// values are the defaults when the record's status is non-zero. No current
// record or no start-value record: error 100 "ILLEGAL LPE RECORD POINTER"
// (routine "PSTRT").
void pstrt(std::string& line, i64& pos, i64 mode, Ws iw);

// A new element-model record appended at the end of the chain of pearlite
// record lpe; lpe = 0: lmx = 0 and error 100 "ILLEGAL LPE RECORD POINTER"
// (routine "MKLMXR").
void mklmxr(i64 lpe, i64& lmx, Ws iw);
// The first element-model record of lpe whose element is |iel|; none:
// lmx = 0 and error 100 "NO SUCH ELEMENT"; lpe = 0: error 100 "ILLEGAL LPE
// RECORD POINTER" (routine "GETLMX"). Errors are silent.
void getlmx(i64 lpe, i64 iel, i64& lmx, Ws iw);

// Accepts the interfacial energies a (ALPHA/BETA), b (ALPHA/GAMMA) and c
// (BETA/GAMMA) when a^2 + b^2 - c^2 >= 0, a^2 + c^2 - b^2 >= 0 and
// b + c - a >= 0; otherwise error 100 "ILLEGAL SURFACE TENSION COMBINATION"
// (routine "CHKSUR", silent).
void chksur(double a, double b, double c);

}  // namespace vn
