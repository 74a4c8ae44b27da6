// Public declarations of the precipitation results that hosts read: the
// message buffer and run control, and the result files.
#pragma once

#include "precipitation/core/outside_services.hpp"

#include <string>
#include <string_view>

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
