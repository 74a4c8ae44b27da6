// Public declarations of the precipitation results that hosts read: the
// message buffer and run control, and the result files.
#pragma once

#include "precipitation/core/run_services.hpp"

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace vn {

// COMMON tkwio, the module's file names: core/run_services.hpp.

// Names the result file (a blank name becomes "TKDATA.NUV"; the extension
// is what follows the name's last ".", else "NUV") and creates it empty.
void tkfini();
// The same for the TTT file ("TKDATATTT.NUV" when blank).
void tttfini();
// Open the result (TTT) file on its unit; close the unit.
void tkopen();
void tttopen();
void tkclose();
// Appends a group of workspaces: kind 1 the precipitation workspace, then
// ROVA-3, REZ and the Java-side state; kind 3 the last three; any other
// kind the precipitation workspace alone. A failed step leaves the error
// set and the unit closed; success marks the file written.
void tkaddw(i64 kind, Ws rova3, Ws rez, Ws w);
void tkaddwtt(i64 kind, Ws rova3, Ws rez, Ws w);
// Reads a stored precipitation workspace (mode 0 the first, 1 the next, any
// other the last) into w; mode comes back 1, -1 when there is none, or
// kReadFailed when the entry could not be read (a file cut short or
// damaged: the error is cleared and shows only here). entry: its file
// record.
inline constexpr i64 kReadFailed = -2;
void tkread(i64& mode, Ws w, i64& entry);
void tkrdttt(i64& mode, Ws w, i64& entry);
// --- Saved blocks and compaction of time records ---

// A saved block: an image of the precipitation workspace (600,000 words,
// taken on first use) that collects thinned old time records, and its fill
// mark (0 while empty, else the address of its next free word). tksave and
// tksavect own one each; both last from one save to the next.
struct SavedTimeRecords {
  std::vector<i64> words;
  i64 fill = 0;
  // The image, taken when first asked for; an empty view with error 1006
  // when the memory cannot be had.
  Ws image();
};
extern SavedTimeRecords tksave_block;
extern SavedTimeRecords tksavect_block;
// Both saved blocks emptied: the records they collected for a result file
// that was left without a final save (a TTT or CCT point that reached no
// target) are given up, so that no later file or run receives them.
void drop_unsaved_records();

// True (a logical word) when the time record is to be kept in the saved
// block whose fill mark is given: the first record visited of an empty
// block, a node time of the temperature table after the first, the newest
// record once a stop is requested or at a final save (so that the end
// state of every run is among its results), and otherwise a record whose
// time from the start of its stage exceeds the last kept one's by the
// factor 10^(1/n) (n the save density, condition word 9; n itself when
// n <= 1).
enum class SaveKind { kOrdinary, kFinal };
i64 needsave(i64 fill, i64 visit, double last_kept, i64 time_record, Ws w,
             SaveKind kind = SaveKind::kOrdinary);
// True (a logical word) when the records to be kept fit, with 100 words to
// spare, into the free area at the saved block's fill mark.
i64 enghfree(i64 root, i64 state, i64 fill, Ws w, Ws block, SaveKind kind = SaveKind::kOrdinary);
// Copies the records to be kept into the saved block behind what it holds
// (an empty block first gets the workspace below the first time record),
// links them to one another and to the block's previous last record,
// records the last kept time in condition word 479 and moves the fill
// mark. More than 20 classes or 2000 records to keep are refused with
// error 1003 and nothing is copied.
void deltims3(i64 root, i64 state, i64& fill, Ws w, Ws block, SaveKind kind = SaveKind::kOrdinary);
// Compacts the workspace to its newest time record, moved down to the
// place of the first one, and recompiles the interfacial energies; a block
// that cannot move below itself goes through the scratch area when it is
// large or the room above it is short (a warning first). tkmovect moves
// only a block that fits below itself and recompiles nothing.
void tkmove(i64 root, i64& state, Ws w);
void tkmovect(i64 root, i64& state, Ws w);
// Compacts through the 200,000-word scratch area (taken on first use) to
// the address `first`; a block that does not fit there gives error 1003
// "DATA BLOCK TOO LARGE" with the workspace as it was.
void tkmovelg(i64 first, i64 size, i64 root, i64& state, Ws w);
// The words of the newest time record's block.
i64 ltsize(i64 root, i64 state, Ws w);
// Makes the workspace from word q to its end one free area that ends the
// free list, dropping the free areas at or above `lowest`: error 1018 for a
// q outside the workspace, 1019 when the list ends first.
void wdelete(i64 lowest, i64 q, Ws w);
// Lists the time of every time record on the output unit, oldest first;
// count := their number.
void listep(i64 root, i64& count, Ws w);
// Lists, per precipitate, the address of the class-state record and its
// number of size classes on the output unit.
void ltwkpot(i64 root, i64 state, Ws w);

// Splits a result file name into the series base name, number (1 when the
// name has no "SN" and three digits) and extension; the result file name
// becomes the name without its directory.
void gparfnam(i64 unused, std::string_view name, i64& series);
// The file of number `series` of the series named by tkwio.
std::string series_file_name(i64 series);
// Puts the working directory in front of a name without a directory.
void fixpath(std::string& name);
// Makes the directory the working directory (a blank one does nothing).
void tkipath(std::string_view directory);
// Compiles the interfacial-energy expression of every class that has one
// again (the compiled functions live at workspace addresses that change
// when the workspace is loaded or compacted). An expression that gives no
// usable function after a few tries leaves the class without one and the
// error set.
void restsurf(i64 root, Ws w);

// --- Export files for plotting ---
// Value-pair files (extension NUD) hold one pair of reals a line; their
// names are taken relative to the working directory. The routines leave
// the extension field of tkwio changed.

// Creates, empty, every missing value-pair file of the set-up: per
// precipitate the mean-radius, critical-radius, volume-fraction, number-
// density and three further series, and per element but the dependent one
// its matrix mole and mass fraction series. Existing files keep their
// lines.
void inipost(Ws rez, Ws w);
// Writes the nx pairs (x(i), y(i)) into NAME.NUD on the next list unit:
// mode 1 afresh, any other mode appended to the file, which must exist
// (error 3413 otherwise). nx != ny writes a line on the output unit and
// nothing else.
void expadd(i64 mode, std::string_view name, const double* x, i64 nx, const double* y, i64 ny);
void expmat(std::string_view name, const double* x, i64 nx, const double* y, i64 ny);
// The second values of the first n pairs (at most 10,000) of a file into v:
// the mean radius, critical radius, volume fraction or number density of
// precipitate `precipitate`, the matrix mole or mass fraction of an
// element record. Only the pairs the file holds are written; a missing
// file writes nothing. The first argument is not read.
void rmprf(i64, i64 precipitate, i64 n, double* v, Ws w);
void rcrrf(i64, i64 precipitate, i64 n, double* v, Ws w);
void rvfpf(i64, i64 precipitate, i64 n, double* v, Ws w);
void rndpf(i64, i64 precipitate, i64 n, double* v, Ws w);
void rcmf(i64, i64 element, i64 n, double* v, Ws w, Ws rez);
void rcwf(i64, i64 element, i64 n, double* v, Ws w, Ws rez);
// All pairs (at most 10,000) of "SD_VS_R.NUD": v1 the first values, v2 the
// second, n their number.
void rpsd(i64& n, double* v2, double* v1);
// Writes an EXP plot file on `unit` from a table of columns of 10,000 rows
// (column c from entry (c - 1) 10,000): x column xcol (1 time, 9 size),
// the ny y columns of ycols over the rows; mode 1 writes the points alone,
// mode 0 a full plot with a colour per curve. A y column of 17 or 18
// becomes 15 or 16 in the caller's array and adds the reference curve of
// LSW coarsening; 19 and 20 become 14.
void expmat1(i64 mode, i64 unit, std::string_view name, std::string_view title, i64 nrows, i64 xcol,
             i64* ycols, i64 ny, const double* data);

// --- Size distributions at a requested time ---
// The stored records of the class around t are found in the result file
// (findt), whose images are loaded into w; the points are those of the
// record nearer in time (the earlier on a tie; the last one past the last
// stored time), or, for the fixed grids, interpolated linearly in time.
// n = -1 when no record of the class is stored. Option 1 gives radii,
// any other option diameters. At most 10,000 points.

// Kind 1: number per unit size rescaled to add up to the particle density;
// 2: number per unit size (m-4; by the size-class scheme of condition word
// 75 over the neighbour bounds or the class bounds); 3: per unit radius on
// a grid of n bins; 4: fraction per unit reduced radius on a grid of n
// bins; 5: fraction per unit reduced radius; 6: kind 1 normalised to sum 1
// over the size divided by the mean radius. sizes receive the first size
// of a point, lower the second, values and values2 the value.
void rlndsd2(i64 kind, i64 root, i64 class_record, double t, i64 option, i64& n, double* sizes,
             double* lower, double* values, double* values2, Ws w);
// The aspect ratio of every size class against its size.
void rdlnasp(i64 root, i64 class_record, i64 option, double t, i64& n, double* sizes, double* aspect,
             Ws w);
// Grain (g) and recrystallised-grain (x) size distributions of the record
// of the first class nearer to t: number per unit size (readgsp); over the
// size divided by the mean radius, fractions adding up to 1 (readgsp2); the
// number per interval of a uniform width (readgspd). The 2 and d forms end
// with the point (0, 0).
void readgsp(i64 root, i64 option, double t, i64& n, double* sizes, double* values, Ws w);
void readxsp(i64 root, i64 option, double t, i64& n, double* sizes, double* values, Ws w);
void readgsp2(i64 root, i64 option, double t, i64& n, double* sizes, double* values, Ws w);
void readxsp2(i64 root, i64 option, double t, i64& n, double* sizes, double* values, Ws w);
void readgspd(i64 root, i64 option, double t, i64& n, double* sizes, double* values, Ws w);
void readxspd(i64 root, i64 option, double t, i64& n, double* sizes, double* values, Ws w);
// The Lifshitz-Slyozov-Wagner distribution of the reduced radius u (0 at
// and above 1.5).
double glsw(double u);

// --- Per-record properties of the stored results ---
// One entry per stored time record in time order, read from the result
// file into a 600,000-word workspace of each reader's own (taken on first
// use), so that the precipitation workspace is left alone. With nothing
// written to the result file a line on the output unit and no output. The
// class readers take a class record and walk its state records from each
// image's first time record on.

// The matrix mole (u-) fraction and mass fraction of an element record
// (at most 10,000; the last three arguments of rwfmat go to u2w).
void rmfmat(i64 root, i64 element, i64& n, double* values);
void rwfmat(i64 root, i64 element, i64& n, double* values, Ws rova3, Ws rez, Ws scratch);
// The growth rate of the first size class of the first class followed
// through its copies (at most 10,000).
void rmfvel(i64 root, i64& n, double* values);
// Radius, particles and growth rate of five neighbouring size classes of
// the class, one row of five a record (missing neighbours 0); no cap.
void rlptprop(i64 class_record, i64& n, double* radii, double* numbers, double* rates);
// Mean and critical radius (at most 10,000); critical radius, mean radius
// and the volume fraction of all precipitates, without count or cap.
void rmpr(i64 class_record, i64& n, double* mean, double* critical);
void rcrr(i64, i64 class_record, i64, double* values);
void rmpr2(i64, i64 class_record, i64, double* values);
void rvfp(i64 root, i64 class_record, i64, double* values);
// Amount, volume fraction, number density, nucleation rate and transient
// nucleation rate of the class (at most 10,000).
void rsvpj(i64 root, i64 class_record, i64& n, double* amounts, double* fractions, double* densities,
           double* rates, double* transient);
// The radii of the class's size classes at the stored record at or before
// t (nothing when there is none).
void rri(i64 root, i64 class_record, double t, i64& n, double* radii, Ws w);
// The radii of a class-state record's size classes: as stored, or, on the
// fixed size grid, the n midpoints of the precipitate's grid.
void rpsv(i64 root, i64 state, i64 n, double* radii, Ws w);

}  // namespace vn

#include <array>

namespace vn {

// --- Database list, value-pair files and small utilities ---

// One section of the database list file: 99 entries.
inline constexpr std::size_t kDatabaseListEntries = 99;
using DatabaseList = std::array<std::string, kDatabaseListEntries>;

// Reads "TKDBLIST.NVQ" of the working directory: the lines after the
// markers "/***/! THERMODYNAMIC", "/***/! KINETIC" and "/***/! PROPERTY"
// (any case, anywhere in the line) into the three lists, `width`
// characters an entry; lines before the first marker are ignored, at most
// 300 lines are read and 99 kept per section, and the entries after the
// last one stored are blank (all of them when the file is missing).
void dbread(DatabaseList& thermodynamic, DatabaseList& kinetic, DatabaseList& property,
            std::size_t width);
// Have no effect.
void indlis();
void inplis();
// Appends the database, defines the set-up's elements in it and gets its
// data; then lists the names of REZ phases 1 .. 10 on the output unit. A
// database or element name that is not one item (";", "!", ",", a blank,
// a leading "@") is refused with error 1235 before anything is sent.
void dbprop(i64 root, std::string_view database, Ws rez, Ws diffusion, Ws rova3, Ws scratch, Ws w);
// Lists the nucleation settings on the output unit.
void chnuc(i64 root, Ws w, Ws rez);
// Reads up to n pairs of reals, one pair a line, of the file (named as a
// result file is, fixpath) into x and y; a missing file reads nothing.
// The number of pairs read.
i64 rrfile(std::string_view name, double* x, double* y, i64 n);
// The same to the end of the file; the number of pairs read.
i64 nrrfile(std::string_view name, double* x, double* y);
// The first unit from 200 to 1000 that is not open (also into *unit when
// given); -1 when all are.
i64 newunit(i64* unit = nullptr);

}  // namespace vn

namespace vn {

// --- TTT and CCT result tables ---
// The words of a series: condition words 84 (target), 85 and 86 (range),
// 87 (step), 88 and 89 .. 138 (finished temperatures or rates), 480
// (target kind); class words 47 .. 96 (times), 103 (reached), 104 (number
// of points), 105 .. 154 (temperatures).

// The TTT settings: the range ascending (the caller's temperatures are
// swapped when t1 > t2), a step of 0 or less 10 and a target of 0 or less
// 0.1 (the caller's values changed too), the target kind; a target above
// the one stored clears every class's times and the finished list (the
// counts stay); the simulation type becomes 2.
void settttgu(i64 root, double& t1, double& t2, double& step, double& target, i64 kind, Ws w);
// A new series: no finished value, no class reached or with points.
void initttda(i64 root, Ws w);
// A new temperature or rate: no class reached.
void reinittt(i64 root, Ws w);
// True when the class of the class-state record has reached its target:
// already flagged; under target kind 2 a class without an equilibrium
// amount, or 100 calpreamt / equilibrium amount at least the target;
// otherwise its volume fraction at least the target.
bool needstop(i64 root, i64 state, Ws w);
// The class's precipitated amount with its interstitial elements' share.
void calpreamt(i64 root, i64 state, double& amount, Ws w);
// Flags the class reached and, once per temperature or rate, records its
// point (none under kind 2 without an equilibrium amount; none past 50).
void savetttda(i64 root, i64 state, double temperature, double time, Ws w);
// True when every class (alldone) or no class (notsave) has reached it.
bool alldone(i64 root, Ws w);
bool notsave(i64 root, Ws w);
// The finished list: a value within 1e-5 of one stored is finished;
// saving adds a value unless finished (a full list of 50 keeps its
// values).
bool tttdone(i64 root, double temperature, Ws w);
void savettmp(i64 root, double temperature, Ws w);
bool cctdone(i64 root, double rate, Ws w);
void savecttd(i64 root, double rate, Ws w);
// The end time of a CCT run: the range over the slowest cooling rate
// (1e10 when there is none).
double caltfinl(i64 root, Ws w);
// The newest image of the TTT file into w (an error when the file cannot
// be opened; a damaged image is refused).
void loadttt(Ws rova3, Ws rez, Ws w);
void load_newest_ttt_image(Ws w);
// Rewrites the TTT file with the workspace compacted to its newest record.
void savettt(Ws rova3, Ws rez, Ws w);
// Sorts the m keys ascending and puts the columns of the first `rows` rows
// of the table (60 rows a column) into the same order.
void shfl2arr(double* keys, double* table, i64 rows, i64 m);

// --- Time lookup in stored results ---
// The walks read every stored image of the result file; the time lists of
// rtime, nrtimes and nrti_ba read into workspaces of their own, the others
// into the workspace they load into (rtime2, nrtimes2: the live one).

// The class's states around time t: a = b = the state at t, or the state
// of the previous record when t lies within the tolerance of its time
// (condition word 83 when word 75 is not 0, else 5 s), or the later one
// within it, else a the earlier and b the later; past the last stored
// time a = b = the last state, extrapolated := 1 and a line on the output
// unit. a = b = 0 when nothing is stored.
void findt(i64 root, double t, i64 class_record, i64& a, i64& b, i64& extrapolated, Ws w);
// The stored times (at most 10,000) and their number, along the first
// class of the first precipitate.
void rtime(i64 root, i64& n, double* times);
void nrtimes(i64 root, i64& n);
// The stored times at which the class (phase name with an optional "#"
// digit, class number) has a value, at most 10,000, and their number;
// error 3 when the phase is no precipitate, n = 0 for a class number the
// precipitate does not have.
void rtime2(std::string_view phase, i64 class_number, i64& n, double* times);
void nrtimes2(std::string_view phase, i64 class_number, i64& n);
// The number of stored time records of all images.
void nrti_ba(i64 root, i64& n);
// True when the class of the state has a value there: its mean radius
// (times sqrt(class word 100 / pi) for site types 2 to 4) at least 0.01
// times condition word 477.
bool hasvalue(i64 root, i64 state, Ws w);
// The precipitate's class of that class number (left as it was when it
// has none).
void getlpnpt(i64 precipitate, i64 class_number, i64& class_record, Ws w);
// The first stored state at or after t along the newer copies of the
// start state (found) and the one before it (previous), reported on the
// output unit.
void selt(i64 root, double t, i64 start, i64& previous, i64& found, Ws w);
// Linear interpolation of n values between times t1 and t2 (refused
// outside them with a line on the output unit).
void interp(double t1, double t2, double t, const double* x1, const double* x2, double* x, i64 n);
// Linear extrapolation of n values from the records at ta and tb to
// t >= tb (refused before either with a line on the output unit); with
// ta = tb the values at tb.
void extrap(double ta, double tb, double t, const double* ya, const double* yb, double* y, i64 n);
// Mode 1: l1 := the state before l2 (l2 when none) and the particle
// numbers of the first n size classes carried to the present simulated
// time into numbers. Other modes: the numbers of l1's size classes and
// numbers over radius into values, zeros past its list.
void rlnolti(i64 unused, i64& l1, i64 l2, i64 mode, i64 n, double* numbers, double* values, Ws w);

// --- Time-series readers ---
// Each reader loads the stored images of the result file one after the
// other into w (which keeps the last one; with no image it reads w as it
// stands, the newest record only) and writes one value per stored record
// into v, n := their number. The class readers take the precipitate record
// and the class number (n = 0 when it has no such class) and, where they
// filter, only records at which the class has a value (hasvalue); the
// capped readers stop at 10,000 values; the matrix and grain readers walk
// the first class of the set-up and take every record.

// Mean and critical radius (m; for site types 2 to 4 times sqrt(class word
// 100 / pi)), mean length, mean aspect ratio, nucleation rate (per m3 and
// s), driving force, volume fraction, number density (per m3) of the class.
void rdmeanr(i64 precipitate, i64 class_number, double* v, i64& n, Ws w);
void readcrr(i64 precipitate, i64 class_number, double* v, i64& n, Ws w);
void rdmnlegh(i64 precipitate, i64 class_number, double* v, i64& n, Ws w);
void rdmnasp(i64 precipitate, i64 class_number, double* v, i64& n, Ws w);
void rdnucrt(i64 precipitate, i64 class_number, double* v, i64& n, Ws w);
void rddrifce(i64 precipitate, i64 class_number, double* v, i64& n, Ws w);
void rdvolfra(i64 root, i64 precipitate, i64 class_number, double* v, i64& n, Ws w);
void rdnumden(i64 root, i64 precipitate, i64 class_number, double* v, i64& n, Ws w);
// Mole and mass fraction of element number `element` in the particles.
void rdpcomp(i64 precipitate, i64 class_number, i64 element, double* v, i64& n, Ws w);
void rdpcomw(i64 precipitate, i64 class_number, i64 element, double* v, i64& n, Ws rez, Ws w);
// The readers below have no cap: every stored record is read and counted
// in n, and the values of the first `keep` of them go into v.
inline constexpr i64 kKeepEveryValue = std::numeric_limits<i64>::max();
// Temperature (K) at each record's time, uncapped.
void rdtempre(double* v, i64& n, Ws w, i64 keep = kKeepEveryValue);
// Mole and mass fraction of the element at list position `position` in
// the matrix (readcwf returns no count).
void readcmf(i64 position, double* v, i64& n, Ws w);
void readcwf(i64 position, double* v, Ws rova3, Ws rez, Ws w, Ws scratch);
// Mean and critical grain radius (the mean grain size of the workspace as
// called when grain growth is not simulated), mean and critical radius of
// the recrystallised grains (0 without recrystallisation): uncapped. The
// mean radius of the recrystallised grains from their list; the number
// densities of the grains and of the recrystallised grains (per m3).
void rdmgrain(double* v, i64& n, Ws w, i64 keep = kKeepEveryValue);
void rdcrrain(double* v, i64& n, Ws w, i64 keep = kKeepEveryValue);
void rdmgxgrn(double* v, i64& n, Ws w, i64 keep = kKeepEveryValue);
void rdcrxain(double* v, i64& n, Ws w, i64 keep = kKeepEveryValue);
void rdmgraix(double* v, i64& n, Ws w);
void rdgnumdn(i64 root, double* v, i64& n, Ws w);
void rdxnumdn(i64 root, double* v, i64& n, Ws w);
// The number-weighted mean length of the particles of a class-state
// record: 2r, times a^(2/3) for needles and a^(1/3) for plates; 0 without
// particles.
double calmleng(i64 state, Ws w);
// The class's TTT/CCT points (at most 50) sorted by temperature, the
// times alike; n unchanged when the phase has no such class.
void rdtttda(std::string_view phase, i64 class_number, i64& n, double* temperatures, double* times, Ws w,
             Ws rez);

}  // namespace vn
