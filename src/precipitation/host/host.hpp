// Public declarations of the precipitation module's host interface: settings, runs and messages.
//
// The host routines (names beginning ft) return 0 or the code of the
// module's error record; that record is sticky: until ftrerr clears it
// every checking routine returns its code again (and clears the engine's
// error state). Counts and list positions are from 1; class numbers are
// the nucleation-site types of the classes (0 bulk ... 4 grain corners).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "precipitation/core/outside_services.hpp"

namespace vn {

// --- Workspace, data structures and errors ---

// Formats the workspace afresh (every earlier set-up is gone), sets the
// run-control flag to 0 and, unless an error is recorded, both readiness
// flags.
i64 ftinit();
// Allocates a set-up of nprec precipitates, classes[i] classes for the
// i-th, and nel elements. Errors: 4 no precipitate, 7 no element, 5 more
// than 10 precipitates, 8 more than 20 elements, 1 workspace not initiated
// (checked in that order). A second call builds a second set-up; the first
// stays allocated.
i64 ftsuda(i64 nprec, const i64* classes, i64 nel);
// Writes the default settings of the set-up (and the component statuses,
// which need the thermodynamic data loaded).
i64 ftsdef();
// Clears the module's error record; 0.
i64 ftrerr();
// The code into `code` and the message without trailing blanks (one blank
// when empty), a NUL and blanks up to 80 characters into `message`, cut at
// its size; the record is kept. Result: the code.
i64 ftcerr(std::string& message, i64& code);
// The message buffer: `count` the number stored (0 .. 50) and, when there
// is one, all 50 texts into `messages`; the buffer is kept. 0.
i64 ftrmes(std::array<std::string, kMessageSlots>& messages, i64& count);
// The current simulated time (s); 0.
i64 ftgtim(double& time);
// The run-control flag (1 asks a running simulation to stop); 0.
i64 ftsabor(i64 flag);

// Splits a phase name with an optional "#" and set digit: `set` the digit
// (1 without "#"), `phase` the REZ index of the name before the "#".
void get_phas_comp_ind(std::string_view name, i64& phase, i64& set, Ws rez);
// True when the precipitate record is of that phase and composition set.
bool is_correct_phase(i64 precipitate, i64 phase, i64 set, Ws w);

// --- System, elements, phases and database ---

// Loads the elements' data from the database (nothing for a name
// beginning "NONE"). A database or element name that is not one item is
// refused with error 1235 before anything is sent; otherwise 0.
i64 ftspd(std::string_view database, std::string_view elements, i64 n);
// The n element names (blank separated), sorted, into the element records.
i64 ftsele(std::string_view elements, i64 n);
// The n precipitate phases (blank separated, each with an optional "#"
// and set digit), in order, into the precipitate records.
i64 ftspre(i64 n, std::string_view phases);
// The matrix phase (optional "#" and set digit); the second matrix phase
// cleared.
i64 ftsmat(std::string_view phase);
// The second matrix phase (set 1).
i64 ftsma2(std::string_view phase);
// The overall composition from mole fractions of the n named elements.
i64 ftscom(std::string_view elements, const double* x, i64 n);
// The dependent element.
i64 ftsdpc(std::string_view element);
// The matrix molar volume (m3/mol), marked as given by the host.
i64 ftsmvol(double volume);

// --- Settings accessors used by the setters ---

// The matrix phase and set into the start state; the second matrix phase
// cleared.
void smpind_singl_mat(i64 root, i64 phase, i64 set, Ws w);
// Precipitate record words of the REZ phase index and composition set.
void sppind(i64 precipitate, i64 phase, Ws w);
void spcind(i64 precipitate, i64 set, Ws w);
// Condition words of the substitutional fraction and the alloy's
// u-fractions (NEL of them).
void ssize(i64 root, double s, Ws w);
void savc(i64 root, const double* u, Ws w);

}  // namespace vn
