// Statuses of components and phases in the current equilibrium, start
// values of phase constitutions, constant Gibbs-energy additions and the
// interfacial-energy estimate, for the programming interface. Phases are
// addressed by interface phase index, components by component index.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Component status by name: "SUSPENDED", "ENTERED" or "SPECIAL" (whole
// word, any case); an index below 1 sets every component. 7000 "Called
// with illegal status" (KZCSSC).
void kzcssc(i64 component, std::string_view status, Ws rez, Ws rova3);
// -1 unless the component is suspended (also -1 when its record is not
// found, the error then set).
i64 kzgssc(i64 component, Ws rez, Ws rova3);
// Phase status by an abbreviation of SUSPENDED, ENTERED, DORMANT or FIXED,
// with the amount. 7000 "No phase with this index", 7001 "Called with
// illegal status", 7010 "Cannot change the status" (KZCSP).
void kzcsp(i64 phase, std::string_view status, double amount, Ws rez, Ws rova3);
// Status name and amount of a phase; -1 when entered or fixed.
i64 kzgsp(i64 phase, std::string& status, double& amount, Ws rez, Ws rova3);
// Constituent statuses: not provided (1000 "NOT IMPLEMENTED YET").
void kzcspc(i64 phase, Ws rez, Ws rova3);
void kzgspc(i64 phase, Ws rez, Ws rova3);
// Constant Gibbs-energy addition of a phase per mole of formula units, in
// the caller's energy unit.
void kzsga(i64 phase, double addition, Ws rez, Ws rova3);
void kzgga(i64 phase, double& addition, Ws rez, Ws rova3);
// The phase's constitution as start values (every constituent's site
// fraction given).
void kzsspc(i64 phase, const double* fractions, Ws rez, Ws rova3);
// Forces automatic start values for every phase of the current equilibrium.
void kzfasv(Ws rez, Ws rova3);
// Interfacial energy between a matrix and a precipitate phase (checks
// 227-232, KZGSE).
double kzgse(i64 matrix, i64 precipitate, i64 dependent, double temperature,
             const double* fractions, double matrix_volume, double precipitate_volume, Ws rez,
             Ws rova3);

}  // namespace vn
