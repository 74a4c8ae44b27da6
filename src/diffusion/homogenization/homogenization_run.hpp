// One simulation with the homogenization model: the problem is checked,
// the system's elements and pairs and the cells' records are made, the
// set-up chain runs the time loop, and afterwards the interpolation
// scheme's memory use is reported, its data saved when asked and the run's
// records released. Also the silencing of the error unit around a run and
// the check of elements that are interstitial in some phases only.
#pragma once

#include "support/types.hpp"

namespace vn {

// work and work_size: the diffusion module's real work array (the size is
// not read); no_questions goes on to the time loop. error: left as the
// caller set it when the problem is refused (with a message), 1 when a
// check fails, 1 when the run failed, 2 when the release failed as well.
// A refused or failed run always ends with the error state set: the
// failing routine's error, else code 1234 of "WSINIT" with the text the
// run wrote ("ERROR n IN WSINIT" for a failed set-up chain or time loop).
void mrxwsinit(Ws iw, Ws rova3, Ws rez, Ws scratch, double* work, i64 work_size, i64& error,
               i64 no_questions);

// saved := the error unit, which becomes 0 (no error lines); and back.
void mrxsuppressoutput(i64& saved);
void mrxresetoutput(i64 saved);

// Warns of an element that is interstitial in some phase of the current
// time step's regions and substitutional in another; error := 1 with
// "SEVERE ERROR" for an element that no phase holds.
void mrxchk_if_int_and_sub(Ws iw, Ws rez, i64& error);

}  // namespace vn
