// SIMULATE_REACTION's run of the classic or the homogenization model.
#pragma once

#include "support/types.hpp"

namespace vn {

// Resolves the automatic degree of implicitness, tests that temperature
// and pressure are set (error 1234 "TEMPERATURE NOT SET" / "PRESSURE NOT
// SET", routine "VOLKEN", silent) and runs the classic model, or with
// header word 33 = 1 the homogenization model (after releasing what a
// previous run of it left), to the end time; the automatic settings are
// given back afterwards. The switch between the models is not made.
// `cell` receives the classic run's result flag (1 when a current time
// step remains); no_questions is cleared after a run.
void voksmr(bool& switch_models, i64& no_questions, i64& cell, Ws iw, Ws rova3, Ws rez,
            Ws scratch, Ws large, i64 large_size, Ws small, Ws console, Ws diri);

}  // namespace vn
