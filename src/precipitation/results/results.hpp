// Public declarations of the precipitation results that hosts read: the
// message buffer and run control, and the result files.
#pragma once

#include "precipitation/core/outside_services.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace vn {

// COMMON tkwio, the module's file names: core/outside_services.hpp.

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
// other the last) into w; mode comes back 1, or -1 when there is none (a
// failed read is cleared and shows only here). entry: its file record.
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

// True (a logical word) when the time record is to be kept in the saved
// block whose fill mark is given: the first record visited of an empty
// block, a node time of the temperature table after the first, the newest
// record once a stop is requested, and otherwise a record whose time from
// the start of its stage exceeds the last kept one's by the factor
// 10^(1/n) (n the save density, condition word 9; n itself when n <= 1).
i64 needsave(i64 fill, i64 visit, double last_kept, i64 time_record, Ws w);
// True (a logical word) when the records to be kept fit, with 100 words to
// spare, into the free area at the saved block's fill mark.
i64 enghfree(i64 root, i64 state, i64 fill, Ws w, Ws block);
// Copies the records to be kept into the saved block behind what it holds
// (an empty block first gets the workspace below the first time record),
// links them to one another and to the block's previous last record,
// records the last kept time in condition word 479 and moves the fill
// mark. More than 20 classes or 2000 records to keep are refused with
// error 1003 and nothing is copied.
void deltims3(i64 root, i64 state, i64& fill, Ws w, Ws block);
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
void rrfile(std::string_view name, double* x, double* y, i64 n);
// The same to the end of the file; the number of pairs read.
i64 nrrfile(std::string_view name, double* x, double* y);
// The first unit from 200 to 1000 that is not open (also into *unit when
// given); -1 when all are.
i64 newunit(i64* unit = nullptr);

}  // namespace vn
