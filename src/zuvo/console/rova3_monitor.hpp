// The equilibrium console (ROVA-3): one command interpreter with five
// entries. The console entry asks "ZUVO: " until BACK, EXIT or
// GOTO_MODULE; the command-line entries run the commands of a line handed
// in by a host or another module ("; " between commands, "!" or the end of
// the line ending the call, a failing command ending it with the error set
// and its code in vokdbg.failure_code); the experiment entries compile an
// experiment file or run the ED_EXP editor. Every entry but qequics starts
// the ROVA-3 data afresh when the REZ system has changed since the last
// start-up (qcompm always does).
#pragma once

#include <string>

#include "support/types.hpp"
#include "zuvo/stepmap/outside_services.hpp"

namespace vn {

// Console. module: 0 after BACK, -1 after EXIT, the chosen module after
// GOTO_MODULE (count module names). post and post2 are handed on to the
// post-processor unread.
void qbquim(i64& module, i64 count, const std::string* names, Ws rova3, Ws store, Ws rez,
            Ws post, Ws post2);
// Runs the commands of the line from after pos (its first `length`
// characters; -1: the whole text); pos ends behind the last item taken.
void qequic(std::string& line, i64& pos, Ws rova3, Ws store, Ws rez, i64 length = -1);
// As qequic, without any start-up: the caller guarantees that the ROVA-3
// data belong to the current REZ system.
void qequics(std::string& line, i64& pos, Ws rova3, Ws store, Ws rez, i64 length = -1);
// The first command text of the line that qequic or qequics ran last that
// named no command (" No such command: " was written for it; the line went
// on); empty when every command of that line was known.
const std::string& unknown_command_of_last_line();
// Compiles the experiment file open on unit units[1], echoing its lines on
// units[2] when that is positive; words from 3 on describe the assessment
// work file. The assessment workspace takes the place of the result store.
void qcompm(Ws units, Ws rova3, Ws assessment, Ws rez);
// The ED_EXP editor ("ED_EXP: "), with the unit record as for qcompm.
void qeditm(Ws units, Ws rova3, Ws assessment, Ws rez);

}  // namespace vn
