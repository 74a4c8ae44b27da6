// Constituent questions of the extension-record dialogues: one name per
// question, "A:B" cut at the ":" so that the next sublattice's answer
// follows, and the look-ups in a phase's constituent lists.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Asks prompt (default "NONE") and returns the answer upper-cased and cut
// before a ":", with pos moved back so that the ":" is the next character.
// False with the question's error set.
bool ask_constituent_name(std::string_view prompt, std::string& line, i64& pos,
                          std::string& name, std::string_view def = "NONE");
// True (and pos moved past it) when the next character of the line is ":".
bool take_colon(const std::string& line, i64& pos);
// The species record named (an abbreviation as for species names), 0 when
// none; the look-up's error is cleared.
i64 species_record_named(std::string_view name, Ws w);
// The constituent record of species record sp in sublattice s of phase
// record lokph, 0 when sp is not a constituent there.
i64 constituent_in(i64 lokph, i64 s, i64 sp, Ws w);
// The first sublattice (from 1) of phase lokph that holds species record
// sp, 0 when none.
i64 sublattice_holding(i64 lokph, i64 sp, Ws w);

}  // namespace vn
