// Setter entries: the only way the state that a phase's Gibbs energy
// depends on changes (temperature and pressure, constitutions, the order
// of composition sets, species). The engine's own REZ always takes the
// change; where the Java side takes part it gets the resulting state
// mirrored, as the own REZ stored it.
#pragma once

#include <string_view>

#include "support/types.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/gibbs/outside_services.hpp"

namespace vn {

void gspyfg(i64 phase, i64& set, double* y, double* amounts, Ws w);
void gspyfg(i64 phase, i64& set, const double* y, double* amounts, Ws w);
// Default constitutions (bodies in default_constitutions.hpp of REZ).
void gsdyf(i64 phase, i64& set, double* y, Ws w);
void gsdys(i64 phase, i64& set, Ws w);
void gsdys2(i64 phase, i64& s, i64& t, Ws w);
void gsdys3(i64 phase, i64& set, i64& flag, i64 unused, Ws w);
void gsdyfm(i64 phase, i64& set, i64& loop, double* y, Ws w);
void gsmjyf(i64 phase, i64& set, double* y, bool& done, Ws w);
// T and P routed as puttp, taking every change however small (puttp passes
// over relative changes up to 1E-9).
void puttp_every_change(const double* tp, Ws w);
// Exchange of composition sets (the Java side first).
void gzswy(i64 phase, i64 set, Ws w);
void gzswy2(i64 phase, i64 s, i64 t, Ws w);

}  // namespace vn
