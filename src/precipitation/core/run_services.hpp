// The routines and blocks that the files of the precipitation core share
// across its concerns: the module's message buffer and run control, the
// phase look-up of precipitates, the saves and loads of time records, the
// result files and TTT/CCT tables, the states of a run, size classes and
// grains, particle shapes, the settings accessors and the initial
// distributions. The folder's umbrella headers (results.hpp,
// distributions.hpp, shape.hpp) include this one.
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

// COMMON tkwfil: the result file's unit, its file-type code, the list number
// of the precipitation workspace in the file and the written flag.
using TkwfilBlock = WordBlock<4>;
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

// One information message: the text without trailing blanks, the seconds
// right-aligned in 10 characters, then " secs".
void report2file(std::string_view text, double seconds);

// Compiles the interfacial-energy expression of every class that has one
// again (the compiled functions live at workspace addresses that change
// when the workspace is loaded or compacted). An expression that gives no
// usable function after a few tries leaves the class without one and the
// error set.
void restsurf(i64 root, Ws w);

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
// Names the result file from tkwio (a blank name becomes "TKDATA.NUV")
// and creates it empty.
void tkfini();
// Appends a group of workspaces to the result file: kind 1 the
// precipitation workspace, then ROVA-3, REZ and the Java-side state; kind 3
// the last three; any other kind the precipitation workspace alone.
void tkaddw(i64 kind, Ws rova3, Ws rez, Ws w);
// Splits a result file name into the series base name, number and
// extension (tkwio); the result file name becomes the name without its
// directory.
void gparfnam(i64 unused, std::string_view name, i64& series);
// The file of number `series` of the series named by tkwio.
std::string series_file_name(i64 series);
// Puts the working directory in front of a name without a directory.
void fixpath(std::string& name);

// --- Result files and TTT/CCT tables of the diagram drivers ---

// The TTT file named and created empty; the result file opened on its unit
// (an error when it cannot be) and its unit closed; a group of workspaces
// appended to the TTT file (kinds as tkaddw).
void tttfini();
void tkopen();
void tkclose();
void tkaddwtt(i64 kind, Ws rova3, Ws rez, Ws w);
// A new series (no finished value, no class reached); a new temperature or
// rate (no class reached).
void initttda(i64 root, Ws w);
void reinittt(i64 root, Ws w);
// The class of the class-state record has reached its target; its point
// recorded with the temperature and the time.
bool needstop(i64 root, i64 state, Ws w);
void savetttda(i64 root, i64 state, double temperature, double time, Ws w);
// Every class (alldone) or no class (notsave) has reached its target.
bool alldone(i64 root, Ws w);
bool notsave(i64 root, Ws w);
// The finished temperatures and rates: finished within 1e-5, and marked.
bool tttdone(i64 root, double temperature, Ws w);
void savettmp(i64 root, double temperature, Ws w);
bool cctdone(i64 root, double rate, Ws w);
void savecttd(i64 root, double rate, Ws w);
// The end time of a CCT run over its slowest cooling rate.
double caltfinl(i64 root, Ws w);
// The newest image of the TTT file into w (an error when there is none);
// the TTT file rewritten with the workspace compacted to its newest record.
void loadttt(Ws rova3, Ws rez, Ws w);
void savettt(Ws rova3, Ws rez, Ws w);

// --- States of a run ---

// Copies state p into a new time record; c := the copy's first
// class-state record (p receives the state's new place when old states
// were saved first).
void tmake(i64 counter, i64 root, i64& p, i64& c, Ws rova3, Ws rez, Ws w);
// Drops every time record newer than p's.
void deltime(i64 p, Ws w);
// Restores the working state c from the saved state p and redoes its
// growth set-up.
void wrecover(i64 root, i64 p, i64 c, Ws rova3, Ws rez, Ws w, Ws scratch);
// Rebuilds the start state of n classes directly behind the set-up
// records and frees everything after it.
void realldat(i64 root, i64 n, Ws w);
// After a failed step, makes the state that c was copied from the newest
// again.
void delastim(i64 root, i64 c, Ws w);

// --- Size classes and grains in a step ---

// The degenerate size classes of every class of the state removed (flag 1
// before a step's growth, 0 after it).
void disbin(i64 flag, i64 root, i64 state, Ws w);
// Advances the radii of the class's size classes over the step.
void updatr(i64 root, i64 state, double dt, Ws w, i64 unused, Ws rez);
// Removes the size classes that became empty; re-bins all classes.
void delbin(i64 root, i64 first_state, Ws w);
void jqrebin(i64 root, i64 first_state, Ws w);
// Grain growth: the run's grain-size-distribution controls, and the
// advance of the grain size distribution over a step.
void testigsd(i64 root, Ws w);
void updgrain(i64 root, i64 first_state, double dt, Ws w);
// True (a logical word) when recrystallisation is simulated.
i64 needxrx(i64 root, Ws w);

// --- Particle shapes ---

// The elastic shape data of all classes before a run.
void setshpf(i64 root, Ws w);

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
// The growth set-up of a state from its first class-state record: size
// classes for new nuclei, the growth rates of every class and of the grain
// classes; failed := 1 (error cleared) when a growth rate was not obtained.
void nucbgrow(i64 root, i64 state, i64& failed, Ws rova3, Ws rez, Ws w, Ws scratch);
// The size classes for new nuclei of every class that nucleates, and the
// growth rates of one class's size classes (error left pending).
void nucgrid(i64 root, i64 state, Ws rova3, Ws rez, Ws w, Ws scratch);
void growrate(i64 root, i64 state, double qinv, Ws rova3, Ws rez, Ws w, Ws scratch);
// The particles nucleated in a class over a step dt (the nucleation clock
// advances), and their spread over the class's size classes.
void kzgetdjt(i64 root, i64 state, double dt, double& nucleated, Ws w);
void updatpn(i64 root, i64 state, double nucleated, Ws w);
// The smallest radius kept of every nucleating class.
void setrmin(i64 root, i64 state, Ws rova3, Ws rez, Ws w, Ws scratch);

// --- Initial distributions ---

// The initial particle and grain distributions of all classes, before the
// first step; an error is left pending.
void setidis2(i64 root, Ws rova3, Ws rez, Ws w, Ws scratch);
// The composition x of a class's initial particles (NEL mole fractions in,
// u-fractions out) from the host's mole fractions (unit 1, getmfmfe) or
// mass fractions (unit 2, getmolef); another unit leaves x alone.
void getmfmfe(i64 root, i64 klass, double* x, Ws rez, Ws w);
void getmolef(i64 root, i64 klass, double* x, Ws rez, Ws w);

// --- Time-step control ---

// The step (s) for every step after the first stored time record: the
// smallest limit of the classes from `first_state`, lowered for grain
// growth and by the composition limit. phase and set name the precipitate
// of the deciding class (0 and 1 when no class decided) and limit its
// limit number (0 when none). The seventh argument is not read.
void jqgetdt(i64 root, i64 first_state, double& dt, i64& phase, i64& set, i64& limit, double unused,
             Ws w);
// The step (s) proposed before the first time record is stored: the
// earliest time at which a class's nucleation would have made 1e5
// particles, lowered for grain growth; 0 when nothing proposes one.
void jqgdtn0(i64 root, i64 first_state, double& dt, i64& phase, i64& set, Ws w);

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
using DlptBlock = WordBlock<2>;
extern DlptBlock dlpt;

// The shape factor (at least 1) of a size class at its radius (selector
// 0) or its upper boundary (selector 1), its curvature factor there, and
// the mean curvature factor of a class-state record's class; 1 for
// spherical particles.
double calcshpf(i64 size_class, i64 selector, Ws w);
double calcurv1(i64 size_class, i64 selector, Ws w);
double calavcur(i64 state, Ws w);
// Refreshes the class's tabulated shape data when its aspect ratio
// changed.
void upintasp(i64 root, i64 state, Ws w);

// --- Grain lists ---

// True (a logical word) when grain growth is simulated.
i64 needgrw(i64 root, Ws w);
// Multiplies the volume of every grain size class of the time record by
// the factor.
void scalegvol(i64 time_record, double factor, Ws w);

// n grain records and n recrystallised-grain records chained under the
// time record (time words 46/47 and 48/49). A record that cannot be taken
// ends the list with the records taken so far and the error pending; the
// recrystallised list also moves the top of the time-record area
// (condition word 4) to its last record's last word.
void allolgt(i64 time_record, i64 n, Ws w);
void allolgx(i64 root, i64 time_record, i64 n, Ws w);

}  // namespace vn
