// System queries of the programming interface: components, phases (every
// composition set of a phase one interface phase, numbered by the phase
// table kz2) and constituents by stable numbers, the change stamp, and the
// replacement of the components by species.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "api/text_list.hpp"
#include "support/types.hpp"

namespace vn {

// Rebuilds the phase table from nothing in REZ order of phases and
// composition sets. More pairs than the table holds: error 7002 (routine).
void build_phase_table(std::string_view routine, Ws rez);

// Number of components (ROVA-3 word 21).
i64 ncm(Ws rova3);
// Zeroes a rows x columns matrix of reals when both are positive.
void clemat(i64 rows, i64 columns, double* matrix);

void kzgnc(i64& count, Ws rez, Ws rova3);
void kzgcom(i64& count, TextList names, Ws rez, Ws rova3);
// Also the 10 x 10 stoichiometry (component, element number); more than 10
// components or an element number above 10: error 7003, nothing written
// past the matrix.
void kzgcomx(i64& count, TextList names, double* stoichiometry, Ws rez, Ws rova3);
// Index of a component, -1 and 7000 "NO SUCH COMPONENT" when none.
void kzgsci(i64& index, std::string_view name, Ws rez, Ws rova3);
void kzgscn(i64 index, std::string& name, Ws rez, Ws rova3);
// Elements, factors and molar mass (caller's mass unit) of a component.
void kzgccf(i64 component, i64& element_count, TextList element_names, double* factors,
            double& mass, Ws rez, Ws rova3);

// Number of interface phases; appends composition sets made since.
void kzgnp(i64& count, Ws rez, Ws rova3);
// Phase name, with "#" and the set number above set 1.
void kzgpn(i64 index, std::string& name, Ws rez, Ws rova3);
// Index of a phase name ("NAME" or "NAME#d"); 0 and the line "NO PHASE
// NAMED" on the output unit when none.
void kzgpi(i64& index, std::string_view name, Ws rez, Ws rova3);
void kzgnpc(i64 index, i64& count, Ws rez, Ws rova3);
void kzgpcn(i64 index, i64 constituent, std::string& name, Ws rez, Ws rova3);
// Phase, composition set, sublattice and species of constituent number
// `constituent` of an interface phase (errors of routine KZGPCN).
void kzgpc4(i64 phase, i64 constituent, std::array<i64, 4>& indices, Ws rez, Ws rova3);
void kzgpci(i64 index, i64& constituent, std::string_view name, Ws rez, Ws rova3);
void kzgpcs(i64 index, i64 constituent, double* stoichiometry, double& mass, Ws rez, Ws rova3);
// Sublattices, constituents and sites per sublattice, site fractions.
void kzgpd(i64 index, i64& sublattices, i64* counts, double* sites, double* fractions,
           double* unused, Ws rez, Ws rova3);
// The REZ workspace's change stamp; clears the error state.
void kzsame(i64& stamp, Ws rez, Ws rova3);
void kzmsts(i64 first, i64 second, Ws rez, Ws rova3);
// Replaces the n components by the named species; stoichiometry n x n,
// (i, j) the amount of current component j in new component i.
void kzscom(i64 n, TextList names, const double* stoichiometry, Ws rez, Ws rova3);
// REZ phase number and composition set of a ROVA-3 phase record.
void phidxloc(i64 record, i64& phase, i64& set, Ws rova3);

}  // namespace vn
