// Setter entries: the only way the state that a phase's Gibbs energy
// depends on changes (temperature and pressure, constitutions, the order
// of composition sets, species). The engine's own REZ always takes the
// change; where the Java side takes part it gets the resulting state
// mirrored, as the own REZ stored it. Also the gas constant, routed as the
// REZ-wide getters are.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Site fractions of a composition set; where the Java side takes part the
// caller's y comes back as the own REZ stored it (excluded constituents
// dropped, normalised) and that list is sent.
void gspyf(i64 phase, i64& set, double* y, Ws w);
// The same for fractions the caller cannot take back: the stored list is
// read into scratch and sent from there.
void gspyf(i64 phase, i64& set, const double* y, Ws w);
void gspy1f(i64 phase, i64 set, i64 sublattice, i64 species, i64 mode, double& value, Ws w);
void gspyfg(i64 phase, i64& set, double* y, double* amounts, Ws w);
void gspyfg(i64 phase, i64& set, const double* y, double* amounts, Ws w);
// Default constitutions (bodies in default_constitutions.hpp of REZ).
void gsdyf(i64 phase, i64& set, double* y, Ws w);
void gsdys(i64 phase, i64& set, Ws w);
void gsdys2(i64 phase, i64& s, i64& t, Ws w);
void gsdys3(i64 phase, i64& set, i64& flag, i64 unused, Ws w);
void gsdyfm(i64 phase, i64& set, i64& loop, double* y, Ws w);
void gsmjyf(i64 phase, i64& set, double* y, bool& done, Ws w);
// Current temperature (K) and pressure (Pa).
void puttp(const double* tp, Ws w);
// T and P routed as puttp, taking every change however small (puttp passes
// over relative changes up to 1E-9).
void puttp_every_change(const double* tp, Ws w);
// Exchange of composition sets (the Java side first).
void gzswy(i64 phase, i64 set, Ws w);
void gzswy2(i64 phase, i64 s, i64 t, Ws w);

// Enters a species; only where the Java side alone serves is it also sent
// there, with its stoichiometry.
void gsspnw(std::string_view name, i64 n, const i64* elements, const double* factors,
            i64& species, Ws w);
// The gas constant.
double rsi(Ws w);
// The number of constituents of the phase, over all sublattices, whose
// species is not suspended. n is left as it was when the phase is not
// found; set is not used.
void get_no_of_selected_constituents(i64 phase, i64 set, i64& n, Ws w);

}  // namespace vn
