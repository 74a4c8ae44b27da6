// The nucleation flags of the classes (class word 10: 0 off, 1 on, 2 on
// and kept on under the smooth transition), of the precipitates
// (precipitate word 10) and of the whole set-up (condition word 6), kept
// consistent; and the small setters of a class's site kind and energy.
#pragma once

#include "support/types.hpp"

namespace vn {

// The precipitates' flags summed; with a sum of 0 the set-up's flag := 0.
i64 ifnuc(i64 root, Ws w);
// The flag of the precipitate and of each of its classes.
void flagnuc(i64 precipitate, i64 flag, Ws w);
// The class's nucleation switched off, unless it is kept on under the
// smooth transition; the precipitates' and set-up's flags follow.
void shutnuc(i64 class_record, Ws w);
// The precipitate's flag := 0 when none of its classes nucleates.
void tglpinuc(i64 precipitate, Ws w);
// The precipitates' flags brought up to date; the set-up's flag := 0 when
// none nucleates.
void tglgsnuc(Ws w);
// Classes from the precipitate's first one to the end of the class chain
// whose site kind has no sites left in the time record are switched off.
void cnucsite(i64 time_record, i64 first_precipitate, Ws w);
// The precipitate's first class nucleates on the precipitate's site kind.
void setntype(i64 precipitate, Ws w);
// Class word 9 := kind.
void settype1(i64 class_record, i64 kind, Ws w);
// Every class of the precipitate takes the precipitate's interfacial
// energies (and its start state the first).
void setnsur(i64 precipitate, Ws w);
// Has no effect.
void sumsn(i64 precipitate, Ws w);

}  // namespace vn
