// The routines and blocks of the precipitation core that have no header of
// their own concern: the module's message buffer and run control, the
// result file's unit and names (tkwfil, tkwio), the phase look-up of
// precipitates, the saves and loads of time records, the settings
// accessors, a few queries on nucleation, size classes, initial
// distributions and nucleus shapes, and the size-class limits (dlpt). The
// folder's umbrella headers (results.hpp, distributions.hpp, shape.hpp)
// include this one.
#pragma once

#include <array>
#include <atomic>
#include <string>
#include <string_view>

#include "precipitation/numerics/debug_channel.hpp"
#include "precipitation/numerics/error_record.hpp"
#include "support/types.hpp"

namespace vn {

// --- Messages and run control ---

// COMMON tksmes: the message buffer, 50 slots of 60 characters, the number
// of messages stored (0 .. 50) and the busy flag (true while a listing is
// being built).
inline constexpr i64 kMessageSlots = 50;
inline constexpr std::size_t kMessageWidth = 60;
struct TksmesBlock {
  std::array<std::string, kMessageSlots> slots;
  i64 count = 0;
  i64 busy = kFalse;
  TksmesBlock();
};
extern TksmesBlock tksmes;

// Posts an information message (host event 1000) and keeps its first 60
// characters in the buffer; the caller's text is never changed.
void smessc(std::string_view text);
// The same as a warning (host event 1001).
void swarnmes(std::string_view text);
// Empties the buffer.
void clmessc();
// Copies all 50 slots into `messages` and the count into `count`; with no
// message stored count is 0 and `messages` is left as it was.
void rmessc(std::array<std::string, kMessageSlots>& messages, i64& count);
// The busy flag (a logical word), set and cleared.
i64 islocked();
void aqlock();
void rellock();
// The debug channel sdebugmes: precipitation/numerics/debug_channel.hpp.

// COMMON tkguipipe: the simulated time (s) and the run-control flag (0 run,
// 1 stop requested, 2 continue a file series). A host may read and write
// them from another thread while a run goes on.
struct TkguipipeBlock {
  std::atomic<double> time{0.0};
  std::atomic<i64> run_control{0};
};
extern TkguipipeBlock tkguipipe;
void getabort(i64& flag);
void setabort(i64 flag);

// COMMON tkwfil: the result file of a run.
struct TkwfilBlock {
  i64 unit = 0;            // the file's unit
  i64 type_code = 0;       // its file-type code
  i64 workspace_list = 0;  // list number of the precipitation workspace in the file
  i64 written = 0;         // 1 once the run's records are on the file
};
extern TkwfilBlock tkwfil;

// The module's error record tkerr and tkserr, which records an error:
// precipitation/numerics/error_record.hpp.

// --- Precipitates by phase ---

// Phase names as the host gives them: at most 32 characters.
inline constexpr std::size_t kPhaseWidth = 32;
// Splits a phase name with an optional "#" and set digit: `set` the digit
// (1 without "#"), `phase` the REZ index of the name before the "#".
void get_phas_comp_ind(std::string_view name, i64& phase, i64& set, Ws rez);
// True when the precipitate record is of that phase and composition set.
bool is_correct_phase(i64 precipitate, i64 phase, i64 set, Ws w);
// How the set of a phase name names a precipitate: the set the host gave
// it (ftspre), or the set it holds now. A look-up tries every precipitate
// by the given set before any by the held one, so that a name finds the
// precipitate the host gave it to, before and after a run.
enum class SetNamed { kGiven, kHeld };
inline constexpr SetNamed kSetNamings[] = {SetNamed::kGiven, SetNamed::kHeld};
bool is_named_phase(i64 precipitate, i64 phase, i64 set, SetNamed by, Ws w);

// One information message: the text without trailing blanks, the seconds
// right-aligned in 10 characters, then " secs".
void report2file(std::string_view text, double seconds);


// --- Saving and loading time records ---
// `state` is the first class-state record of the newest time record; it
// receives its new place when the workspace is compacted.

// Writes the time records to the result file and compacts the workspace to
// the newest one. With the compaction switch (condition word 11) at 0 or
// less the whole workspace is appended as it is; above 0 the records that
// the logarithmic keep rule selects are collected into a saved block (an
// image of the workspace of its own), which is appended when the next ones
// would not fit, when it passes 500,000 words or when the kind is 1. Kind 0:
// a new time record did not fit; kind 1: an output point or the end of a
// run. A failed append leaves the error set and the workspace as it was.
void tksave(i64 kind, i64 root, i64& state, Ws rova3, Ws rez, Ws w);
// The save at the end of a run (or of a TTT or CCT point, or where a run
// stopped): a final save (kind 1) that also keeps the newest record, so
// that the state the run ended with is the newest stored record.
void tksave_end(i64 root, i64& state, Ws rova3, Ws rez, Ws w);
// The same with a saved block of its own, compacting without the scratch
// area's fall-back and without recompiling the interfacial energies.
void tksavect(i64 kind, i64 root, i64& state, Ws rova3, Ws rez, Ws w);
// tksavect, then the compacted workspace appended to the TTT file with the
// same kind.
void tksavttt(i64 kind, i64 root, i64& state, Ws rova3, Ws rez, Ws w);
// Loads the newest stored state of the result file (the TTT file) into the
// workspace, compacts it to that state, sets the current time of tkguipipe
// and reads the file's first ROVA-3 and REZ workspaces. A stored image
// whose record addresses do not lie inside the workspace is refused with
// the error set and the workspace as it was; a file without a stored image
// leaves the workspace as it was.
void tkload(Ws rova3, Ws rez, Ws w);
void tklodttt(Ws rova3, Ws rez, Ws w);
// Closes the current file of a series with a final save (kind 1) and starts
// the file of number `series` (the caller has increased it) with the ROVA-3
// and REZ workspaces. The second argument is not read.
void tkfilebreak(i64& state, i64 unused, i64 series, Ws rova3, Ws rez, Ws w);
// A hook after a forced save; it has no effect.
void printprof(i64 root, i64 state, Ws w);

// --- Result files ---

// COMMON tkwio: the result file name, the working-directory prefix that
// fixpath puts in front of bare names, the name as last opened, the TTT
// file name, the base name of a numbered file series and its extension (8
// characters), and one more field (256 characters each otherwise).
struct TkwioBlock {
  std::string result_file;
  std::string prefix;
  std::string opened;
  std::string ttt_file;
  std::string series_base;
  std::string extension;
  std::string other;
  TkwioBlock();
};
extern TkwioBlock tkwio;

// --- Settings accessors ---

// Element record word 4 := flag (the zero-volume flag); the first argument
// is not read.
void szve1(i64 root, i64 element, i64 flag, Ws w);
// The alloy composition, condition words 25 .. 24 + NEL, into x. With NEL
// 0: "ERROR IN GAVC, NUMBER OF ELEMENT NOT SET IN LEI" on the output unit,
// nothing copied.
void gavc(i64 root, double* x, Ws w);
// Time-record words 15 .. 14 + NEL := x (the matrix composition).
void samc(i64 root, i64 time_record, const double* x, Ws w);
// The class's particle composition, class words 23 .. 22 + NEL, into x.
void gainpc(i64 root, i64 class_record, double* x, Ws w);

// --- Nucleation and size classes ---

// The total nucleation rate of the class of a class-state record: its rate
// per site times the site number of its class in its own time record.
double bigjs(i64 state, Ws w);
// True (a logical word) when the first size class of the class-state record
// holds particles. Mode 1 also returns the lower boundary of the last size
// class in `radius` and that class's successor (0) in `size_class`.
i64 existbin(i64 mode, double& radius, i64& size_class, i64 root, i64 state, Ws w);

// --- Classes with an initial distribution ---

// True (a logical word) when some class, along the class chain from root
// word 18, has an initial size distribution (class word 19 not 0); for one
// class.
i64 haveini(i64 root, Ws w);
i64 isinitil(i64 class_record, Ws w);
// True when some class has a positive initial-distribution flag.
i64 prexistd(i64 root, Ws w);

// --- Nucleus shapes ---

// The elastic strain energy per volume (J/m3) of a nucleus of the class of
// the class-state record.
double caleleng(i64 state, Ws w);
// The surface-area factor of the class's nucleus relative to a sphere of
// the same volume.
double calsfact(i64 state, Ws w);

// COMMON dlpt: two size-class limits (the drivers set 2000 and 100 at the
// start of a run); the second is the base of the whole-list refinement's
// target gap.
struct DlptBlock {
  i64 class_limit = 0;
  i64 refinement_base = 0;
};
extern DlptBlock dlpt;

}  // namespace vn
